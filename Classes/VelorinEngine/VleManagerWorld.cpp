/*
 * Fills the records for game-wide settings, places, tables and credits, largely as flat lists of
 * numbers. Each parser fetches its own document and depends on no other having run, so they can be
 * called in any order. Single values get a fallback when they are missing, while a missing list
 * just adds no entries. Credits are the exception to lookup by number: they are found by position
 * under "root", and getDataCreditCount tells how many positions there are.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include <tinyxml2.h>

// Settings, stages, level-up tables, recipes, shops, towns and the staff credits.
namespace velorinengine {

using namespace vlexml;

namespace {

// A credit text: one space when its element is missing, empty when it has no text.
std::string creditText(XMLElement* entry, const char* name)
{
    XMLElement* el = child(entry, name);
    return el ? ownText(el) : std::string(" ");
}

// Follows the same rule as creditText for values kept in an attribute: one space stands for a
// missing element only.
std::string creditValue(XMLElement* entry, const char* name)
{
    XMLElement* el = child(entry, name);
    return el ? attrText(el, "value") : std::string(" ");
}

// The tag selects which children are listed, so weapon and armour recipes share this code although
// their entries have different names.
void readRecipe(tinyxml2::XMLDocument* doc, int no, const char* tag, SRecipeLevelInfo* info)
{
    XMLElement* recipe = VleManager::getXmlElement(doc, "recipe", no);
    if (!recipe)
        return;
    for (XMLElement* e = recipe->FirstChildElement(tag); e; e = e->NextSiblingElement(tag))
        info->items.push_back(attrInt(e, "no", 0));
}

} // namespace

void VleManager::getDataSetting(SSettingInfo* info)
{
    if (!info)
        return;
    // The settings have no record number of their own, so 0 is passed where other parsers pass
    // theirs.
    XMLElement* el = getXmlElement(getXmlDoc(getFileNameSetting()), "setting", 0);
    XMLElement* charge = child(el, "charge");
    info->chargeExStockHero = attrInt(charge, "exStockHero", 100);
    info->chargeExStockMaterial = attrInt(charge, "exStockMaterial", 100);
    info->chargeRecoverStamina = attrInt(charge, "recoverStamina", 100);
    info->chargeRevivalHero = attrInt(charge, "revivalHero", 100);
    XMLElement* gold = child(el, "gold");
    info->goldExchangeOneCharge = attrInt(gold, "exchangeOneCharge", 100);
    info->goldRecoverStamina = attrInt(gold, "recoverStamina", 1000);
    XMLElement* character = child(el, "character");
    info->heroMaxNo = attrInt(character, "heroMaxNo", 105);
    info->enemyMaxNo = attrInt(character, "enemyMaxNo", 179);
    info->bossMaxNo = attrInt(character, "bossMaxNo", 103);
    // The fallback of 1000 is for an element without a value. With no "heroSellBase" elements at
    // all the list stays empty.
    if (character)
        for (XMLElement* b = character->FirstChildElement("heroSellBase"); b; b = b->NextSiblingElement("heroSellBase"))
            info->heroSellBase.push_back(attrInt(b, "value", 1000));
    info->naviComment = childAttrInt(el, "sns", "naviComment", 10);
    XMLElement* quest = child(el, "quest");
    info->spDistance = attrFloat(quest, "spDistance", 0.0f);
    info->addSpDistance = attrFloat(quest, "addSpDistance", 0.0f);
    info->addSpDamage = attrFloat(quest, "addSpDamage", 0.0f);
    info->addSpAttack = attrFloat(quest, "addSpAttack", 0.0f);
    info->addSpTreasure = attrFloat(quest, "addSpTreasure", 0.0f);
    // Only the first row is looked up by name; the rest are taken as siblings whatever they are
    // called. The position is thus the level minus one: level 1 is at index 0 and level 2 at index
    // 1. The rows must be in order, with nothing else after them in the same parent.
    for (XMLElement* row = child(child(el, "user"), "level1"); row; row = row->NextSiblingElement())
        info->users.push_back({attrInt(row, "value", 0), attrInt(row, "stamina", 12), attrInt(row, "friend", 20)});
}

void VleManager::getDataStage(int no, SStageInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameStage(no));
    readCommon(no, getXmlElement(doc, "common", no), info);
    // Quest numbers are kept in document order, and a stage without a "normal" element ends up
    // with no quests added.
    if (XMLElement* normal = getXmlElement(doc, "normal", no))
        for (XMLElement* q = normal->FirstChildElement("quest"); q; q = q->NextSiblingElement("quest"))
            info->quests.push_back(attrInt(q, "no", 0));
}

void VleManager::getDataLevelUp(int no, SLevelUpInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameLevelUp(no));
    // The same walk as for the user levels: values[0] comes from "level1" and values[4] from the
    // fifth element, since later names are not checked.
    for (XMLElement* e = getXmlElement(doc, "level1", no); e; e = e->NextSiblingElement())
        info->values.push_back(attrInt(e, "value", 0));
}

void VleManager::getDataRecipeWeapon(int no, SRecipeLevelInfo* info)
{
    if (info)
        readRecipe(getXmlDoc(getFileNameRecipeWeapon(no)), no, "weapon", info);
}

void VleManager::getDataRecipeArmor(int no, SRecipeLevelInfo* info)
{
    if (info)
        readRecipe(getXmlDoc(getFileNameRecipeArmor(no)), no, "armor", info);
}

void VleManager::getDataShop(int no, SShopInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameShop(no));
    readCommon(no, getXmlElement(doc, "common", no), info);
    // The goods of a shop have the same form as a drop list, so they end up split into consumables
    // and materials, each with a rate.
    getDataItemRate(getXmlElement(doc, "item", no), &info->items);
}

void VleManager::getDataTown(int no, STownInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameTown(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    XMLElement* el = getXmlElement(doc, "town", no);
    info->mapNo = childAttrInt(el, "map", "no", 0);
    info->bgmNo = childAttrInt(el, "bgm", "no", 0);
    // Begins at the first "people" element and then takes every later sibling, so "map" and "bgm"
    // belong in front of it; placed after it, they would be added as people.
    for (XMLElement* p = child(el, "people"); p; p = p->NextSiblingElement()) {
        info->people.push_back({attrInt(p, "no", 0), attrInt(p, "posX", 0), attrInt(p, "posY", 0),
                                getPeopleRoleString2Enum(attrText(p, "role"))});
    }
}

// Gives 0 when the document or its root is missing.
int VleManager::getDataCreditCount()
{
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameCredit());
    XMLElement* root = doc ? doc->FirstChildElement("root") : nullptr;
    int count = 0;
    // Counts only elements named "credit", the same ones getDataCredit steps through, so the
    // numbers 1 up to this count each reach a different entry.
    for (XMLElement* c = child(root, "credit"); c; c = c->NextSiblingElement("credit"))
        ++count;
    return count;
}

void VleManager::getDataCredit(int no, SCreditInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameCredit());
    XMLElement* root = doc ? doc->FirstChildElement("root") : nullptr;
    XMLElement* entry = child(root, "credit");
    // With no entries at all the record is left as it was, without the single spaces.
    if (!entry)
        return;
    // Entry n counts from 1; past the end the last entry stands.
    for (int i = 1; i < no; ++i) {
        // With three entries, asking for number 5 stops at the third. A number of 1 or less never
        // enters the loop and gives the first.
        XMLElement* next = entry->NextSiblingElement("credit");
        if (!next)
            break;
        entry = next;
    }
    info->company = creditText(entry, "company");
    info->className = creditText(entry, "class");
    info->name = creditText(entry, "name");
    info->degree = creditText(entry, "degree");
    // These three come from a "value" attribute, while the other texts are the content of their
    // elements.
    info->plist = creditValue(entry, "plist");
    info->face = creditValue(entry, "face");
    info->body = creditValue(entry, "body");
    info->comment = creditText(entry, "comment");
    // Only the presence of the element counts; its content is not looked at.
    info->space = child(entry, "space") != nullptr;
}

} // namespace velorinengine
