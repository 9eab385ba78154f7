/*
 * Walks the master-data documents, the tile maps and the server seed below a content folder and
 * reports values that are outside a table of limits. One Refusals object is passed by reference
 * through the three passes; it prints each finding at once and keeps the count that becomes the
 * result. Both the master-data and the map pass go through forEachDocument, which opens a document
 * and hands its root to a callback, while the seed is parsed once and descended recursively. The
 * limits live in two tables, matched by document name and element for XML and by member name for
 * JSON. Documents that do not load or have another root are skipped silently here.
 */
#include "ContentRefusals.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace {

// The largest gold, gem or experience figure the player's state holds.
constexpr long long kMoneyMax = 99999999;
constexpr long long kLevelMax = 998; // the level tables' last level
constexpr long long kPercent = 100;

// A number of a master-data document: in documents whose file name starts with `kind`, the
// attribute `attribute` (or the text, when it is empty) of every element named `element`: a name,
// or "parent/name" where the name stands elsewhere for another figure (a rate multiplier); a name
// ending in '*' matches every element starting so, such as the level rows "level1", "level2".
struct Range {
    // Compared with the start of the file stem, so an empty string matches every document.
    const char* kind;
    const char* element;
    // An empty string here, not a null pointer, selects the element's text: the code tests the
    // first character.
    const char* attribute;
    // Both bounds are inclusive: a percentage of 0 or 100 passes, 101 is refused.
    long long min;
    long long max;
    const char* what;
};

// The rows are independent and the search does not stop at the first match, so several can apply
// to one element: a "level3" in a document whose name starts with "setting" is tested for value,
// stamina and friend in turn. A new row therefore adds a check and never overrides an earlier one.
const Range kRanges[] = {
    {"quest_no", "quest", "stamina", 0, 999, "a stamina cost"},
    {"quest_no", "quest", "exp", 0, kMoneyMax, "a reward"},
    {"quest_no", "mission", "value", 0, kMoneyMax, "a count"},
    {"quest_no", "reward", "value", 0, kMoneyMax, "a reward"},
    {"quest_no", "phase", "level", 1, kLevelMax, "a level"},
    {"quest_no", "enemy", "level", 1, kLevelMax, "a level"},
    {"quest_no", "boss", "level", 1, kLevelMax, "a level"},
    {"quest_no", "normal", "level", 1, kLevelMax, "a level"},
    {"quest_no", "item", "rate", 0, kPercent, "a percentage"},
    {"quest_no", "normal", "rate", 0, kPercent, "a percentage"},
    {"", "consum", "rate", 0, kPercent, "a percentage"},
    {"", "material", "rate", 0, kPercent, "a percentage"},
    {"hero_no", "char/level", "value", 1, kLevelMax, "a level"},
    {"enemy_no", "char/level", "value", 1, kLevelMax, "a level"},
    {"enemy_no", "enemy/exp", "value", 0, kMoneyMax, "a reward"},
    {"enemy_no", "enemy/gold", "value", 0, kMoneyMax, "a reward"},
    {"weapon_no", "sell", "", 0, kMoneyMax, "a price"},
    {"armor_no", "sell", "", 0, kMoneyMax, "a price"},
    {"consum_no", "sell", "", 0, kMoneyMax, "a price"},
    {"material_no", "sell", "", 0, kMoneyMax, "a price"},
    {"", "buy", "", 0, kMoneyMax, "a price"},
    {"", "synthesis", "gold", 0, kMoneyMax, "a price"},
    {"consum_no", "basic/gold", "value", 0, kMoneyMax, "a reward"},
    {"consum_no", "basic/exp", "value", 0, kMoneyMax, "a reward"},
    {"consum_no", "basic/coin", "value", 0, kMoneyMax, "a reward"},
    {"levelup_no", "level*", "value", 0, kMoneyMax, "an experience figure"},
    {"setting", "level*", "value", 0, kMoneyMax, "an experience figure"},
    {"setting", "level*", "stamina", 1, 999, "a stamina maximum"},
    {"setting", "level*", "friend", 0, 999, "a count"},
    {"setting", "heroSellBase", "value", 0, kMoneyMax, "a price"},
};

