// The archive packer as the content build runs it: every run either writes a whole archive or
// fails with the file and the reason, and never writes through a name planted beside the output.

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using toolrun::readText;
using toolrun::run;

// The packer is run as a separate process, and its archives are read back by its own extract
// command, so the tests compare what went in with what comes out. Inputs and outputs live in a
// work folder, while the stderr log and the extracted text go to the scratch folder above it. That
// split lets namesInWork compare the work folder's exact contents and so notice a leftover
// temporary. The tests cover runs racing for one output, names planted beside the output, a table
// of failures, and the format versions.
const std::string kVlepack = toolrun::tool("vlepack", "vlepack");

class VlepackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Scratch = toolrun::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_Work = m_Scratch / "work";
        fs::create_directories(m_Work);
    }
    void TearDown() override { fs::remove_all(m_Scratch); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a tool is started on it.
    fs::path write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Work / name, std::ios::binary) << text;
        return m_Work / name;
    }
    // The entry of an archive, through the tool itself; empty when it cannot be read.
    std::string extracted(const fs::path& archive)
    {
        const fs::path out = m_Scratch / "extracted";
        // Clears the result of the previous call, so an earlier archive's entry cannot be taken
        // for this one's.
        fs::remove(out);
        const auto result = run(kVlepack + " extract " + archive.string() + " " + out.string(), m_Scratch);
        return result.exitCode == 0 ? readText(out) : std::string();
    }
    std::set<std::string> namesInWork() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Work))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_Scratch;
    fs::path m_Work;
};

TEST_F(VlepackTest, ConcurrentPacksToOneOutputEachSucceedAndLeaveOneWholeArchive)
{
    constexpr int kRuns = 8;
    std::vector<std::string> inputs;
    std::string command = "cd " + m_Work.string() + " || exit 1;";
    for (int i = 0; i < kRuns; ++i) {
        // Length and letter both differ by run: run 0 is 200000 times 'a' and run 7 is 200000 + 7
        // * 7919 = 255433 times 'h'. An archive mixed from two runs therefore equals none of the
        // inputs.
        inputs.push_back(std::string(200000 + i * 7919, static_cast<char>('a' + i)));
        write("in" + std::to_string(i), inputs.back());
        // Each run's exit code goes to a file of its own, because the shell's wait does not pass
        // on the codes of background jobs. The rc files lie outside the work folder, so the final
        // name check does not see them.
        command += " (" + kVlepack + " pack in" + std::to_string(i) + " out.vle 2>/dev/null; echo $? >" +
                   m_Scratch.string() + "/rc" + std::to_string(i) + ") &";
    }
    command += " wait";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // echo ends the code with a newline, hence "0\n". A run that was never started leaves no file,
    // reads as empty text and fails here too.
    for (int i = 0; i < kRuns; ++i)
        EXPECT_EQ(readText(m_Scratch / ("rc" + std::to_string(i))), "0\n") << "run " << i;
    const std::string entry = extracted(m_Work / "out.vle");
    // Whichever run put its archive in place last wins, so any one input is right as long as it is
    // whole.
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), entry), inputs.end()) << entry.size() << " bytes";
    std::set<std::string> expected{"out.vle"};
    for (int i = 0; i < kRuns; ++i)
        expected.insert("in" + std::to_string(i));
    EXPECT_EQ(namesInWork(), expected); // no temporary left behind
}

