/*
 * Checks how textmarkup::readPiece turns a marked-up text into coloured runs. It reads up to the
 * first line break and returns the runs with what the next piece needs: the index to go on from,
 * the colour in force and the unused numbers. The table tests use a fake name source, so the rules
 * are tested without game data. The last test reads names from the sample records and the player
 * state instead.
 */
#include "System/Dialog/TextMarkup.h"

#include "../ContentFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using engine::Color3B;

namespace {

const Color3B kWhite(255, 255, 255);
const Color3B kRed(255, 80, 80);
const Color3B kYellow(255, 255, 0);

class FakeNames final : public MarkupNameSource {
public:
    std::map<std::pair<EMarkupName, int>, std::string> names{
        {{EMarkupName::Hero, 5}, "Tobin"},      {{EMarkupName::Hero, 12}, "Kael"},
        {{EMarkupName::Enemy, 6}, "Sprite"},    {{EMarkupName::Material, 1003}, "Oak"},
        {{EMarkupName::Consum, 21}, "Herb"},    {{EMarkupName::Quest, 4}, "Woods"},
        {{EMarkupName::People, 1}, "Lumi"},     {{EMarkupName::HeroSkill, 1}, "Strike"},
        {{EMarkupName::EnemySkill, 1}, "Gel"},  {{EMarkupName::HeroSpAttack, 1}, "Storm"},
        {{EMarkupName::Weapon, 1001}, "Sword"}, {{EMarkupName::Armor, 1}, "Robe"},
    };
    // Changeable, because one table case needs a player name that looks like markup.
    std::string user = "Ria";
    std::string recordName(EMarkupName kind, int no) override
    {
        auto it = names.find({kind, no});
        return it != names.end() ? it->second : "";
    }
    std::string userName() override { return user; }
};

struct Run {
    std::string text;
    Color3B color;
};

struct MarkupCase {
    const char* name;
    std::string text;
    // Numbers for tags without no=, taken from the front. A leading 0 is read but stays in the
    // list: {0, 7} with two num tags gives 0 twice and leaves both numbers.
    std::vector<int32_t> numbers;
    // Passes a null list instead of an empty one; num then reads as 0.
    bool noList;
    // A tag ends the current run, even an unknown or empty one, so a text that opens with a colour
    // tag starts with an empty run in the start colour. Inserted names and numbers join the text
    // before the tag: "Hi <userName>, go" gives "Hi Ria" and ", go".
    std::vector<Run> runs;
    // Index of the first character after the break, or -1 without one. In "one<yellow><br>two"
    // that is 3 + 8 + 4 = 15.
    int remnant;
    // Colour in force where reading stopped. It is filled in without a break too: the case with
    // every colour name ends in yellow.
    Color3B remnantColor;
    std::vector<int32_t> remnantNumbers;
};

TEST(TextMarkup, PiecesByTable)
{
    FakeNames names;
    const std::vector<MarkupCase> cases = {
        {"plain text is one run", "Hello there", {}, true, {{"Hello there", kWhite}}, -1, kWhite, {}},
        {"colours switch and switch back",
         "a<red>b<white>c",
         {},
         true,
         {{"a", kWhite}, {"b", kRed}, {"c", kWhite}},
         -1,
         kWhite,
         {}},
        {"every colour name",
         "<orange>o<gray>g<magenta>m<black>k<blue>u<green>n<yellow>y",
         {},
         true,
         {{"", kWhite},
          {"o", Color3B(255, 127, 0)},
          {"g", Color3B(166, 166, 166)},
          {"m", Color3B(255, 0, 255)},
          {"k", Color3B(0, 0, 0)},
          {"u", Color3B(0, 0, 255)},
          {"n", Color3B(0, 255, 0)},
          {"y", kYellow}},
         -1,
         kYellow,
         {}},
        {"colour names are whole names", "<reddish>x", {}, true, {{"", kWhite}, {"x", kWhite}}, -1, kWhite, {}},
        {"the player's name joins the text before it",
         "Hi <userName>, go",
         {},
         true,
         {{"Hi Ria", kWhite}, {", go", kWhite}},
         -1,
         kWhite,
         {}},
        {"no= names the record and leaves the list",
         "<heroName no=12>!",
         {3},
         false,
         {{"Kael", kWhite}, {"!", kWhite}},
         -1,
         kWhite,
         {3}},
        {"list numbers feed the name and number tags in turn",
         "<heroName> x<num>",
         {5, 7},
         false,
         {{"Tobin", kWhite}, {" x7", kWhite}},
         -1,
         kWhite,
         {}},
        {"a 0 is not consumed", "<num>,<num>", {0, 7}, false, {{"0", kWhite}, {",0", kWhite}}, -1, kWhite, {0, 7}},
        {"without a list numbers are 0", "<num>", {}, true, {{"0", kWhite}}, -1, kWhite, {}},
        {"every record kind",
         "<enemyName no=6><peopleName no=1><heroSkill no=1><enemySkill no=1><heroSpAttack no=1><consume no=21>"
         "<material no=1003><weapon no=1001><armor no=1><quest no=4>",
         {},
         true,
         {{"Sprite", kWhite},
          {"Lumi", kWhite},
          {"Strike", kWhite},
          {"Gel", kWhite},
          {"Storm", kWhite},
          {"Herb", kWhite},
          {"Oak", kWhite},
          {"Sword", kWhite},
          {"Robe", kWhite},
          {"Woods", kWhite}},
         -1,
         kWhite,
         {}},
        {"a missing record inserts nothing",
         "[<enemyName no=99>]",
         {},
         true,
         {{"[", kWhite}, {"]", kWhite}},
         -1,
         kWhite,
         {}},
        {"class and category insert nothing but use a number",
         "<heroClass><enemyCategory><num>",
         {4, 2, 9},
         false,
         {{"", kWhite}, {"", kWhite}, {"9", kWhite}},
         -1,
         kWhite,
         {}},
        {"a line break ends the piece and keeps the colour",
         "one<yellow><br>two",
         {},
         true,
         {{"one", kWhite}, {"", kYellow}},
         15,
         kYellow,
         {}},
        {"numbers left at the break stay for the next piece",
         "<num><br><num>",
         {4, 8},
         false,
         {{"4", kWhite}, {"", kWhite}},
         9,
         kWhite,
         {8}},
        {"an unterminated < shows the rest as written",
         "a <red>b < c",
         {},
         true,
         {{"a ", kWhite}, {"b < c", kRed}},
         -1,
         kRed,
         {}},
        {"a lone < at the end", "end<", {}, true, {{"end<", kWhite}}, -1, kWhite, {}},
        {"an unknown tag is dropped", "x<sparkle>y", {}, true, {{"x", kWhite}, {"y", kWhite}}, -1, kWhite, {}},
        {"an empty tag is dropped", "x<>y", {}, true, {{"x", kWhite}, {"y", kWhite}}, -1, kWhite, {}},
        {"inserted names are not read as markup",
         "<userName>!",
         {},
         true,
         {{"<br><red>", kWhite}, {"!", kWhite}},
         -1,
         kWhite,
         {}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is picked by its name, so renaming the table entry means changing this string
        // as well. The name it sets contains a break and a colour tag, and both must come out as
        // plain text.
        names.user = std::string(c.name) == "inserted names are not read as markup" ? "<br><red>" : "Ria";
        const SMarkupPiece piece = textmarkup::readPiece(c.text, kWhite, c.noList ? nullptr : &c.numbers, names);
        // A fatal check, because the loop below indexes piece.runs by the expected size.
        ASSERT_EQ(piece.runs.size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(piece.runs[i].text, c.runs[i].text) << "run " << i;
            EXPECT_EQ(piece.runs[i].color, c.runs[i].color) << "run " << i;
        }
        EXPECT_EQ(piece.remnantIndex, c.remnant);
        EXPECT_EQ(piece.remnantColor, c.remnantColor);
        EXPECT_EQ(piece.remnantNumbers, c.remnantNumbers);
    }
}

TEST(TextMarkup, RemnantPointsAtTheNextLine)
{
    FakeNames names;
    const std::string text = "first<br>second";
    const SMarkupPiece piece = textmarkup::readPiece(text, kRed, nullptr, names);
    // Five letters and the four characters of the break tag make 9, the start of "second".
    ASSERT_EQ(piece.remnantIndex, 9);
    EXPECT_EQ(text.substr(static_cast<size_t>(piece.remnantIndex)), "second");
    EXPECT_EQ(piece.remnantColor, kRed); // the start colour carries on when nothing changed it
}

// Gives the content tests a suite name of their own; set-up and tear-down come from ContentTest.
class TextMarkupContentTest : public ContentTest {};

TEST_F(TextMarkupContentTest, NamesOfSampleRecordsAndThePlayer)
{
    Playdata::getInstance()->setUserName("Ria");
    // The player's name takes no number, but like every name tag it uses one up.
    const std::vector<int32_t> numbers = {9, 6, 3};
    // The list runs out exactly: userName uses up 9, enemyName takes 6 and num takes 3, while the
    // tags with no= leave it alone. The last three tags ask for records that do not exist (999, 0
    // and -3) and insert nothing, so only the bars between them remain.
    const SMarkupPiece piece =
        textmarkup::readPiece("<userName>: <heroName no=12>, <enemyName> x<num>, <material no=1003>, <quest no=4>; "
                              "<heroName no=999>|<enemyName no=0>|<consume no=-3>",
                              kWhite, &numbers, MarkupNameSource::game());
    std::string shown;
    // The runs are joined because only the wording matters here; how a text is split is covered by
    // the table.
    for (const SMarkupRun& run : piece.runs)
        shown += run.text;
    EXPECT_EQ(shown, "Ria: Kael, Thorn Sprite x3, Oak Plank, Whispering Woods; ||");
    EXPECT_TRUE(piece.remnantNumbers.empty());
}

} // namespace
