/*
 * Turns a record number into a file name, fetches that document's bytes, parses them and finds the
 * element a record parser asks for. Bytes come from the installed loader or else from a
 * password-protected archive located by the engine. A single parsed document is held at a time, so
 * elements must be used before the next load. The file also keeps the class-wide settings and
 * computes status values from character and equipment records.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcSingleEntry.h"
#include "Utility/kputil/KpLog.h"
#include "engine/FileUtils.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>

namespace velorinengine {

using namespace vlexml;

namespace {

VleManager* s_instance = nullptr;

// Settings: the archive password must equal the one the archives were made with, the texture key
// the one the protected sprite sheets were made with.
std::string& archivePassword()
{
    // Initialised on the first call, so the configured password is not fetched during static
    // initialisation.
    static std::string password = atcConfiguredPassword();
    return password;
}

constexpr std::array<uint32_t, 4> kDefaultTextureKey{0x5e1a7c93u, 0x0b4d82f1u, 0x9c36e05au, 0x71f2b8c4u};

std::array<uint32_t, 4>& textureKey()
{
    static std::array<uint32_t, 4> key = kDefaultTextureKey;
    return key;
}

// A master-data document is a few kilobytes; a hostile archive declaring more is refused.
constexpr size_t kDefaultMaxDocumentSize = 4u * 1024u * 1024u;
size_t s_maxDocumentSize = kDefaultMaxDocumentSize;

// numbered("hero_no", 12, ".vle") gives "hero_no12.vle". The empty name for numbers below 1 makes
// loadDocumentBytes fail before any lookup.
std::string numbered(const char* prefix, int no, const char* ext)
{
    if (no < 1)
        return std::string();
    return std::string(prefix) + std::to_string(no) + ext;
}

// Truncation toward zero that stays defined for values no int can hold (hostile growth values).
int truncToInt(float v)
{
    // NaN compares false with everything and would slip past both range checks to the cast.
    if (std::isnan(v))
        return 0;
    // As a float the int maximum rounds up to 2147483648, which no longer fits, so equality has to
    // be caught as well. Values in range simply lose their fraction: 72.5 gives 72 and -2.9 gives
    // -2.
    if (v >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

struct StatusParts {
    int basic = 0;
    float growth = 0.0f;
};

// Writes out only for a known kind; on false the caller's parts are unchanged.
bool charStatus(int kind, const SCharInfo* info, StatusParts* out)
{
    switch (kind) {
    case StatusHp: *out = {info->basicHp, info->growthHp}; return true;
    case StatusAtk: *out = {info->basicAtk, info->growthAtk}; return true;
    case StatusDef: *out = {info->basicDef, info->growthDef}; return true;
    default: return false;
    }
}

// Has no failure result: the default branch takes the defence values, so the kind must have passed
// charStatus first.
void itemStatus(int kind, const SItemInfo& item, int* basic, float* rate)
{
    switch (kind) {
    case StatusHp:
        *basic = item.basicHp;
        *rate = item.rateHp;
        break;
    case StatusAtk:
        *basic = item.basicAtk;
        *rate = item.rateAtk;
        break;
    default:
        *basic = item.basicDef;
        *rate = item.rateDef;
        break;
    }
}

} // namespace

VleManager* VleManager::getInstance()
{
    if (!s_instance)
        s_instance = new VleManager();
    return s_instance;
}

void VleManager::deleteInstance()
{
    // The held document and the installed loader go with the instance, so a custom loader must be
    // set again on the next one.
    delete s_instance;
    s_instance = nullptr;
}

// Constructor and destructor are defined here because the header only forward-declares
// XMLDocument, and unique_ptr needs the complete type to delete it.
VleManager::VleManager() = default;
VleManager::~VleManager() = default;

void VleManager::setArchivePassword(const std::string& password)
{
    archivePassword() = password;
}
const std::string& VleManager::getArchivePassword()
{
    return archivePassword();
}
void VleManager::setTextureKey(const std::array<uint32_t, 4>& key)
{
    textureKey() = key;
}
const std::array<uint32_t, 4>& VleManager::getTextureKey()
{
    return textureKey();
}
void VleManager::setMaxDocumentSize(size_t bytes)
{
    // Read at each archive load, so a change applies from the next document on.
    s_maxDocumentSize = bytes;
}
size_t VleManager::getMaxDocumentSize()
{
    return s_maxDocumentSize;
}
void VleManager::resetSettings()
{
    archivePassword() = atcConfiguredPassword();
    textureKey() = kDefaultTextureKey;
    s_maxDocumentSize = kDefaultMaxDocumentSize;
}

void VleManager::setDocumentLoader(DocumentLoader loader)
{
    m_Loader = std::move(loader);
}

std::string VleManager::getFileNameSetting()
{
    return "setting.vle";
}
std::string VleManager::getFileNameCredit()
{
    return "credit.vle";
}
std::string VleManager::getFileNameStage(int no)
{
    return numbered("stage_no", no, ".vle");
}
std::string VleManager::getFileNameQuest(int no)
{
    return numbered("quest_no", no, ".vle");
}
std::string VleManager::getFileNameHero(int no)
{
    return numbered("hero_no", no, ".vle");
}
std::string VleManager::getFileNameLevelUp(int no)
{
    return numbered("levelup_no", no, ".vle");
}
std::string VleManager::getFileNameRecipeWeapon(int no)
{
    return numbered("recipe_weapon_no", no, ".vle");
}
std::string VleManager::getFileNameRecipeArmor(int no)
{
    return numbered("recipe_armor_no", no, ".vle");
}
std::string VleManager::getFileNameEnemy(int no)
{
    return numbered("enemy_no", no, ".vle");
}
std::string VleManager::getFileNamePeople(int no)
{
    return numbered("people_no", no, ".vle");
}
std::string VleManager::getFileNameWeapon(int no)
{
    return numbered("weapon_no", no, ".vle");
}
std::string VleManager::getFileNameArmor(int no)
{
    return numbered("armor_no", no, ".vle");
}
std::string VleManager::getFileNameConsum(int no)
{
    return numbered("consum_no", no, ".vle");
}
std::string VleManager::getFileNameMaterial(int no)
{
    return numbered("material_no", no, ".vle");
}
std::string VleManager::getFileNameEffect(int no)
{
    return numbered("effect_no", no, ".vle");
}
std::string VleManager::getFileNameHeroSkill(int no)
{
    return numbered("hero_skill_no", no, ".vle");
}
std::string VleManager::getFileNameEnemySkill(int no)
{
    return numbered("enemy_skill_no", no, ".vle");
}
std::string VleManager::getFileNameSpAtk(int no)
{
    return numbered("spattack_no", no, ".vle");
}
std::string VleManager::getFileNameShop(int no)
{
    return numbered("shop_no", no, ".vle");
}
std::string VleManager::getFileNameTown(int no)
{
    return numbered("town_no", no, ".vle");
}
// Maps and stage maps are numbered separately: 3 gives "map_no3.tmx" here and "map_stage_no3.tmx"
// below.
std::string VleManager::getFileNameMap(int no)
{
    return numbered("map_no", no, ".tmx");
}
std::string VleManager::getFileNameStageMap(int no)
{
    return numbered("map_stage_no", no, ".tmx");
}

// An installed loader replaces the whole archive path, so neither the password nor the size limit
// applies to its bytes. On the archive path xml is written only on success.
bool VleManager::loadDocumentBytes(const std::string& fileName, std::vector<uint8_t>& xml)
{
    if (fileName.empty())
        return false;
    if (m_Loader)
        return m_Loader(fileName, xml);
    const std::string path = engine::FileUtils::shared().fullPathForFilename(fileName);
    AtcEntryResult entry = atcReadSingleEntryFile(path, archivePassword(), s_maxDocumentSize);
    if (entry.code != 0)
        return false;
    xml = std::move(entry.bytes);
    return true;
}

tinyxml2::XMLDocument* VleManager::getXmlDoc(const std::string& fileName)
{
    std::vector<uint8_t> xml;
    if (!loadDocumentBytes(fileName, xml))
        return nullptr; // the document held so far stays
    // From here elements of the previous document are invalid, even if parsing the new one fails.
    m_Doc.reset();
    // The arguments turn on entity decoding and keep white space in texts as written.
    auto doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    // An empty vector may have a null data pointer. The empty text is then rejected by Parse, and
    // the caller gets null.
    const char* text = xml.empty() ? "" : reinterpret_cast<const char*>(xml.data());
    if (doc->Parse(text, xml.size()) != tinyxml2::XML_SUCCESS) {
        KPLOG("XML read error!! FileName=%s", fileName.c_str());
        return nullptr;
    }
    m_Doc = std::move(doc);
    return m_Doc.get();
}

tinyxml2::XMLElement* VleManager::getXmlElement(tinyxml2::XMLDocument* doc, const char* tag, int no)
{
    if (!doc || !tag)
        return nullptr;
    tinyxml2::XMLElement* root = doc->FirstChildElement("root");
    if (!root)
        return nullptr;
    tinyxml2::XMLElement* el = root->FirstChildElement(tag);
    // Guards against a document stored under the wrong name: asking for 5 when the root says 7
    // gives null. With no below 1 the check is skipped.
    if (el && no >= 1 && attrInt(root, "no", 0) != no)
        return nullptr;
    return el;
}

// Basic 50 with growth 7.5 at level 3 is 50 + 22.5 = 72.5, returned as 72.
int VleManager::getMax(int kind, const SEnemyInfo* enemy, int level)
{
    StatusParts parts;
    if (!enemy || level < 1 || !charStatus(kind, enemy, &parts))
        return 0;
    const float v = static_cast<float>(parts.basic) + static_cast<float>(level) * parts.growth;
    const int result = truncToInt(v);
    // HP never drops below 1 for valid arguments, so an HP result of 0 means the arguments were
    // refused. Attack and defence may be 0 or negative.
    return kind == StatusHp && result < 1 ? 1 : result;
}

// Fetches both items through this class's own parsers on each call, not through VleIF's cache, so
// it costs more than the enemy form and is best not repeated needlessly.
int VleManager::getMax(int kind, const SHeroInfo* hero, int level, int weaponNo, int armorNo)
{
    StatusParts parts;
    if (!hero || level < 1 || weaponNo < 1 || armorNo < 1 || !charStatus(kind, hero, &parts))
        return 0;
    // Fresh records have rates of 0, so if either item can't be read the product is 0, which HP
    // then raises to 1.
    SWeaponInfo weapon;
    SArmorInfo armor;
    getDataWeapon(weaponNo, &weapon);
    getDataArmor(armorNo, &armor);
    int weaponBasic = 0, armorBasic = 0;
    float weaponRate = 0.0f, armorRate = 0.0f;
    itemStatus(kind, weapon, &weaponBasic, &weaponRate);
    itemStatus(kind, armor, &armorBasic, &armorRate);
    // Flat bonuses are added before the rates multiply. Basic 100, growth 2 and level 10 give 120;
    // weapon 20 and armor 10 make 150; rates 1.5 and 1 give 225.
    float v = static_cast<float>(parts.basic) + static_cast<float>(level) * parts.growth;
    v = v + static_cast<float>(weaponBasic);
    v = v + static_cast<float>(armorBasic);
    v = v * weaponRate;
    v = v * armorRate;
    const int result = truncToInt(v);
    return kind == StatusHp && result < 1 ? 1 : result;
}

} // namespace velorinengine
