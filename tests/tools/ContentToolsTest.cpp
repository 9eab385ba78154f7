// The content build's tools: every failure ends the build step with a non-zero exit and a message,
// and leaves neither the output nor a partial file behind.

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <set>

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

TEST_F(ContentToolsTest, ZipPackagingWritesThroughNoPlantedNameAndConcurrentRunsShareNone)
{
    const fs::path root = m_scratch / "root";
    fs::create_directories(root);
    std::ofstream(root / "a.vle") << std::string(300000, 'a');
    std::ofstream(m_scratch / "a.list") << "a.vle\n";
    std::ofstream(m_scratch / "victim") << "keep me";
    const fs::path out = m_scratch / "out" / "UI.zip";
    fs::create_directories(out.parent_path());
    fs::create_symlink(m_scratch / "victim", out.string() + ".part"); // the name runs used to share
    fs::create_symlink(m_scratch / "victim", out);                    // and a link at the output itself

    std::string command;
    for (int i = 0; i < 6; ++i) {
        command += "(" + tool("contentbuild", "contentzip") + " " + out.string() + " " + root.string() + " " +
                   (m_scratch / "a.list").string() + " || echo failed >>" + (m_scratch / "failures").string() + ") & ";
    }
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);

    EXPECT_FALSE(fs::exists(m_scratch / "failures")) << toolrun::readText(m_scratch / "failures");
    EXPECT_EQ(toolrun::readText(m_scratch / "victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(out));
    EXPECT_EQ(toolrun::readText(out).substr(0, 2), "PK");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.parent_path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"UI.zip", "UI.zip.part"})); // no temporary left behind
}

TEST_F(ContentToolsTest, PicturesReplaceALinkPlantedAtAnOutputInsteadOfWritingThroughIt)
{
    const fs::path packages = m_scratch / "packages";
    fs::create_directories(packages / "UI");
    std::ofstream(m_scratch / "victim") << "keep me";
    std::ofstream(m_scratch / "pictures.tsv") << "p.png\t4\t4\tUI\n";
    std::ofstream(m_scratch / "particles.tsv") << "spark\tUI\tp.png\tffffff\n";
    for (const char* name : {"p.png", "spark.plist"}) {
        fs::create_symlink(m_scratch / "victim", packages / "UI" / name);
    }
    const auto result =
        run(tool("contentbuild", "contentpictures") + " " + (m_scratch / "pictures.tsv").string() + " " +
                (m_scratch / "particles.tsv").string() + " " + packages.string() + " " + (m_scratch / "stamp").string(),
            m_scratch);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(toolrun::readText(m_scratch / "victim"), "keep me");
    for (const char* name : {"p.png", "spark.plist"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(packages / "UI" / name))) << name;
    }
    EXPECT_EQ(toolrun::readText(packages / "UI" / "p.png").substr(1, 3), "PNG");
}

TEST_F(ContentToolsTest, PicturesRefuseAManifestPlaceOutsideThePackageFolder)
{
    const fs::path packages = m_scratch / "packages" / "inner";
    fs::create_directories(packages);
    std::ofstream(m_scratch / "none.tsv") << "";
    const struct {
        const char* manifest;
        const char* line;
        const char* reason;
    } cases[] = {
        {"pictures", "p.png\t4\t4\t../escape\n", "the folder ../escape leaves the package folder"},
        {"pictures", "p.png\t4\t4\tUI/../../escape\n", "leaves the package folder"},
        {"pictures", "p.png\t4\t4\t/tmp\n", "the folder /tmp leaves the package folder"},
        {"pictures", "../p.png\t4\t4\tUI\n", "../p.png is not a plain file name"},
        {"pictures", "p.png\t4\t4\tUI\t../sheet\n", "../sheet is not a plain file name"},
        {"particles", "spark\t../escape\tp.png\tffffff\n", "the folder ../escape leaves the package folder"},
        {"particles", "../spark\tUI\tp.png\tffffff\n", "../spark is not a plain file name"},
    };
    for (const auto& c : cases) {
        const fs::path manifest = m_scratch / "manifest.tsv";
        std::ofstream(manifest, std::ios::trunc) << c.line;
        const bool pictures = std::string(c.manifest) == "pictures";
        const auto result = run(tool("contentbuild", "contentpictures") + " " +
                                    (pictures ? manifest : m_scratch / "none.tsv").string() + " " +
                                    (pictures ? m_scratch / "none.tsv" : manifest).string() + " " + packages.string() +
                                    " " + (m_scratch / "stamp").string(),
                                m_scratch);
        EXPECT_EQ(result.exitCode, 1) << c.line;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << c.line << ": " << result.errors;
        EXPECT_FALSE(fs::exists(m_scratch / "packages" / "escape")) << c.line;
        EXPECT_FALSE(fs::exists(m_scratch / "packages" / "p.png")) << c.line;
        EXPECT_FALSE(fs::exists(m_scratch / "stamp")) << c.line;
    }
}

} // namespace
