// The content build's tools: every failure ends the build step with a non-zero exit and a message,
// and leaves neither the output nor a partial file behind.

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;
using toolrun::run;
using toolrun::tool;

// These tests run the built contentzip, contentcheck and contentpictures tools through the shell,
// on inputs laid out in a scratch folder that is made per test and removed afterwards. A test
// first plants an obstacle, such as a folder or a link where a file belongs, then runs the tool
// and looks at three things: the exit code, the message on stderr and what is left on disk. The
// obstacles have to be in place before the run, and the checks on links look at the link itself
// where following it would hide the result.
class ContentToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Scratch = toolrun::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(m_Scratch); }

    fs::path m_Scratch;
};

TEST_F(ContentToolsTest, ZipPackagingFailsWholeOnAnEntryItCannotReadOrAnOutputItCannotWrite)
{
    const fs::path root = m_Scratch / "root";
    fs::create_directories(root / "Hero" / "hero_no1.vle"); // a folder where a listed file belongs
    std::ofstream(root / "ok.vle") << "bytes";
    std::ofstream(m_Scratch / "folder.list") << "ok.vle\nHero/hero_no1.vle\n";
    std::ofstream(m_Scratch / "ok.list") << "ok.vle\n";
    fs::create_directories(m_Scratch / "taken.zip" / "inside"); // the rename over it fails

    // The first case fails on reading, after ok.vle has already been listed as a good entry; the
    // second reads well and fails on the output. Both must end without an archive.
    const struct {
        const char* out;
        const char* list;
        const char* message;
    } cases[] = {
        {"Hero.zip", "folder.list", "cannot read"},
        {"taken.zip", "ok.list", "cannot write"},
    };
    for (const auto& c : cases) {
        const fs::path out = m_Scratch / c.out;
        const auto result = run(tool("contentbuild", "contentzip") + " " + out.string() + " " + root.string() + " " +
                                    (m_Scratch / c.list).string(),
                                m_Scratch);
        EXPECT_NE(result.exitCode, 0) << c.out;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.out << ": " << result.errors;
        // Asks for a regular file and not for mere existence, because taken.zip is a folder that
        // the test itself put there.
        EXPECT_FALSE(fs::is_regular_file(out)) << c.out;
        EXPECT_FALSE(fs::exists(out.string() + ".part")) << c.out;
    }
}

TEST_F(ContentToolsTest, AStampThatCannotBeWrittenFailsTheStep)
{
    const std::string content = std::string(VELORIN_SOURCE_DIR) + "/content";
    const fs::path stamp = m_Scratch / "stamp";
    // A folder with something in it stands where the stamp belongs, so no file can take that name.
    // The content itself is the good sample, which leaves the stamp as the reason to fail.
    fs::create_directories(stamp / "inside");
    const auto checked = run(tool("contentbuild", "contentcheck") + " " + content + " " + stamp.string(), m_Scratch);
    EXPECT_NE(checked.exitCode, 0);
    EXPECT_NE(checked.errors.find("cannot write the stamp"), std::string::npos) << checked.errors;

    // A package folder that is a file: nothing can be made below it.
    std::ofstream(m_Scratch / "packages") << "a file";
    const auto pictures =
        run(tool("contentbuild", "contentpictures") + " " + content + "/pictures.tsv " + content + "/particles.tsv " +
                (m_Scratch / "packages").string() + " " + (m_Scratch / "pictures.stamp").string(),
            m_Scratch);
    // Asking for exactly 1 tells the tool's own refusal from the 127 a shell gives when it cannot
    // find the command.
    EXPECT_EQ(pictures.exitCode, 1);
    EXPECT_NE(pictures.errors.find("cannot make the folder"), std::string::npos) << pictures.errors;
    EXPECT_FALSE(fs::exists(m_Scratch / "pictures.stamp"));
}

