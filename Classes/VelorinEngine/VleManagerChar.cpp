/*
 * Fills the hero, enemy and person records from their XML documents. Each record parser fetches
 * its document once, hands the "common" and "char" elements for its number to the shared getDataCm
 * and getDataChar, and then reads the element that belongs to its own kind. Values go straight
 * into the caller's struct, with a fallback named at most reads. The parsers return nothing, so a
 * caller can't tell a missing element from one that spells out the fallbacks. Lists are appended
 * to without being cleared first, so a struct that is filled twice holds its entries twice.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include <tinyxml2.h>

// Common parts and the character records (heroes, enemies, persons). Each record parser reads its
// document once and fills every part from it.
namespace velorinengine {

using namespace vlexml;

namespace {

// Works for a struct that readCommon accepts and that has a unit member able to take the result of
// tagText.
template <typename Cm>
void readCommonWithUnit(int no, XMLElement* el, Cm* cm)
{
    readCommon(no, el, cm);
    // The null test comes after readCommon, which therefore receives both pointers unchecked.
    // Without an element, unit keeps the value it already had.
    if (cm && el)
        cm->unit = tagText(el, "unit");
}

} // namespace

// The overload is chosen at compile time from the type of the record pointer. Characters and items
// also get a unit; skills and towns stop at readCommon.
void VleManager::getDataCm(int no, XMLElement* el, SCharCm* cm)
{
    readCommonWithUnit(no, el, cm);
}
void VleManager::getDataCm(int no, XMLElement* el, SItemCm* cm)
{
    readCommonWithUnit(no, el, cm);
}
void VleManager::getDataCm(int no, XMLElement* el, SSkillCm* cm)
{
    readCommon(no, el, cm);
}
void VleManager::getDataCm(int no, XMLElement* el, STownCm* cm)
{
    readCommon(no, el, cm);
}

// Shared by the hero, enemy and person parsers. Only info is checked: el may be null when the
// document has no "char" element, so the reads below depend on the vlexml helpers coping with that
// and giving the fallback.
void VleManager::getDataChar(XMLElement* el, SCharInfo* info)
{
    if (!info)
        return;
    info->rare = attrInt(el, "rare", 1);
    info->level = childAttrInt(el, "level", "value", 1);
    XMLElement* basic = child(el, "basic");
    info->basicHp = childAttrInt(basic, "hp", "value", 0);
    info->basicAtk = childAttrInt(basic, "atk", "value", 0);
    info->basicDef = childAttrInt(basic, "def", "value", 0);
    XMLElement* growth = child(el, "growth");
    info->growthHp = childAttrFloat(growth, "hp", "value", 0.0f);
    info->growthAtk = childAttrFloat(growth, "atk", "value", 0.0f);
    info->growthDef = childAttrFloat(growth, "def", "value", 0.0f);
    XMLElement* limit = child(el, "limit");
    // A limit that is left out is stored as 9999, while basic and growth values that are left out
    // are stored as 0.
    info->limitHp = childAttrInt(limit, "hp", "value", 9999);
    info->limitAtk = childAttrInt(limit, "atk", "value", 9999);
    info->limitDef = childAttrInt(limit, "def", "value", 9999);
    info->skillNo = childAttrInt(el, "skill", "no", 0);
    XMLElement* collision = child(el, "collision");
    info->collisionRate = attrFloat(collision, "rate", 1.0f);
    info->collisionOffsetX = attrInt(collision, "offsetX", 0);
    info->collisionOffsetY = attrInt(collision, "offsetY", 0);
    info->criticalRate = childAttrFloat(el, "critical", "rate", 5.0f);
}

void VleManager::getDataHero(int no, SHeroInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameHero(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataChar(getXmlElement(doc, "char", no), info);
    XMLElement* el = getXmlElement(doc, "hero", no);
    // Without this return the fallbacks below would be written, and a missing "hero" element would
    // give class 1 and an attack width of 100 instead of untouched fields.
    if (!el)
        return; // every hero field stays 0
    info->classNo = childAttrInt(el, "class", "no", 1);
    info->typeNo = childAttrInt(el, "type", "no", 1);
    info->specialNo = childAttrInt(el, "special", "no", 0);
    info->levelUpNo = childAttrInt(el, "levelup", "no", 0);
    info->weaponNo = childAttrInt(el, "weapon", "no", 0);
    info->armorNo = childAttrInt(el, "armor", "no", 0);
    info->recipeWeaponNo = childAttrInt(el, "recipeWeapon", "no", 0);
    info->recipeArmorNo = childAttrInt(el, "recipeArmor", "no", 0);
    // A "hero" element with no "attack" child still gets a 100 by 100 size with offsets 0 and 50.
    XMLElement* attack = child(el, "attack");
    info->attackWidth = attrInt(attack, "width", 100);
    info->attackHeight = attrInt(attack, "height", 100);
    info->attackOffsetX = attrInt(attack, "offsetX", 0);
    info->attackOffsetY = attrInt(attack, "offsetY", 50);
}

// Reads both an enemy's own movement and the one nested in a reaction.
void VleManager::getDataAction(XMLElement* el, SEnemyAction* action)
{
    if (!el || !action)
        return; // a missing movement is all 0, speed too
    // A word that is not in the table is stored as 0, without any error.
    action->pattern = getActionPatternString2Enum(attrText(el, "pattern"));
    action->startRandom = attrBool(el, "startRandom", false);
    action->rangeX = attrFloat(el, "rangeX", 0.0f);
    action->move = attrFloat(el, "move", 0.0f);
    action->wait = attrFloat(el, "wait", 0.0f);
    action->speed = attrFloat(el, "speed", 1.0f);
}

void VleManager::getDataReaction(XMLElement* el, SEnemyReaction* reaction)
{
    if (!el || !reaction)
        return;
    reaction->pattern = getReactionPatternString2Enum(attrText(el, "pattern"));
    reaction->trigger = getReactionTriggerString2Enum(attrText(el, "trigger"));
    reaction->value = attrFloat(el, "value", 0.0f);
    reaction->rate = attrFloat(el, "rate", 0.0f);
    // Kept as plain text, whereas pattern and trigger are turned into numbers.
    reaction->after = attrText(el, "after");
    getDataEffect(child(el, "effect"), &reaction->effect);
    getDataAction(child(el, "action"), &reaction->action);
}

void VleManager::getDataEnemy(int no, SEnemyInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameEnemy(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataChar(getXmlElement(doc, "char", no), info);
    XMLElement* el = getXmlElement(doc, "enemy", no);
    // There is no early return for a missing "enemy" element as there is for heroes, so the reads
    // go on with null and the fallbacks are stored.
    info->cost = childAttrInt(el, "cost", "value", 0);
    info->exp = childAttrInt(el, "exp", "value", 0);
    info->gold = childAttrInt(el, "gold", "value", 0);
    XMLElement* category = child(el, "category");
    // Three cases: no element gives 0, an element without "no" gives 1, and otherwise the
    // attribute counts.
    info->category = category ? attrInt(category, "no", 1) : 0;
    getDataAction(child(el, "action"), &info->action);
    // Two layouts are accepted. A "reaction" with a pattern is itself the single reaction; one
    // without is a wrapper, and each "reaction" inside it becomes an entry, so a wrapper around
    // three adds three.
    if (XMLElement* reaction = child(el, "reaction")) {
        if (!attrText(reaction, "pattern").empty()) {
            // The entry is added first and then filled in place. The pointer to it is used only
            // until the next entry is added, because growing the list may move the entries.
            info->reactions.emplace_back();
            getDataReaction(reaction, &info->reactions.back());
        } else {
            for (XMLElement* r = reaction->FirstChildElement("reaction"); r; r = r->NextSiblingElement("reaction")) {
                info->reactions.emplace_back();
                getDataReaction(r, &info->reactions.back());
            }
        }
    }
    getDataItemRate(child(el, "item"), &info->drops);
}

void VleManager::getDataPeopleMsg(XMLElement* el, SPeopleMsg* msg)
{
    if (!msg)
        return;
    msg->greeting = attrText(el, "greeting");
    msg->service = attrText(el, "service");
    msg->goodby = attrText(el, "goodby");
}

void VleManager::getDataPeople(int no, SPeopleInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNamePeople(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataChar(getXmlElement(doc, "char", no), info);
    XMLElement* el = getXmlElement(doc, "people", no);
    // The "shop" element gives both the shop number and the shop's messages; "church" and "inn"
    // give messages only.
    info->shopNo = childAttrInt(el, "shop", "no", 0);
    getDataPeopleMsg(child(el, "shop"), &info->shop);
    getDataPeopleMsg(child(el, "church"), &info->church);
    getDataPeopleMsg(child(el, "inn"), &info->inn);
}

} // namespace velorinengine
