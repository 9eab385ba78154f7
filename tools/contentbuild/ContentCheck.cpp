// contentcheck <content dir> <stamp>: fails the build when a record names a number, a text key or
// a file that the content does not have, or when the code names a picture that no package holds
// or a text key that no table holds. It reads the source documents, both languages' text tables,
// the picture and particle manifests, the manifests of the pictures and text keys the code names,
// the tile maps and the game server's seed.

#include "ContentRefusals.h"
#include "ContentTextKeys.h"
#include "Tsv.h"

#include "Utility/kputil/Localization.h"
#include "engine/FileUtils.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace {

// Loads the content into maps and sets keyed by name, then walks each document and looks up what
// it refers to. load has to come first, since the check methods read what it fills; the need
// methods do the lookups and report through fail, which counts faults without stopping, so one run
// can list many. Documents reach their own check through the table in kinds, chosen by file name,
// while maps, seed and code manifests have checks of their own. main writes the stamp only when
// the count ends at zero.
class Checker {
public:
    explicit Checker(fs::path content) : m_Content(std::move(content)) {}

    bool run();

private:
    bool load();
    // Reports one fault and lets the check go on. The count decides the exit code, so a fault
    // printed without passing through here has to be added to m_Errors separately, as run does for
    // refuseBadContent.
    void fail(const std::string& where, const std::string& what)
    {
        std::fprintf(stderr, "contentcheck: %s: %s\n", where.c_str(), what.c_str());
        ++m_Errors;
    }
    // Gives null for a document that was not loaded. A loaded one has a root, because load refuses
    // those without. The element belongs to the document in m_Docs and must not be deleted or kept
    // beyond it.
    XMLElement* root(const std::string& stem)
    {
        auto it = m_Docs.find(stem);
        return it == m_Docs.end() ? nullptr : it->second->FirstChildElement("root");
    }
    bool has(const std::string& stem) const { return m_Docs.count(stem) != 0; }
    // Joins prefix and number into a file stem and looks it up: "weapon_no" and 1001 need
    // weapon_no1001. A 0 means "no reference" where zeroAllowed is set. Where it is not, 0 is a
    // fault, which also catches a missing attribute, since attr reads that as 0. Negative numbers
    // fail either way.
    void needRecord(const std::string& where, const char* prefix, int no, bool zeroAllowed = true)
    {
        if (no == 0 && zeroAllowed)
            return;
        if (no < 1 || !has(prefix + std::to_string(no)))
            fail(where, std::string("names ") + prefix + std::to_string(no) + ", which the content does not have");
    }
    void needKey(const std::string& where, const std::string& key)
    {
        // An empty key stands for "no text here" and passes. Callers rely on this when they hand
        // over the empty string for an absent element or attribute.
        if (key.empty())
            return;
        // Looks in each language on its own, so a key that neither table has is reported twice,
        // once per language.
        for (const auto& [lang, table] : m_Texts)
            if (!table.count(key))
                fail(where, "text key \"" + key + "\" is missing in " + lang);
    }
    // Looks the name up among the pictures of the whole manifest, whether they are frames of a
    // sheet or files of their own. It does not tell which sheet holds the frame; callers that need
    // a certain sheet ask needSheet for it as well.
    void needFrame(const std::string& where, const std::string& frame)
    {
        if (!m_Pictures.count(frame))
            fail(where, "picture " + frame + " is not in the picture manifest");
    }
    void needSheet(const std::string& where, const std::string& sheet)
    {
        if (!m_Sheets.count(sheet))
            fail(where, "sprite sheet " + sheet + " is not in the picture manifest");
    }
    // A null element, an absent attribute and a value that is not a number all give 0. Callers can
    // therefore pass on FirstChildElement's result without checking it, and needRecord's
    // zeroAllowed decides what the 0 means.
    static int attr(XMLElement* el, const char* name) { return el ? el->IntAttribute(name, 0) : 0; }
    // Turns an absent element, child or text into an empty string, which needKey lets pass.
    static std::string text(XMLElement* el, const char* child)
    {
        XMLElement* c = el ? el->FirstChildElement(child) : nullptr;
        return c && c->GetText() ? c->GetText() : "";
    }
    void checkCommon(const std::string& stem, XMLElement* r, bool unit);
    void checkDrops(const std::string& where, XMLElement* item);
    void checkEffect(const std::string& where, XMLElement* effect);
    void checkPart(const std::string& where, XMLElement* part, int depth);
    void checkDocuments();
    // A document kind's own checks: (file stem, kind prefix or name, number, root).
    using KindCheck = void (Checker::*)(const std::string&, const std::string&, int, XMLElement*);
    // One row of the dispatch table. For a numbered kind the name is the part of the file stem
    // before the number; for a single document it is the whole stem.
    struct Kind {
        const char* name;
        bool numbered;
        KindCheck check; // null: nothing to check beyond the number
    };
    static const std::vector<Kind>& kinds();
    void checkKind(const std::string& stem, XMLElement* r);
    void checkSkill(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkHero(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkEnemy(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkPeople(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkItem(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkRecipe(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkLevelUp(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkShop(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkTown(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkStage(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkQuest(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkEffectRecord(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkCredit(const std::string& stem, const std::string& prefix, int no, XMLElement* r);
    void checkMaps();
    void checkSeed();
    void checkCodePictures();
    static std::map<std::string, std::string> readStrings(const fs::path& path, bool& ok, int& brokenLine);

    fs::path m_Content;
    // Keyed by the stem without its folder, so stems have to be unique across the whole masterdata
    // tree. The documents sit behind pointers because an XMLDocument cannot be copied, and they
    // live as long as the checker, which keeps element pointers valid through the checks.
    std::map<std::string, std::unique_ptr<tinyxml2::XMLDocument>> m_Docs; // file stem -> document
    std::map<std::string, std::map<std::string, std::string>> m_Texts;    // "en", "ja" -> main and in-app keys
    std::set<std::string> m_Pictures;                                     // frame and file names
    std::set<std::string> m_Sheets;
    // Pairs sheet with frame, because m_Pictures alone cannot tell whether a frame is in the sheet
    // the code loads it from.
    std::set<std::pair<std::string, std::string>> m_SheetFrames; // (sheet, frame name)
    std::set<std::string> m_PictureFiles;                        // "folder/name" of pictures with files of their own
    std::set<std::string> m_Particles;
    // Bare file names such as map_no1.tmx, without the folder below maps.
    std::set<std::string> m_Maps;
    int m_Errors = 0;
};

// Read with the game's own parser, so a line the game would skip fails the build here.
std::map<std::string, std::string> Checker::readStrings(const fs::path& path, bool& ok, int& brokenLine)
{
    std::ifstream in(path, std::ios::binary);
    // Taken right after opening, so an unreadable file shows as ok == false with an empty table,
    // and not as a file without entries.
    ok = static_cast<bool>(in);
    std::stringstream content;
    content << in.rdbuf();
    Localization::Table table;
    // 0 means that no line was refused; load treats a greater value as the number of the broken
    // line.
    brokenLine = 0;
    Localization::parseStrings(content.str(), table, &brokenLine);
    return table;
}

// Fills the maps and sets that the later checks look things up in. A bad document or row is
// reported and skipped while the rest is still loaded, so later checks may report further faults
// that follow from the first.
bool Checker::load()
{
    const fs::path md = m_Content / "masterdata";
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing. The loop then finds no documents,
    // and the list of required records in checkDocuments turns that into faults.
    for (fs::recursive_directory_iterator it(md, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".xml")
            continue;
        auto doc = std::make_unique<tinyxml2::XMLDocument>();
        const std::string stem = it->path().stem().string();
        // Demanding the root element here lets checkKind and the methods behind it use the root
        // without a null check.
        if (doc->LoadFile(it->path().c_str()) != tinyxml2::XML_SUCCESS || !doc->FirstChildElement("root")) {
            fail(stem, "not a master-data document (" + std::string(doc->ErrorStr()) + ")");
            continue;
        }
        // emplace keeps the document that came first, so after this fault the checks see just one
        // of the two.
        if (!m_Docs.emplace(stem, std::move(doc)).second)
            fail(stem, "two documents of the same name");
    }
    for (const char* lang : {"en", "ja"}) {
        for (const char* file : {"Localizable.strings", "LocalizableInApp.strings"}) {
            bool ok = true;
            int brokenLine = 0;
            auto table = readStrings(m_Content / "localized" / (std::string(lang) + ".lproj") / file, ok, brokenLine);
            if (!ok) {
                fail(lang, std::string("cannot read ") + file);
            } else if (brokenLine > 0) {
                fail(std::string(lang) + ".lproj/" + file,
                     "line " + std::to_string(brokenLine) + " is not a \"key\" = \"text\"; entry");
            }
            // Both files of a language go into one table. insert keeps an entry that is already
            // there, so for a key in both files the text from Localizable.strings stays. Naming
            // m_Texts[lang] also creates the language's table when nothing could be read, so its
            // missing keys are still reported.
            m_Texts[lang].insert(table.begin(), table.end());
        }
    }
    // Hands the manifest's rows to the callback one by one. ok is looked at after the loop because
    // readTsv sets it while it delivers the rows.
    auto readManifest = [&](const char* name, auto&& row) {
        bool ok = false;
        for (const auto& cells : readTsv((m_Content / name).string(), ok))
            row(cells);
        if (!ok)
            fail(name, "cannot read");
    };
    // Has to be read before particles.tsv, whose rows are checked against the picture files
    // collected here.
    readManifest(
        "pictures.tsv",
        [&](const std::vector<std::string>& c) {
            if (c.size() < 4) {
                fail("pictures.tsv", "a line with fewer than four columns");
                return;
            }
            m_Pictures.insert(c[0]);
            // The fifth column names a sheet, and "-" or no fifth column means a file of its own.
            // The row p.png, 4, 4, UI thus adds "UI/p.png" to m_PictureFiles, while a row with a
            // sheet adds the sheet and the pair of sheet and frame.
            if (c.size() > 4 && c[4] != "-") {
                m_Sheets.insert(c[4]);
                m_SheetFrames.emplace(c[4], c[0]);
            } else {
                m_PictureFiles.insert(c[3] + "/" + c[0]);
            }
        });
    readManifest("particles.tsv", [&](const std::vector<std::string>& c) {
        if (c.size() < 4) {
            fail("particles.tsv", "a line with fewer than four columns");
            return;
        }
        m_Particles.insert(c[0]);
        // The columns are particle, folder and texture. A particle spark in UI with texture p.png
        // needs "UI/p.png" as a picture file; a frame of the same name inside a sheet does not
        // count.
        if (!m_PictureFiles.count(c[1] + "/" + c[2])) {
            fail(c[0], "texture " + c[2] + " is not a picture file in " + c[1]);
        }
    });
    for (fs::recursive_directory_iterator it(m_Content / "maps", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".tmx")
            m_Maps.insert(it->path().filename().string());
    return m_Errors == 0;
}

// Checks the texts shared by many kinds of record. unit is set for the kinds whose unit text is to
// be checked too. A missing child counts as no text and passes, but a missing common part is a
// fault.
void Checker::checkCommon(const std::string& stem, XMLElement* r, bool unit)
{
    XMLElement* common = r->FirstChildElement("common");
    if (!common) {
        fail(stem, "has no common part");
        return;
    }
    needKey(stem, text(common, "name"));
    needKey(stem, text(common, "summary"));
    if (unit)
        needKey(stem, text(common, "unit"));
}

// Accepts null, so callers need not check that the list exists. Children other than consum and
// material are passed over; those two must name a real record, as 0 is not allowed here.
void Checker::checkDrops(const std::string& where, XMLElement* item)
{
    for (XMLElement* c = item ? item->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) {
        const std::string name = c->Name();
        if (name == "consum")
            needRecord(where, "consum_no", attr(c, "no"), false);
        else if (name == "material")
            needRecord(where, "material_no", attr(c, "no"), false);
    }
}

void Checker::checkEffect(const std::string& where, XMLElement* effect)
{
    if (effect)
        needRecord(where, "effect_no", attr(effect, "no"));
}

// Looks for effect elements at whatever depth they are nested and checks the number each one
// names. An effect's own children are not searched.
void Checker::checkPart(const std::string& where, XMLElement* part, int depth)
{
    // Bounds the recursion. The element handed in by the caller has depth 0, so the 33rd level
    // below it is reported and not entered.
    if (depth > 32) {
        fail(where, "script nests deeper than 32");
        return;
    }
    for (XMLElement* c = part->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = c->Name();
        if (name == "effect")
            checkEffect(where, c);
        else
            checkPart(where, c, depth + 1);
    }
}

// Every kind of master-data document by its file name: numbered kinds by the prefix before the
// number (which the root's "no" must repeat), the single documents by their whole name.
const std::vector<Checker::Kind>& Checker::kinds()
{
    // The first match wins in checkKind. No numbered name here is the beginning of another, so the
    // order of the rows does not matter; a new prefix that begins like an existing one would have
    // to stand before it if it is the longer.
    static const std::vector<Kind> table = {
        {"hero_skill_no", true, &Checker::checkSkill},
        {"enemy_skill_no", true, &Checker::checkSkill},
        {"spattack_no", true, &Checker::checkSkill},
        {"hero_no", true, &Checker::checkHero},
        {"enemy_no", true, &Checker::checkEnemy},
        {"people_no", true, &Checker::checkPeople},
        {"weapon_no", true, &Checker::checkItem},
        {"armor_no", true, &Checker::checkItem},
        {"consum_no", true, &Checker::checkItem},
        {"material_no", true, &Checker::checkItem},
        {"recipe_weapon_no", true, &Checker::checkRecipe},
        {"recipe_armor_no", true, &Checker::checkRecipe},
        {"levelup_no", true, &Checker::checkLevelUp},
        {"shop_no", true, &Checker::checkShop},
        {"town_no", true, &Checker::checkTown},
        {"stage_no", true, &Checker::checkStage},
        {"quest_no", true, &Checker::checkQuest},
        {"effect_no", true, &Checker::checkEffectRecord},
        {"credit", false, &Checker::checkCredit},
        {"setting", false, nullptr},
    };
    return table;
}

void Checker::checkKind(const std::string& stem, XMLElement* r)
{
    for (const Kind& kind : kinds()) {
        const std::string name = kind.name;
        // rfind with position 0 can match just at the start, so it tests whether the stem begins
        // with the prefix. Thus recipe_weapon_no1 is not taken for a weapon_no.
        if (kind.numbered ? stem.rfind(name, 0) != 0 : stem != name)
            continue;
        // The number is what follows the prefix: weapon_no1001 without its first 9 characters
        // gives 1001.
        const int no = kind.numbered ? std::atoi(stem.c_str() + name.size()) : 0;
        // References are looked up by file name while the root carries a number of its own, so the
        // two must agree. An absent number reads as 0 and is reported for files numbered from 1.
        if (kind.numbered && r->IntAttribute("no", 0) != no)
            fail(stem, "root number " + std::to_string(r->IntAttribute("no", 0)) + " does not match the file name");
        if (kind.check)
            (this->*kind.check)(stem, name, no, r);
        return;
    }
    // Reached when no row matched, so a misspelt file name is a fault and not a record that is
    // quietly left out.
    fail(stem, "is no master-data kind the game reads");
}

// Serves hero skills, enemy skills and special attacks alike. The script is required, and its
// effects are found at any nesting that checkPart allows.
void Checker::checkSkill(const std::string& stem, const std::string&, int, XMLElement* r)
{
    checkCommon(stem, r, false);
    XMLElement* script = r->FirstChildElement("script");
    if (!script) {
        fail(stem, "has no script");
        return;
    }
    checkPart(stem, script, 0);
}

void Checker::checkHero(const std::string& stem, const std::string&, int no, XMLElement* r)
{
    checkCommon(stem, r, true);
    XMLElement* hero = r->FirstChildElement("hero");
    XMLElement* ch = r->FirstChildElement("char");
    if (!hero || !ch) {
        fail(stem, "needs char and hero parts");
        return;
    }
    // Skill and special may be 0 for none. The level-up table, weapon, armor and both recipes
    // below must exist, so leaving out one of those elements is a fault.
    needRecord(stem, "hero_skill_no", attr(ch->FirstChildElement("skill"), "no"));
    needRecord(stem, "spattack_no", attr(hero->FirstChildElement("special"), "no"));
    needRecord(stem, "levelup_no", attr(hero->FirstChildElement("levelup"), "no"), false);
    needRecord(stem, "weapon_no", attr(hero->FirstChildElement("weapon"), "no"), false);
    needRecord(stem, "armor_no", attr(hero->FirstChildElement("armor"), "no"), false);
    needRecord(stem, "recipe_weapon_no", attr(hero->FirstChildElement("recipeWeapon"), "no"), false);
    needRecord(stem, "recipe_armor_no", attr(hero->FirstChildElement("recipeArmor"), "no"), false);
    const std::string base = "hero_no" + std::to_string(no);
    needSheet(stem, base);
    // Asks for two frames for each of four suffixes, hero_no1_d_seq0.png to hero_no1_u_seq1.png
    // for hero 1, so one missing frame is reported by its full name.
    for (const char* d : {"_d", "_l", "_r", "_u"}) {
        needFrame(stem, base + d + "_seq0.png");
        needFrame(stem, base + d + "_seq1.png");
    }
    needFrame(stem, base + "_face_normal.png");
}

// The enemy and char parts may be absent: without char the skill counts as 0 and passes, and
// without enemy the drops and effects are skipped. The pictures are demanded in either case.
void Checker::checkEnemy(const std::string& stem, const std::string&, int no, XMLElement* r)
{
    checkCommon(stem, r, true);
    XMLElement* enemy = r->FirstChildElement("enemy");
    XMLElement* ch = r->FirstChildElement("char");
    needRecord(stem, "enemy_skill_no", attr(ch ? ch->FirstChildElement("skill") : nullptr, "no"));
    if (enemy) {
        checkDrops(stem, enemy->FirstChildElement("item"));
        // Walks the whole enemy part, because effects may be nested anywhere below it and not just
        // in a script as for skills.
        checkPart(stem, enemy, 0);
    }
    const std::string base = "enemy_no" + std::to_string(no);
    needSheet(stem, base);
    needFrame(stem, base + "_d_seq0.png");
    needFrame(stem, base + "_d_seq1.png");
    needFrame(stem, base + "_face_normal.png");
    needFrame(stem, base + "_book.png");
}

void Checker::checkPeople(const std::string& stem, const std::string&, int no, XMLElement* r)
{
    checkCommon(stem, r, true);
    XMLElement* people = r->FirstChildElement("people");
    needRecord(stem, "shop_no", attr(people ? people->FirstChildElement("shop") : nullptr, "no"));
    // Goes through the children of people whatever their names, and looks at the three attributes
    // on each. One that is absent becomes an empty key and passes.
    for (XMLElement* c = people ? people->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        for (const char* a : {"greeting", "service", "goodby"})
            needKey(stem, c->Attribute(a) ? c->Attribute(a) : "");
    const std::string base = "people_no" + std::to_string(no);
    needSheet(stem, base);
    needFrame(stem, base + "_d_seq0.png");
    needFrame(stem, base + "_face_normal.png");
}

// Weapons, armour, consumables and materials; their pictures are frames of "<kind>_list".
void Checker::checkItem(const std::string& stem, const std::string& prefix, int no, XMLElement* r)
{
    checkCommon(stem, r, true);
    XMLElement* item = r->FirstChildElement("item");
    if (!item) {
        fail(stem, "has no item part");
        return;
    }
    // The effect may be absent or 0. Synthesis materials and quest hints may also be left out, but
    // once listed each must name a real record.
    checkEffect(stem, item->FirstChildElement("effect"));
    if (XMLElement* synthesis = r->FirstChildElement("synthesis"))
        for (XMLElement* m = synthesis->FirstChildElement("material"); m; m = m->NextSiblingElement("material"))
            needRecord(stem, "material_no", attr(m, "no"), false);
    if (XMLElement* material = r->FirstChildElement("material"))
        for (XMLElement* h = material->FirstChildElement("hint"); h; h = h->NextSiblingElement("hint"))
            needRecord(stem, "quest_no", attr(h, "no"), false);
    // Drops the three characters "_no" to get the sheet's name: weapon_no becomes weapon, and the
    // sheet is weapon_list. Weapon 1001 then needs the frame weapon_no1001.png.
    const std::string kind = prefix.substr(0, prefix.size() - 3);
    needSheet(stem, kind + "_list");
    needFrame(stem, prefix + std::to_string(no) + ".png");
}

void Checker::checkRecipe(const std::string& stem, const std::string& prefix, int, XMLElement* r)
{
    // The prefix decides what the steps are. One recipe therefore leads through weapons or through
    // armor, never both.
    const char* step = prefix == "recipe_weapon_no" ? "weapon_no" : "armor_no";
    XMLElement* recipe = r->FirstChildElement("recipe");
    int count = 0;
    // Counts the children whatever their element names, so each one is taken as a step and must
    // carry a valid number. A missing recipe part gives a count of 0 and is reported as too short.
    for (XMLElement* e = recipe ? recipe->FirstChildElement() : nullptr; e; e = e->NextSiblingElement(), ++count)
        needRecord(stem, step, attr(e, "no"), false);
    if (count < 2)
        fail(stem, "a recipe needs at least two steps (the first power-up must have a next step)");
}

void Checker::checkLevelUp(const std::string& stem, const std::string&, int, XMLElement* r)
{
    // Counts level1 and the sibling elements that follow it, by position and not by name. A table
    // that has no level1 counts as empty and fails.
    int count = 0;
    for (XMLElement* e = r->FirstChildElement("level1"); e; e = e->NextSiblingElement())
        ++count;
    if (count < 21)
        fail(stem, "a level-up table needs at least 21 entries (the prologue heroes are level 20)");
}

// A shop without an item part passes, since checkDrops accepts null; what it does list must exist.
void Checker::checkShop(const std::string& stem, const std::string&, int, XMLElement* r)
{
    checkCommon(stem, r, false);
    checkDrops(stem, r->FirstChildElement("item"));
}

void Checker::checkTown(const std::string& stem, const std::string&, int, XMLElement* r)
{
    checkCommon(stem, r, false);
    XMLElement* town = r->FirstChildElement("town");
    // Without a map element the number is 0, so the town is reported as needing map_no0.tmx.
    const int map = attr(town ? town->FirstChildElement("map") : nullptr, "no");
    if (!m_Maps.count("map_no" + std::to_string(map) + ".tmx"))
        fail(stem, "map_no" + std::to_string(map) + ".tmx is not among the maps");
    // Starts at the first people element and then takes the siblings after it whatever their
    // names, so each of those needs a valid person's number too.
    for (XMLElement* p = town ? town->FirstChildElement("people") : nullptr; p; p = p->NextSiblingElement())
        needRecord(stem, "people_no", attr(p, "no"), false);
}

void Checker::checkStage(const std::string& stem, const std::string&, int no, XMLElement* r)
{
    checkCommon(stem, r, false);
    XMLElement* normal = r->FirstChildElement("normal");
    for (XMLElement* q = normal ? normal->FirstChildElement("quest") : nullptr; q; q = q->NextSiblingElement("quest"))
        needRecord(stem, "quest_no", attr(q, "no"), false);
    // The stage's map follows from its own number and not from an element: stage 1 needs
    // map_stage_no1.tmx.
    if (!m_Maps.count("map_stage_no" + std::to_string(no) + ".tmx"))
        fail(stem, "its stage map is missing");
}

// Effects have no common part to check. Each step's text names what it shows: a sprite's text plus
// ".png" is a frame, with the sheet named after the effect's number, and a particle's text must be
// in the particle manifest. Other steps are passed over.
void Checker::checkEffectRecord(const std::string& stem, const std::string&, int no, XMLElement* r)
{
    XMLElement* effect = r->FirstChildElement("effect");
    for (XMLElement* c = effect ? effect->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) {
        const std::string name = c->Name();
        const std::string step = c->GetText() ? c->GetText() : "";
        if (name == "sprite") {
            needSheet(stem, "effect_no" + std::to_string(no));
            needFrame(stem, step + ".png");
        } else if (name == "particle" && !m_Particles.count(step)) {
            fail(stem, "particle " + step + " is not in the particle manifest");
        }
    }
}

void Checker::checkCredit(const std::string& stem, const std::string&, int, XMLElement* r)
{
    for (XMLElement* c = r->FirstChildElement("credit"); c; c = c->NextSiblingElement("credit")) {
        for (const char* child : {"face", "body"}) {
            XMLElement* el = c->FirstChildElement(child);
            if (el && el->Attribute("value"))
                needFrame(stem, el->Attribute("value"));
        }
        if (XMLElement* plist = c->FirstChildElement("plist"); plist && plist->Attribute("value"))
            needSheet(stem, plist->Attribute("value"));
        for (const char* child : {"company", "class", "name", "degree", "comment"}) {
            // The text inside these elements is itself a text key, so it must be in both
            // languages' tables. An element that is absent or empty is skipped.
            XMLElement* el = c->FirstChildElement(child);
            if (el && el->GetText())
                needKey(stem, el->GetText());
        }
    }
}

// Checks the story, the missions and the phases in turn. Story and missions may be absent, but a
// quest needs at least one phase, and each phase needs a map and an ordinary enemy.
void Checker::checkQuest(const std::string& stem, const std::string&, int, XMLElement* r)
{
    checkCommon(stem, r, false);
    XMLElement* quest = r->FirstChildElement("quest");
    if (!quest) {
        fail(stem, "has no quest part");
        return;
    }
    XMLElement* story = quest->FirstChildElement("story");
    for (XMLElement* m = story ? story->FirstChildElement("msg") : nullptr; m; m = m->NextSiblingElement("msg")) {
        needKey(stem, m->Attribute("value") ? m->Attribute("value") : "");
        const std::string kind = m->Attribute("char") ? m->Attribute("char") : "people";
        // An absent char counts as people and an absent no as 1, so a message with neither needs
        // people_no1. Kinds other than hero and enemy are looked up as people too.
        needRecord(stem,
                   kind == "hero"    ? "hero_no"
                   : kind == "enemy" ? "enemy_no"
                                     : "people_no",
                   m->IntAttribute("no", 1), false);
    }
    for (XMLElement* m = quest->FirstChildElement("mission"); m; m = m->NextSiblingElement("mission")) {
        const std::string target = m->Attribute("target") ? m->Attribute("target") : "";
        // A mission against enemies may give 0 and name no particular one, while a consumable or
        // material must be a real record. Other targets are not looked up.
        if (target == "enemy")
            needRecord(stem, "enemy_no", attr(m, "no"));
        else if (target == "consum")
            needRecord(stem, "consum_no", attr(m, "no"), false);
        else if (target == "material")
            needRecord(stem, "material_no", attr(m, "no"), false);
        for (XMLElement* w = m->FirstChildElement("reward"); w; w = w->NextSiblingElement("reward"))
            if (w->Attribute("type") && std::string(w->Attribute("type")) == "material")
                needRecord(stem, "material_no", attr(w, "no"), false);
    }
    int phases = 0;
    for (XMLElement* p = quest->FirstChildElement("phase"); p; p = p->NextSiblingElement("phase"), ++phases) {
        // Phases are counted from 1 in the messages, so the second phase element of quest_no1 is
        // reported as "quest_no1 phase 2".
        const std::string where = stem + " phase " + std::to_string(phases + 1);
        XMLElement* map = p->FirstChildElement("map");
        if (!m_Maps.count("map_no" + std::to_string(attr(map, "no")) + ".tmx"))
            fail(where, "map_no" + std::to_string(attr(map, "no")) + ".tmx is not among the maps");
        XMLElement* enemy = p->FirstChildElement("enemy");
        // The boss is optional, but one that is present needs a real enemy number and valid drops.
        if (XMLElement* boss = enemy ? enemy->FirstChildElement("boss") : nullptr) {
            needRecord(where, "enemy_no", attr(boss, "no"), false);
            checkDrops(where, boss->FirstChildElement("item"));
        }
        int normals = 0;
        for (XMLElement* n = enemy ? enemy->FirstChildElement("normal") : nullptr; n;
             n = n->NextSiblingElement("normal"), ++normals) {
            needRecord(where, "enemy_no", attr(n, "no"), false);
            checkDrops(where, n->FirstChildElement("item"));
        }
        if (normals == 0)
            fail(where, "has no ordinary enemies");
        checkDrops(where, p->FirstChildElement("item"));
        // A town element without a number means town 1, so the default is 1 here and not the 0
        // that attr would give.
        for (XMLElement* t = p->FirstChildElement("town"); t; t = t->NextSiblingElement("town"))
            needRecord(where, "town_no", t->IntAttribute("no", 1), false);
    }
    if (phases == 0)
        fail(stem, "has no phase");
}

// Opens the map files again, because load kept just their names. A file that cannot be parsed, has
// no map element or has another orientation gets one fault, and its layers are then skipped.
void Checker::checkMaps()
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(m_Content / "maps", ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".tmx")
            continue;
        const std::string name = it->path().filename().string();
        tinyxml2::XMLDocument doc;
        XMLElement* map =
            doc.LoadFile(it->path().c_str()) == tinyxml2::XML_SUCCESS ? doc.FirstChildElement("map") : nullptr;
        // The conditional turns an absent attribute into an empty string; building a std::string
        // from a null pointer would be undefined.
        if (!map || std::string(map->Attribute("orientation") ? map->Attribute("orientation") : "") != "orthogonal") {
            fail(name, "not an orthogonal tile map");
            continue;
        }
        bool layer = false;
        // One layer named "map" is enough, wherever it stands among the layers.
        for (XMLElement* l = map->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer"))
            layer = layer || (l->Attribute("name") && std::string(l->Attribute("name")) == "map");
        if (!layer)
            fail(name, "has no tile layer \"map\"");
    }
}

void Checker::checkSeed()
{
    std::ifstream in(m_Content / "server" / "seed.json");
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document seed;
    // IsObject has to hold before the lookups below, because rapidjson allows HasMember on objects
    // alone.
    if (!in || seed.Parse(ss.str().c_str()).HasParseError() || !seed.IsObject()) {
        fail("seed.json", "cannot be read as a JSON object");
        return;
    }
    // Gives null for a key that is absent or not an array, and the callers then skip that part of
    // the seed. The rentals are the exception: their absence is reported below.
    auto array = [&](const char* key) -> const rapidjson::Value* {
        return seed.HasMember(key) && seed[key].IsArray() ? &seed[key] : nullptr;
    };
    // An absent or non-integer value becomes 0. Where needRecord does not allow 0, a forgotten
    // heroId therefore shows up as hero_no0, which the content does not have.
    auto number = [](const rapidjson::Value& v, const char* key) {
        return v.IsObject() && v.HasMember(key) && v[key].IsInt() ? v[key].GetInt() : 0;
    };
    auto checkHero = [&](const std::string& where, const rapidjson::Value& h) {
        if (!h.IsObject()) {
            fail(where, "a hero is not an object");
            return;
        }
        needRecord(where, "hero_no", number(h, "heroId"), false);
        needRecord(where, "weapon_no", number(h, "weaponId"), false);
        needRecord(where, "armor_no", number(h, "armorId"), false);
    };
    if (const auto* a = array("ownHeroChoices"))
        for (const auto& v : a->GetArray())
            needRecord("seed ownHeroChoices", "hero_no", v.IsInt() ? v.GetInt() : 0, false);
    for (const char* key : {"heroes", "rentals"}) {
        if (const auto* a = array(key))
            for (const auto& v : a->GetArray())
                checkHero(std::string("seed ") + key, v);
    }
    // In these lists the hero sits inside the entry under "hero", unlike heroes and rentals, where
    // the entry is the hero itself.
    for (const char* key : {"friends", "helpers", "friendRequests"}) {
        if (const auto* a = array(key)) {
            for (const auto& v : a->GetArray())
                if (v.IsObject() && v.HasMember("hero"))
                    checkHero(std::string("seed ") + key, v["hero"]);
                else
                    fail(std::string("seed ") + key, "an entry without a hero");
        }
    }
    // Position matters: hero 81 must come first and hero 26 second. The size is tested before the
    // elements are read, so a short list is a fault and not an access past its end.
    if (const auto* rentals = array("rentals"); !rentals || rentals->Size() < 2 ||
                                                number((*rentals)[0], "heroId") != 81 ||
                                                number((*rentals)[1], "heroId") != 26)
        fail("seed rentals", "the tutorial tavern needs heroes 81 and 26 as the first two rentals");
    for (const char* key : {"materials", "consumables"}) {
        if (const auto* a = array(key)) {
            for (const auto& v : a->GetArray()) {
                needRecord(std::string("seed ") + key, key[0] == 'm' ? "material_no" : "consum_no", number(v, "itemId"),
                           false);
            }
        }
    }
    if (const auto* a = array("presents")) {
        for (const auto& v : a->GetArray()) {
            // A present may leave out either number, as 0 is allowed for both.
            needRecord("seed presents", "consum_no", number(v, "consumeId"));
            needRecord("seed presents", "material_no", number(v, "materialId"));
        }
    }
    if (const auto* a = array("shop")) {
        for (const auto& v : a->GetArray()) {
            const int no = number(v, "itemId");
            needRecord("seed shop", "consum_no", no, false);
            // The record may be missing, which needRecord has just reported. The null checks that
            // follow then leave buy empty, and the price comparison is skipped.
            XMLElement* r = root("consum_no" + std::to_string(no));
            XMLElement* item = r ? r->FirstChildElement("item") : nullptr;
            XMLElement* buy = item && item->FirstChildElement("price")
                                  ? item->FirstChildElement("price")->FirstChildElement("buy")
                                  : nullptr;
            const std::string kind =
                v.HasMember("priceKind") && v["priceKind"].IsString() ? v["priceKind"].GetString() : "";
            // The seed's price and currency must equal the master record's. A buy element without
            // a type counts as gold, so <buy>100</buy> needs the price 100 and the priceKind
            // "gold" in the seed; an absent priceKind is an empty string and does not match.
            if (buy && (buy->IntText(0) != number(v, "price") ||
                        kind != (buy->Attribute("type") ? buy->Attribute("type") : "gold")))
                fail("seed shop", "the price of consum_no" + std::to_string(no) + " differs from its master record");
        }
    }
    // An event's id is the number of a quest, so it is looked up among the quest records.
    if (const auto* a = array("events"))
        for (const auto& v : a->GetArray())
            needRecord("seed events", "quest_no", number(v, "eventId"), false);
}

void Checker::checkDocuments()
{
    for (auto& [stem, doc] : m_Docs)
        checkKind(stem, doc->FirstChildElement("root"));
    // The other checks start from references, so a record that nothing refers to could vanish
    // unnoticed. This list demands the fixed ones by name.
    for (const char* required : {"setting", "credit", "stage_no1", "quest_no1", "quest_no2", "quest_no3", "people_no1",
                                 "people_no2", "people_no3", "hero_no1", "hero_no2", "hero_no3", "hero_no4",
                                 "hero_no26", "hero_no49", "hero_no81", "material_no8", "material_no1004", "shop_no1"})
        if (!has(required))
            fail(required, "the game's start and tutorial need this record");
}

// The pictures the code names: each in some package, and in the sheet the code loads it from
// where the manifest names one.
void Checker::checkCodePictures()
{
    const char* manifest = "code-pictures.tsv";
    bool ok = false;
    for (const auto& cells : readTsv((m_Content / manifest).string(), ok)) {
        const std::string& name = cells[0];
        if (!m_Pictures.count(name))
            fail(manifest, "picture " + name + " that the code names is in no package");
        else if (cells.size() > 1 && cells[1] != "-" && !m_SheetFrames.count({cells[1], name}))
            fail(manifest, "picture " + name + " is not in the sheet " + cells[1] + " the code loads it from");
    }
    if (!ok)
        fail(manifest, "cannot read");
}

// Runs the checks one after another even when an earlier one found faults, so the messages of a
// single run cover all of them.
bool Checker::run()
{
    // The result is not used on purpose of the flow below: the verdict comes from m_Errors at the
    // end, and the checks work with whatever was loaded.
    load();
    checkDocuments();
    checkMaps();
    checkSeed();
    checkCodePictures();
    // These checks return their own number of faults, which has to be added here or they would not
    // affect the result.
    m_Errors += refuseBadContent(m_Content, m_PictureFiles);
    // Gets fail as a callback, so faults in the text keys are printed and counted like those found
    // in this class.
    checkTextKeys(m_Content / "textkeys.tsv", m_Docs, m_Texts,
                  [this](const std::string& where, const std::string& what) { fail(where, what); });
    if (m_Errors)
        std::fprintf(stderr, "contentcheck: %d fault(s) in the content\n", m_Errors);
    return m_Errors == 0;
}

} // namespace

// Returns 2 for a wrong call and 1 for faulty content or a stamp that cannot be written. The stamp
// comes last, so a run that finds faults does not write one.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentcheck <content dir> <stamp>\n");
        return 2;
    }
    Checker checker(argv[1]);
    if (!checker.run())
        return 1;
    static const char stamp[] = "content checked\n";
    // The size leaves out the string's closing null byte, so the file holds just the text line.
    if (!engine::FileUtils::writeFileAtomically(argv[2], stamp, sizeof stamp - 1)) {
        std::fprintf(stderr, "contentcheck: cannot write the stamp %s\n", argv[2]);
        return 1;
    }
    return 0;
}