// The seed's numbers, by member name wherever they stand.
const std::map<std::string, std::pair<long long, long long>> kSeedRanges = {
    {"gold", {0, kMoneyMax}},
    {"gems", {0, kMoneyMax}},
    {"gem", {0, kMoneyMax}},
    {"mileage", {0, kMoneyMax}},
    {"price", {0, kMoneyMax}},
    {"totalExp", {0, kMoneyMax}},
    {"count", {0, kMoneyMax}},
    {"consumeCount", {0, kMoneyMax}},
    {"materialCount", {0, kMoneyMax}},
    {"level", {1, 99}},
    {"lv", {1, kLevelMax}},
    {"rank", {1, 99}},
    {"stamina", {0, 999}},
    {"hours", {1, 24 * 366}},
    {"stockHeroEx", {0, 9999}},
    {"stockMaterialEx", {0, 9999}},
};

// Carries the content folder and the running count through the checks. It is handed on by
// reference, since a copy would count on its own and its refusals would be lost from the result.
class Refusals {
public:
    explicit Refusals(fs::path content) : m_Content(std::move(content)) {}

    void refuse(const fs::path& file, const std::string& record, const std::string& reason)
    {
        // The path is printed relative to the content folder with forward slashes, so the message
        // does not depend on where the tree lies.
        std::fprintf(stderr, "contentcheck: %s: %s: %s\n", fs::relative(file, m_Content).generic_string().c_str(),
                     record.c_str(), reason.c_str());
        ++m_Count;
    }
    int count() const { return m_Count; }
    const fs::path& content() const { return m_Content; }

private:
    fs::path m_Content;
    int m_Count = 0;
};

// A sign and digits; past 64 bits it reads as the largest number of its sign, out of every range.
bool wholeNumber(const char* text, long long& number)
{
    // Tested before strtoll, because an empty string would leave end on the terminator and look
    // fully read.
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    number = std::strtoll(text, &end, 10);
    // The whole text must have been consumed, so "12a" fails. The first character is tested as
    // well because strtoll skips leading blanks and takes a plus sign: " 5" and "+5" are rejected.
    // A lone "-" converts nothing, which leaves end on the sign and fails too.
    return *end == '\0' && (*text == '-' || (*text >= '0' && *text <= '9'));
}

// Tests one element against a table pattern. For "enemy/gold" the parent must be named "enemy",
// after which the remaining "gold" is compared with the element's own name; one level of parent is
// supported.
bool nameMatches(const char* pattern, const XMLElement* e)
{
    std::string p = pattern;
    if (const size_t slash = p.find('/'); slash != std::string::npos) {
        // The root's parent is the document itself, for which ToElement gives null, so a
        // "parent/name" pattern cannot match the root.
        const XMLElement* parent = e->Parent() ? e->Parent()->ToElement() : nullptr;
        if (parent == nullptr || p.compare(0, slash, parent->Name()) != 0)
            return false;
        p.erase(0, slash + 1);
    }
    // The star is dropped and the rest compared as a prefix: "level*" matches "level12", and also
    // a bare "level".
    if (!p.empty() && p.back() == '*')
        return std::string(e->Name()).rfind(p.substr(0, p.size() - 1), 0) == 0;
    return p == e->Name();
}

// Gives the field as it appears in a message, such as "<quest> stamina", or "<sell> text" when the
// attribute is empty.
std::string fieldOf(const XMLElement* e, const char* attribute)
{
    return std::string("<") + e->Name() + ">" + (*attribute ? std::string(" ") + attribute : std::string(" text"));
}

std::string lineOf(const XMLElement* e)
{
    return " (line " + std::to_string(e->GetLineNum()) + ")";
}

