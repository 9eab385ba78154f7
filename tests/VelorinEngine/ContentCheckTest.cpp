// The content build's check on a copy of the content with one fault planted per case: a build
// with such a fault must fail, naming the record and what it lacks or what is wrong with it.

#include "VleFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the checker on `content`; the exit code, its messages in `output`.
int runCheck(const fs::path& content, std::string& output)
{
    const fs::path tool = fs::path(VELORIN_CONTENT_OUT) / ".." / "tools" / "contentbuild" / "contentcheck";
    const fs::path log = content / "check.log";
    const std::string command =
        tool.string() + " " + content.string() + " " + (content / "stamp").string() + " 2>" + log.string();
    const int status = std::system(command.c_str());
    output = readFile(log);
    return status;
}

TEST(ContentCheckTest, PlantedFaultsFailTheCheck)
{
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"masterdata/Character/Hero/hero_no81.xml", "<skill no=\"8\"/>", "<skill no=\"99\"/>",
         "hero_no81: names hero_skill_no99"},
        {"masterdata/Character/Hero/hero_no26.xml", "hero_name_26", "hero_name_260",
         "\"hero_name_260\" is missing in en"},
        {"masterdata/Item/Weapon/weapon_no1002.xml", "material no=\"1004\"", "material no=\"1099\"",
         "names material_no1099"},
        {"masterdata/Quest/Detail/quest_no4.xml", "map no=\"3\"", "map no=\"33\"",
         "map_no33.tmx is not among the maps"},
        {"masterdata/Quest/Detail/quest_no2.xml", "boss no=\"101\"", "boss no=\"199\"",
         "quest_no2 phase 1: names enemy_no199"},
        {"masterdata/Effect/effect_no3.xml", ">particle_explosion_big<", ">particle_missing<",
         "particle particle_missing"},
        {"masterdata/Item/Consum/consum_no23.xml", "<root no=\"23\">", "<root no=\"24\">",
         "does not match the file name"},
        {"pictures.tsv", "hero_no81_d_seq1.png", "hero_no81_x_seq1.png", "picture hero_no81_d_seq1.png"},
        {"server/seed.json", "\"heroId\": 81", "\"heroId\": 80", "heroes 81 and 26"},
        // A picture the code names that no package holds, and one in the wrong sheet.
        {"code-pictures.tsv", "quest_messtitl_boss.png", "quest_messtitl_bos.png",
         "picture quest_messtitl_bos.png that the code names is in no package"},
        {"pictures.tsv", "commn_ingitem_box_open.png\t64\t64\tUI\tui_quest",
         "commn_ingitem_box_open.png\t64\t64\tUI\tui_home", "commn_ingitem_box_open.png is not in the sheet ui_quest"},
        // A line without "=", which the game's text reader skips.
        {"localized/en.lproj/Localizable.strings",
         "\"hero_name_81\" = ", "\"hero_name_81\" : ", "en.lproj/Localizable.strings: line 130"},
        // Figures out of range, named with the file, the record and the reason.
        {"masterdata/Quest/Detail/quest_no1.xml", "<reward type=\"gold\" no=\"0\" value=\"100\"",
         "<reward type=\"gold\" no=\"0\" value=\"-100\"",
         "masterdata/Quest/Detail/quest_no1.xml: quest_no1: <reward> value -100 is out of range for a reward"},
        {"masterdata/Quest/Detail/quest_no1.xml", "target=\"enemy\" no=\"0\" value=\"5\"",
         "target=\"enemy\" no=\"0\" value=\"-5\"", "quest_no1: <mission> value -5 is out of range for a count"},
        {"masterdata/Quest/Detail/quest_no1.xml", "cost=\"12\" level=\"2\">\n      <bgm",
         "cost=\"12\" level=\"0\">\n      <bgm", "quest_no1: <phase> level 0 is out of range for a level"},
        {"masterdata/Character/Enemy/enemy_no1.xml", "<material no=\"1\" rate=\"40\"/>",
         "<material no=\"1\" rate=\"140\"/>", "enemy_no1: <material> rate 140 is out of range for a percentage"},
        {"masterdata/Character/Enemy/enemy_no1.xml", "<gold value=\"3\"/>", "<gold value=\"99999999999999999999\"/>",
         "enemy_no1: <gold> value 99999999999999999999 is out of range for a reward, 0 to 99999999"},
        {"masterdata/Item/Material/material_no8.xml", "<sell>90</sell>", "<sell>9.5</sell>",
         "material_no8.xml: material_no8: <sell> text \"9.5\" is not a whole number"},
        {"masterdata/Setting/levelup_no1.xml", "<level2 value=\"10\"/>", "<level2 value=\"-10\"/>",
         "levelup_no1: <level2> value -10 is out of range for an experience figure"},
        {"server/seed.json", "\"gold\": 2000", "\"gold\": -1", "server/seed.json: seed.player.gold: is out of range"},
        {"server/seed.json", "\"gems\": 1000", "\"gems\": 1e20", "server/seed.json: seed.player.gems: is out of range"},
        // A recipe line that comes back to a step powers up in a circle; a stage lists a quest once.
        {"masterdata/Item/Recipe/recipe_weapon_no1.xml", "<weapon no=\"1003\"/>", "<weapon no=\"1001\"/>",
         "recipe_weapon_no1.xml: recipe_weapon_no1: the recipe line leads back to itself: step 3 is weapon_no1001 "
         "again (step 1)"},
        {"masterdata/Quest/stage_no1.xml", "<quest no=\"2\"/>", "<quest no=\"1\"/>",
         "masterdata/Quest/stage_no1.xml: stage_no1: lists quest_no1 twice"},
        // Tile maps need a tile set with a picture of the content.
        {"maps/Quest/Map/map_no99.tmx", "",
         "<?xml version=\"1.0\"?><map orientation=\"orthogonal\"><layer name=\"map\"/></map>",
         "maps/Quest/Map/map_no99.tmx: map_no99: has no tile set"},
        {"maps/Quest/Map/map_no1.tmx", "source=\"mapchip_stage_00.png\"", "source=\"mapchip_gone.png\"",
         "map_no1.tmx: map_no1 tile set mapchip_stage_00: its picture mapchip_gone.png is missing from Quest/Map"},
        {"maps/Quest/Map/map_no1.tmx", "<image source=\"mapchip_stage_00.png\"", "<image",
         "map_no1 tile set mapchip_stage_00: names no picture"},
        // The keys the screens read (textkeys.tsv), as they stand or built from master-data numbers.
        {"localized/ja.lproj/Localizable.strings",
         "\"word_rental\" =", "\"word_rent\" =", "\"word_rental\" is missing in ja"},
        {"masterdata/Character/Hero/hero_no81.xml",
         "<class no=", "<class no=\"9\" was=", "\"hero_class_no9\" is missing in en"},
        {"textkeys.tsv", "tutorial_window_title_\trange\t0-18", "tutorial_window_title_\trange\t0-19",
         "\"tutorial_window_title_19\" is missing"},
        {"textkeys.tsv", "word_rental\n", "word_rental\tno source\n", "neither a key nor a pattern"},
    };
    const fs::path source = fs::path(VELORIN_SOURCE_DIR) / "content";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        const fs::path copy = vletest::uniqueFolder("check");
        fs::copy(source, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string text = readFile(copy / c.file);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to); // from "": a file of its own
        std::ofstream(copy / c.file) << text;
        std::string output;
        EXPECT_NE(runCheck(copy, output), 0);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(copy / "stamp"));
        fs::remove_all(copy);
    }
    const fs::path clean = vletest::uniqueFolder("check");
    fs::copy(source, clean, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string output;
    EXPECT_EQ(runCheck(clean, output), 0) << output;
    fs::remove_all(clean);
}

} // namespace