TEST_F(ContentToolsTest, ZipPackagingWritesThroughNoPlantedNameAndConcurrentRunsShareNone)
{
    const fs::path root = m_Scratch / "root";
    fs::create_directories(root);
    std::ofstream(root / "a.vle") << std::string(300000, 'a');
    std::ofstream(m_Scratch / "a.list") << "a.vle\n";
    std::ofstream(m_Scratch / "victim") << "keep me";
    const fs::path out = m_Scratch / "out" / "UI.zip";
    fs::create_directories(out.parent_path());
    fs::create_symlink(m_Scratch / "victim", out.string() + ".part"); // the name runs used to share
    fs::create_symlink(m_Scratch / "victim", out);                    // and a link at the output itself

    std::string command;
    for (int i = 0; i < 6; ++i) {
        // Each run is a background subshell that appends a line to the failures file when the tool
        // exits non-zero. That file is how a failed run is noticed later.
        command += "(" + tool("contentbuild", "contentzip") + " " + out.string() + " " + root.string() + " " +
                   (m_Scratch / "a.list").string() + " || echo failed >>" + (m_Scratch / "failures").string() + ") & ";
    }
    // A plain wait returns 0 whatever the background runs returned, so this shows that the shell
    // ran the line and says nothing about the six results.
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);

    EXPECT_FALSE(fs::exists(m_Scratch / "failures")) << toolrun::readText(m_Scratch / "failures");
    EXPECT_EQ(toolrun::readText(m_Scratch / "victim"), "keep me");
    // The link at the output has to be replaced by a real file. Had a run written through it, the
    // victim's text above would have changed.
    EXPECT_FALSE(fs::is_symlink(out));
    // A ZIP file with entries begins with the letters PK, so this shows that an archive stands at
    // the output.
    EXPECT_EQ(toolrun::readText(out).substr(0, 2), "PK");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.parent_path()))
        names.insert(entry.path().filename().string());
    // The planted UI.zip.part link is expected to remain, since it belongs to none of the runs.
    EXPECT_EQ(names, (std::set<std::string>{"UI.zip", "UI.zip.part"})); // no temporary left behind
}

TEST_F(ContentToolsTest, PicturesReplaceALinkPlantedAtAnOutputInsteadOfWritingThroughIt)
{
    const fs::path packages = m_Scratch / "packages";
    fs::create_directories(packages / "UI");
    std::ofstream(m_Scratch / "victim") << "keep me";
    std::ofstream(m_Scratch / "pictures.tsv") << "p.png\t4\t4\tUI\n";
    std::ofstream(m_Scratch / "particles.tsv") << "spark\tUI\tp.png\tffffff\n";
    // One link for the picture and one for the particle file, so both kinds of output are covered
    // by the same run.
    for (const char* name : {"p.png", "spark.plist"})
        fs::create_symlink(m_Scratch / "victim", packages / "UI" / name);
    const auto result =
        run(tool("contentbuild", "contentpictures") + " " + (m_Scratch / "pictures.tsv").string() + " " +
                (m_Scratch / "particles.tsv").string() + " " + packages.string() + " " + (m_Scratch / "stamp").string(),
            m_Scratch);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(toolrun::readText(m_Scratch / "victim"), "keep me");
    // symlink_status looks at the name itself. Without it the check would follow a surviving link
    // to the victim, which is a regular file, and pass.
    for (const char* name : {"p.png", "spark.plist"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(packages / "UI" / name))) << name;
    // A PNG file carries the letters PNG in its second to fourth bytes.
    EXPECT_EQ(toolrun::readText(packages / "UI" / "p.png").substr(1, 3), "PNG");
}

TEST_F(ContentToolsTest, PicturesRefuseAManifestPlaceOutsideThePackageFolder)
{
    // The package folder sits one level down so that an escape lands inside the scratch folder,
    // where it can be seen and cleaned up: inner/../escape and inner/UI/../../escape both come out
    // as packages/escape.
    const fs::path packages = m_Scratch / "packages" / "inner";
    fs::create_directories(packages);
    // An empty manifest fills the place of the one a case does not test, so the refusal can come
    // from the tested line alone.
    std::ofstream(m_Scratch / "none.tsv") << "";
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
        const fs::path manifest = m_Scratch / "manifest.tsv";
        std::ofstream(manifest, std::ios::trunc) << c.line;
        const bool pictures = std::string(c.manifest) == "pictures";
        // The tool takes the picture manifest first and the particle manifest second, so the two
        // paths swap places with the kind of case.
        const auto result = run(tool("contentbuild", "contentpictures") + " " +
                                    (pictures ? manifest : m_Scratch / "none.tsv").string() + " " +
                                    (pictures ? m_Scratch / "none.tsv" : manifest).string() + " " + packages.string() +
                                    " " + (m_Scratch / "stamp").string(),
                                m_Scratch);
        EXPECT_EQ(result.exitCode, 1) << c.line;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << c.line << ": " << result.errors;
        EXPECT_FALSE(fs::exists(m_Scratch / "packages" / "escape")) << c.line;
        EXPECT_FALSE(fs::exists(m_Scratch / "packages" / "p.png")) << c.line;
        // A refused manifest must not leave a stamp, or the build step would count as done.
        EXPECT_FALSE(fs::exists(m_Scratch / "stamp")) << c.line;
    }
}

} // namespace