// Goes through an element and its following siblings in a loop and recurses only into children, so
// the call depth follows the nesting of the document and not the number of rows in it.
void checkRanges(Refusals& out, const fs::path& file, const std::string& stem, const XMLElement* e)
{
    for (; e; e = e->NextSiblingElement()) {
        for (const Range& range : kRanges) {
            // Both tests must hold: "sell" is looked at in a "weapon_no" document but not in a
            // "quest_no" one, as no row pairs them.
            if (stem.rfind(range.kind, 0) != 0 || !nameMatches(range.element, e))
                continue;
            const char* text = *range.attribute ? e->Attribute(range.attribute) : e->GetText();
            if (text == nullptr)
                continue; // absent: the reader's default
            long long number = 0;
            // A text that is no whole number gets this one refusal; the range test sits in the
            // else branch because number then holds no usable value.
            if (!wholeNumber(text, number)) {
                out.refuse(file, stem,
                           fieldOf(e, range.attribute) + " \"" + text + "\" is not a whole number" + lineOf(e));
            } else if (number < range.min || number > range.max) {
                out.refuse(file, stem,
                           fieldOf(e, range.attribute) + " " + text + " is out of range for " + range.what + ", " +
                               std::to_string(range.min) + " to " + std::to_string(range.max) + lineOf(e));
            }
        }
        // Children are visited whether or not the element itself matched a row, since patterns may
        // name elements at different depths.
        checkRanges(out, file, stem, e->FirstChildElement());
    }
}

// Each step of a recipe leads to the next; a step met again would power up in a circle.
void checkRecipe(Refusals& out, const fs::path& file, const std::string& stem, const XMLElement* root)
{
    // Without a recipe element the loop below has nothing to visit and the document passes.
    const XMLElement* recipe = root->FirstChildElement("recipe");
    std::map<int, int> seen; // equipment number -> its first step
    int step = 0;
    for (const XMLElement* e = recipe ? recipe->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        ++step;
        // A missing or unreadable number counts as 0, so two such steps are reported as a repeat.
        const int no = e->IntAttribute("no", 0);
        // emplace leaves an existing entry alone, so the message can name the first occurrence:
        // numbers 3, 7, 3 report step 3 as a repeat of step 1.
        const auto [first, fresh] = seen.emplace(no, step);
        if (!fresh) {
            out.refuse(file, stem,
                       "the recipe line leads back to itself: step " + std::to_string(step) + " is " + e->Name() +
                           "_no" + std::to_string(no) + " again (step " + std::to_string(first->second) + ")");
        }
    }
}

void checkStage(Refusals& out, const fs::path& file, const std::string& stem, const XMLElement* root)
{
    const XMLElement* normal = root->FirstChildElement("normal");
    std::map<int, int> seen;
    for (const XMLElement* q = normal ? normal->FirstChildElement("quest") : nullptr; q;
         q = q->NextSiblingElement("quest")) {
        const int no = q->IntAttribute("no", 0);
        // A new entry starts at 0, so the count reaches 2 exactly once: a quest listed three times
        // is still refused a single time.
        if (++seen[no] == 2)
            out.refuse(file, stem, "lists quest_no" + std::to_string(no) + " twice");
    }
}

// Calls f(file, root element) for every document of the extension under the folder whose root
// is `rootName`; the reference check refuses the others.
template <typename F>
void forEachDocument(const fs::path& folder, const char* extension, const char* rootName, F&& f)
{
    // The error code form keeps a missing or unreadable folder from throwing: the loop ends and
    // the documents not reached are not checked.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != extension)
            continue;
        // The document lives for one turn of the loop, so the callback must not keep the root or
        // elements below it.
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(it->path().c_str()) == tinyxml2::XML_SUCCESS && doc.FirstChildElement(rootName))
            f(it->path(), doc.FirstChildElement(rootName));
    }
}

