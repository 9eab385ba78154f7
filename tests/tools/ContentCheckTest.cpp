// The content check refuses content the game would take in and then misplay: each broken copy of
// the sample content fails the check with the file, the record and the reason.

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

namespace fs = std::filesystem;
using toolrun::readText;
using toolrun::run;
using toolrun::tool;

// Each test works on a private copy of the sample content inside its own scratch folder, so the
// source tree is left as it is. brokenCopy makes the copy and applies at most one change, check
// runs the built contentcheck tool on it, and the tests read the exit code and the caught stderr.
// SetUp names the folder after the running test and TearDown removes it with the copy, the stamp
// and the log in it. The second test drives a table of single faults through this path one after
// another, reusing the same folder.
class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = toolrun::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    // A fresh copy of the sample content with one change: the first match of `pattern` in `file`.
    fs::path brokenCopy(const std::string& file, const std::string& pattern, const std::string& replacement)
    {
        const fs::path content = m_scratch / "content";
        // The cases of one test share this folder. Without the removal the copy would stop on
        // files that already exist, and the previous case's fault would still be there.
        fs::remove_all(content);
        fs::copy(fs::path(VELORIN_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        if (!file.empty()) {
            const std::string text = readText(content / file);
            // The replacement is a regex format string, so a dollar sign in it would be read as a
            // group reference and not as text.
            const std::string changed =
                std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
            // If the sample content drifts and the pattern no longer matches, this says so;
            // otherwise the case would run on unbroken content and fail further down with a
            // misleading message.
            EXPECT_NE(changed, text) << file << ": " << pattern;
            std::ofstream(content / file, std::ios::binary | std::ios::trunc) << changed;
        }
        return content;
    }
    toolrun::Run check(const fs::path& content)
    {
        return run(tool("contentbuild", "contentcheck") + " " + content.string() + " " + (m_scratch / "stamp").string(),
                   m_scratch);
    }

    fs::path m_scratch;
};

TEST_F(ContentCheckTest, TheSampleContentPasses)
{
    // An empty file name skips the change, so this checks the sample content exactly as it stands.
    const auto result = check(brokenCopy("", "", ""));
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST_F(ContentCheckTest, BrokenContentIsRefusedWithTheFileTheRecordAndTheReason)
{
    const std::string quest = "masterdata/Quest/Detail/quest_no1.xml";
    const std::string map = "maps/Quest/Map/map_no1.tmx";
    // Each reason repeats the offending value or name where the message carries one, so a case
    // passes on its own fault and not on a similar one.
    const struct {
        std::string file;
        std::string pattern;
        std::string replacement;
        std::string record;
        std::string reason;
    } cases[] = {
        {quest, R"(<reward type="gold" no="0" value="100")", R"(<reward type="gold" no="0" value="-100")", "quest_no1",
         "<reward> value -100 is out of range for a reward"},
        {quest, R"(type="collect" target="enemy" no="0" value="5")",
         R"(type="collect" target="enemy" no="0" value="-5")", "quest_no1", "<mission> value -5 is out of range"},
        {quest, R"(<phase speed="1.0" shift="640" encountCycle="3.3" cost="12" level="2")",
         R"(<phase speed="1.0" shift="640" encountCycle="3.3" cost="12" level="0")", "quest_no1",
         "<phase> level 0 is out of range for a level"},
        {"masterdata/Character/Enemy/enemy_no1.xml", R"(<material no="1" rate="40"/>)",
         R"(<material no="1" rate="140"/>)", "enemy_no1", "<material> rate 140 is out of range for a percentage"},
        {"masterdata/Character/Enemy/enemy_no1.xml", R"(<gold value="3"/>)", R"(<gold value="99999999999999999999"/>)",
         "enemy_no1", "<gold> value 99999999999999999999 is out of range for a reward"},
        {"masterdata/Item/Material/material_no8.xml", "<sell>90</sell>", "<sell>9.5</sell>", "material_no8",
         "<sell> text \"9.5\" is not a whole number"},
        {"masterdata/Setting/levelup_no1.xml", R"(<level2 value="10"/>)", R"(<level2 value="-10"/>)", "levelup_no1",
         "<level2> value -10 is out of range for an experience figure"},
        {"masterdata/Item/Recipe/recipe_weapon_no1.xml", R"(<weapon no="1003"/>)", R"(<weapon no="1001"/>)",
         "recipe_weapon_no1", "the recipe line leads back to itself: step 3 is weapon_no1001 again (step 1)"},
        {"masterdata/Quest/stage_no1.xml", R"(<quest no="2"/>)", R"(<quest no="1"/>)", "stage_no1",
         "lists quest_no1 twice"},
        {map, R"(<tileset[\s\S]*?</tileset>)", "", "map_no1", "has no tile set"},
        {map, R"(source="mapchip_stage_00.png")", R"(source="mapchip_gone.png")", "map_no1 tile set mapchip_stage_00",
         "its picture mapchip_gone.png is missing from Quest/Map"},
        {map, R"(<image source="mapchip_stage_00.png")", "<image", "map_no1 tile set mapchip_stage_00",
         "names no picture"},
        {"server/seed.json", R"("gold": 2000)", R"("gold": -1)", "seed.player.gold", "is out of range"},
        {"server/seed.json", R"("gems": 1000)", R"("gems": 1e20)", "seed.player.gems", "is out of range"},
    };
    for (const auto& c : cases) {
        const auto result = check(brokenCopy(c.file, c.pattern, c.replacement));
        // For the material case this is "contentcheck: masterdata/Item/Material/material_no8.xml:
        // material_no8: ", so the path, the record and their order are all checked at once.
        const std::string expected = "contentcheck: " + c.file + ": " + c.record + ": ";
        EXPECT_EQ(result.exitCode, 1) << c.file << " " << c.replacement;
        const size_t line = result.errors.find(expected);
        // Has to stop the test here: the substr below would throw if it started at npos.
        ASSERT_NE(line, std::string::npos) << expected << "\n" << result.errors;
        // Cuts out the one line that names the record, so a reason printed for some other fault
        // cannot satisfy the case. Without a closing newline the count is still large enough to
        // reach the end of the text.
        const std::string message = result.errors.substr(line, result.errors.find('\n', line) - line);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // The scratch folder is shared by the cases, so a stamp written by an earlier case would
        // show up here too.
        EXPECT_FALSE(fs::exists(m_scratch / "stamp")) << c.replacement;
    }
}

} // namespace
