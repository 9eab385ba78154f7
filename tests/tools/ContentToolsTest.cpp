// The content build's tools: every failure ends the build step with a non-zero exit and a message,
// and leaves neither the output nor a partial file behind.

#include "ToolRun.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using toolrun::run;
using toolrun::tool;

class ContentToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = toolrun::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    fs::path m_scratch;
};

TEST_F(ContentToolsTest, ZipPackagingFailsWholeOnAnEntryItCannotReadOrAnOutputItCannotWrite)
{
    const fs::path root = m_scratch / "root";
    fs::create_directories(root / "Hero" / "hero_no1.vle"); // a folder where a listed file belongs
    std::ofstream(root / "ok.vle") << "bytes";
    std::ofstream(m_scratch / "folder.list") << "ok.vle\nHero/hero_no1.vle\n";
    std::ofstream(m_scratch / "ok.list") << "ok.vle\n";
    fs::create_directories(m_scratch / "taken.zip" / "inside"); // the rename over it fails

    const struct {
        const char* out;
        const char* list;
        const char* message;
    } cases[] = {
        {"Hero.zip", "folder.list", "cannot read"},
        {"taken.zip", "ok.list", "cannot write"},
    };
    for (const auto& c : cases) {
        const fs::path out = m_scratch / c.out;
        const auto result = run(tool("contentbuild", "contentzip") + " " + out.string() + " " + root.string() + " " +
                                    (m_scratch / c.list).string(),
                                m_scratch);
        EXPECT_NE(result.exitCode, 0) << c.out;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.out << ": " << result.errors;
        EXPECT_FALSE(fs::is_regular_file(out)) << c.out;
        EXPECT_FALSE(fs::exists(out.string() + ".part")) << c.out;
    }
}

TEST_F(ContentToolsTest, AStampThatCannotBeWrittenFailsTheStep)
{
    const std::string content = std::string(VELORIN_SOURCE_DIR) + "/content";
    const fs::path stamp = m_scratch / "stamp";
    fs::create_directories(stamp / "inside");
    const auto checked = run(tool("contentbuild", "contentcheck") + " " + content + " " + stamp.string(), m_scratch);
    EXPECT_NE(checked.exitCode, 0);
    EXPECT_NE(checked.errors.find("cannot write the stamp"), std::string::npos) << checked.errors;

    // A package folder that is a file: nothing can be made below it.
    std::ofstream(m_scratch / "packages") << "a file";
    const auto pictures =
        run(tool("contentbuild", "contentpictures") + " " + content + "/pictures.tsv " + content + "/particles.tsv " +
                (m_scratch / "packages").string() + " " + (m_scratch / "pictures.stamp").string(),
            m_scratch);
    EXPECT_EQ(pictures.exitCode, 1);
    EXPECT_NE(pictures.errors.find("cannot make the folder"), std::string::npos) << pictures.errors;
    EXPECT_FALSE(fs::exists(m_scratch / "pictures.stamp"));
}

} // namespace