void checkMasterData(Refusals& out)
{
    // Ranges are checked in each document handed over; the file stem then picks the extra check,
    // recipe or stage, if there is one.
    forEachDocument(
        out.content() / "masterdata", ".xml", "root",
        [&](const fs::path& file, const XMLElement* root) {
            const std::string stem = file.stem().string();
            checkRanges(out, file, stem, root);
            if (stem.rfind("recipe_", 0) == 0)
                checkRecipe(out, file, stem, root);
            else if (stem.rfind("stage_no", 0) == 0)
                checkStage(out, file, stem, root);
        });
}

void checkMaps(Refusals& out, const std::set<std::string>& pictureFiles)
{
    const fs::path maps = out.content() / "maps";
    forEachDocument(maps, ".tmx", "map", [&](const fs::path& file, const XMLElement* map) {
        const std::string name = file.stem().string();
        // The folder becomes part of the picture's key: a map maps/forest/a.tmx whose image source
        // is "ground.png" needs "forest/ground.png" in pictureFiles. The source is joined as text,
        // without resolving parent steps in it.
        const std::string folder = fs::relative(file.parent_path(), maps).generic_string();
        const XMLElement* tileset = map->FirstChildElement("tileset");
        if (tileset == nullptr)
            out.refuse(file, name, "has no tile set");
        // The loop covers further tile sets too, so one bad set does not hide the next.
        for (; tileset; tileset = tileset->NextSiblingElement("tileset")) {
            const char* named = tileset->Attribute("name");
            const std::string record = name + " tile set " + (named ? named : "(unnamed)");
            const XMLElement* image = tileset->FirstChildElement("image");
            const char* source = image ? image->Attribute("source") : nullptr;
            if (source == nullptr || *source == '\0')
                out.refuse(file, record, "names no picture");
            else if (!pictureFiles.count(folder + "/" + source))
                out.refuse(file, record, std::string("its picture ") + source + " is missing from " + folder);
        }
    });
}

// Descends through objects and arrays while building the path shown in messages, such as
// "seed.shop[2].price". Ranges are looked up by member name alone, so numbers standing directly in
// an array are not range-checked.
void checkSeedValue(Refusals& out, const fs::path& file, const std::string& path, const rapidjson::Value& v)
{
    if (v.IsObject()) {
        for (const auto& member : v.GetObject()) {
            const std::string key = member.name.GetString();
            const std::string where = path.empty() ? key : path + "." + key;
            const auto range = kSeedRanges.find(key);
            // A ranged name holding something other than a number is passed over here, but its
            // value is still descended into below.
            if (range != kSeedRanges.end() && member.value.IsNumber()) {
                // rapidjson reads 5.0 as a double, so it is refused as not whole even though its
                // value would fit. GetInt64 may be called only when IsInt64 holds, hence the
                // placeholder 0, which the test below never compares.
                const bool whole = member.value.IsInt64();
                const long long number = whole ? member.value.GetInt64() : 0;
                if (!whole || number < range->second.first || number > range->second.second) {
                    out.refuse(file, where,
                               "is out of range (" + std::to_string(range->second.first) + " to " +
                                   std::to_string(range->second.second) + ", a whole number)");
                }
            }
            checkSeedValue(out, file, where, member.value);
        }
    } else if (v.IsArray()) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            checkSeedValue(out, file, path + "[" + std::to_string(i) + "]", v[i]);
    }
}

void checkSeed(Refusals& out)
{
    const fs::path file = out.content() / "server" / "seed.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document seed;
    // A seed file that cannot be opened leaves the text empty, which is a parse error as well and
    // ends here.
    if (seed.Parse(text.str().c_str()).HasParseError())
        return; // the reference check refuses it
    checkSeedValue(out, file, "seed", seed);
}

} // namespace

// The passes do not depend on one another; their order decides only the order of the messages. A
// result of 0 means nothing was refused.
int refuseBadContent(const fs::path& content, const std::set<std::string>& pictureFiles)
{
    Refusals out(content);
    checkMasterData(out);
    checkMaps(out, pictureFiles);
    checkSeed(out);
    return out.count();
}