TEST_F(VlepackTest, NamesPlantedBesideTheOutputAreNeitherFollowedNorRemoved)
{
    const fs::path victim = write("victim", "keep me");
    const fs::path input = write("in.xml", "<root/>");
    // The planted names are the output's name with .tmp added, once as a link and once as a folder
    // with something in it. A packer that used that fixed name would write into the victim or be
    // stopped by the folder.
    fs::create_symlink(victim, m_Work / "link.vle.tmp");
    fs::create_symlink(victim, m_Work / "link.vle");
    fs::create_directories(m_Work / "folder.vle.tmp" / "inside");

    for (const char* out : {"link.vle", "folder.vle"}) {
        const auto result = run(kVlepack + " pack " + input.string() + " " + (m_Work / out).string(), m_Scratch);
        EXPECT_EQ(result.exitCode, 0) << out << ": " << result.errors;
        EXPECT_EQ(extracted(m_Work / out), "<root/>") << out;
    }
    EXPECT_EQ(readText(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(m_Work / "link.vle")); // the link itself was replaced
    EXPECT_TRUE(fs::is_symlink(m_Work / "link.vle.tmp"));
    // The folder and its content must survive as well: packing may neither use nor clear a name it
    // did not make.
    EXPECT_TRUE(fs::is_directory(m_Work / "folder.vle.tmp" / "inside"));
}

TEST_F(VlepackTest, FailuresNameTheFileAndTheReasonAndLeaveNoOutput)
{
    const fs::path input = write("in.xml", std::string(5000, 'x'));
    const fs::path archive = m_Work / "good.vle";
    // The damaged inputs below are made from this archive, so the test cannot go on without it.
    ASSERT_EQ(run(kVlepack + " pack " + input.string() + " " + archive.string(), m_Scratch).exitCode, 0);
    const std::string bytes = readText(archive);
    const fs::path cut = write("cut.vle", bytes.substr(0, bytes.size() / 2));
    std::string flipped = bytes;
    // XOR with a non-zero value is sure to change the byte, so the copy differs from the good
    // archive in exactly one place.
    flipped[flipped.size() - 40] = static_cast<char>(flipped[flipped.size() - 40] ^ 0x55); // inside the content
    const fs::path damaged = write("damaged.vle", flipped);
    const fs::path folder = m_Work / "folder";
    fs::create_directories(folder);
    const fs::path out = m_Work / "out";

    // The file column is what the message must name: the input where reading fails, the output
    // where writing fails, and the option with its value where the version is refused. The value
    // 105x shows that a valid number with something after it is not accepted.
    const struct {
        std::string arguments;
        std::string file;
        std::string reason;
    } cases[] = {
        {"list " + archive.string() + " --password wrong", archive.string(),
         "wrong password, or the archive's header is damaged (result code 4)"},
        {"extract " + cut.string() + " " + out.string(), cut.string(),
         "the archive's header is damaged or cut short (result code 7)"},
        {"extract " + damaged.string() + " " + out.string(), damaged.string(),
         "the archive's content is damaged or cut short (result code 12)"},
        {"list " + input.string(), input.string(), "not an archive"},
        {"pack " + folder.string() + " " + out.string(), folder.string(), "cannot read: not a file"},
        {"list " + folder.string(), folder.string(), "cannot read: not a file"},
        {"pack " + input.string() + " " + (m_Work / "none" / "x.vle").string(), (m_Work / "none" / "x.vle").string(),
         "cannot write"},
        {"pack " + input.string() + " " + folder.string(), folder.string(), "cannot write"},
        {"pack " + input.string() + " " + out.string() + " --data-version 150", "--data-version 150",
         "not a version of the format"},
        {"pack " + input.string() + " " + out.string() + " --data-version 0", "--data-version 0",
         "not a version of the format"},
        {"pack " + input.string() + " " + out.string() + " --data-version 105x", "--data-version 105x",
         "not a version of the format"},
    };
    for (const auto& c : cases) {
        const auto result = run(kVlepack + " " + c.arguments, m_Scratch);
        EXPECT_NE(result.exitCode, 0) << c.arguments;
        EXPECT_NE(result.errors.find(c.file), std::string::npos) << c.arguments << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << c.arguments << ": " << result.errors;
        // The cases share this output name, so a file left by one of them would be caught at once
        // and not blamed on a later case.
        EXPECT_FALSE(fs::exists(out)) << c.arguments;
    }
    // Compares the complete list of names, which also catches a temporary that a failed run left
    // under a name the test cannot foresee.
    EXPECT_EQ(namesInWork(), (std::set<std::string>{"in.xml", "good.vle", "cut.vle", "damaged.vle", "folder"}));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(VlepackTest, EveryVersionOfTheFormatPacksAndReadsBack)
{
    const fs::path input = write("in.xml", "<root/>");
    // The packed archive is extracted without naming a version, so the reader has to find it out
    // from the archive itself.
    for (const char* version : {"1", "103", "104", "105"}) {
        const fs::path out = m_Work / (std::string("v") + version + ".vle");
        const auto packed =
            run(kVlepack + " pack " + input.string() + " " + out.string() + " --data-version " + version, m_Scratch);
        ASSERT_EQ(packed.exitCode, 0) << version << ": " << packed.errors;
        EXPECT_EQ(extracted(out), "<root/>") << version;
    }
}

} // namespace
