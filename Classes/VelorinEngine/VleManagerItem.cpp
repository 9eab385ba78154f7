/*
 * Fills the records of weapons, armour, consumables and materials, and holds the part readers that
 * other parsers use too. Weapons and armour share one path that also reads a synthesis cost;
 * consumables and materials read the same "common" and "item" elements and then add their own. The
 * effect and drop list readers also serve characters, quests, skills and shops, so a changed
 * fallback there reaches well beyond items. Lists are appended to, so a record should start out
 * empty.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include <tinyxml2.h>

// Item records and the parts they share: effect placements, drop lists and synthesis costs.
namespace velorinengine {

using namespace vlexml;

namespace {

// A missing price sets the kind to 0, which differs from a price without a type, where the kind is
// MoneyGold.
void readItemPrice(XMLElement* price, SItemInfo* info)
{
    if (!price) {
        info->priceKind = 0;
        info->buyPrice = 0;
        info->sellPrice = 0;
        return;
    }
    XMLElement* buy = child(price, "buy");
    // The presence of the attribute decides, not the outcome of the lookup: "charge" gives 3, no
    // type gives gold, and an unlisted word stays 0 instead of turning into gold.
    info->priceKind = hasAttr(buy, "type") ? VleManager::getMoneyKindString2Enum(attrText(buy, "type")) : MoneyGold;
    info->buyPrice = tagInt(price, "buy", 0);
    info->sellPrice = tagInt(price, "sell", 0);
}

// The callers must have checked info, because the address of its synthesis member is taken here.
// Equipment has to convert to the pointer types that getDataCm and getDataItem expect. The reader
// is passed in for getXmlDoc; the other calls are static.
template <typename Equipment>
void readEquipment(VleManager* reader, const std::string& fileName, int no, Equipment* info)
{
    tinyxml2::XMLDocument* doc = reader->getXmlDoc(fileName);
    VleManager::getDataCm(no, VleManager::getXmlElement(doc, "common", no), info);
    VleManager::getDataItem(VleManager::getXmlElement(doc, "item", no), info);
    VleManager::getDataSynthesis(VleManager::getXmlElement(doc, "synthesis", no), &info->synthesis);
}

} // namespace

// Reads the placement of an effect inside another record. The overload that takes a number reads
// an effect document instead.
void VleManager::getDataEffect(XMLElement* el, SEffectSetting* effect)
{
    if (!el || !effect)
        return; // all 0
    effect->no = attrInt(el, "no", 0);
    effect->offsetX = attrInt(el, "offsetX", 0);
    effect->offsetY = attrInt(el, "offsetY", 0);
    effect->repeat = attrInt(el, "repeat", 0);
    effect->interval = attrFloat(el, "interval", 0.0f);
    effect->duration = attrFloat(el, "duration", 0.0f);
    effect->vectorX = attrFloat(el, "vectorX", 0.0f);
    effect->vectorY = attrFloat(el, "vectorY", 0.0f);
    effect->angle = attrFloat(el, "angle", 0.0f);
    effect->front = attrBool(el, "front", false);
}

// The two kinds may be mixed in any order, and each list keeps the document order of its own kind:
// consum 3, material 7, consum 4 gives consums 3 and 4 and materials 7. Elements with other names
// are passed over.
void VleManager::getDataItemRate(XMLElement* el, SItemRate* rate)
{
    if (!el || !rate)
        return;
    for (XMLElement* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
        std::vector<SItemDrop>* list = nullptr;
        if (nameIs(c, "consum"))
            list = &rate->consums;
        else if (nameIs(c, "material"))
            list = &rate->materials;
        else
            continue;
        // An entry without "no" is still added, with number 0. The braces fill the members by
        // position, so the order of number and rate matters.
        list->push_back({attrInt(c, "no", 0), attrFloat(c, "rate", 0.0f)});
    }
}

// A null el is not turned away, so a record without an "item" element is meant to end up with the
// fallbacks: 1 for rare, 0 for the basic values and 1.0 for the rates.
void VleManager::getDataItem(XMLElement* el, SItemInfo* info)
{
    if (!info)
        return;
    info->rare = attrInt(el, "rare", 1);
    info->collisionRate = childAttrFloat(el, "collision", "rate", 1.0f);
    XMLElement* se = child(el, "se");
    XMLElement* use = child(se, "use");
    XMLElement* drop = child(se, "drop");
    // The waits are written as whole numbers and read as such.
    info->useSeNo = attrInt(use, "no", 0);
    info->useSeWait = static_cast<float>(attrInt(use, "wait", 0));
    info->dropSeNo = attrInt(drop, "no", 0);
    info->dropSeWait = static_cast<float>(attrInt(drop, "wait", 0));
    getDataEffect(child(el, "effect"), &info->effect);
    XMLElement* basic = child(el, "basic");
    info->basicHp = childAttrInt(basic, "hp", "value", 0);
    info->basicAtk = childAttrInt(basic, "atk", "value", 0);
    info->basicDef = childAttrInt(basic, "def", "value", 0);
    info->basicSpg = childAttrInt(basic, "spg", "value", 0);
    info->basicExp = childAttrInt(basic, "exp", "value", 0);
    info->basicGold = childAttrInt(basic, "gold", "value", 0);
    info->basicCoin = childAttrInt(basic, "coin", "value", 0);
    XMLElement* rate = child(el, "rate");
    info->rateHp = childAttrFloat(rate, "hp", "value", 1.0f);
    info->rateAtk = childAttrFloat(rate, "atk", "value", 1.0f);
    info->rateDef = childAttrFloat(rate, "def", "value", 1.0f);
    info->rateSpg = childAttrFloat(rate, "spg", "value", 1.0f);
    info->rateExp = childAttrFloat(rate, "exp", "value", 1.0f);
    info->rateGold = childAttrFloat(rate, "gold", "value", 1.0f);
    info->rateCoin = childAttrFloat(rate, "coin", "value", 1.0f);
    // Called even when there is no price, because readItemPrice then writes the zeros itself.
    readItemPrice(child(el, "price"), info);
}

void VleManager::getDataSynthesis(XMLElement* el, SSynthesisInfo* info)
{
    if (!el || !info)
        return;
    info->gold = attrInt(el, "gold", 0);
    // Each "material" element makes its own entry; amounts for a repeated number are not added
    // together.
    for (XMLElement* m = el->FirstChildElement("material"); m; m = m->NextSiblingElement("material"))
        info->materials.push_back({attrInt(m, "no", 0), attrInt(m, "num", 0)});
}

void VleManager::getDataWeapon(int no, SWeaponInfo* info)
{
    if (info)
        readEquipment(this, getFileNameWeapon(no), no, info);
}

void VleManager::getDataArmor(int no, SArmorInfo* info)
{
    if (info)
        readEquipment(this, getFileNameArmor(no), no, info);
}

void VleManager::getDataConsum(int no, SConsumInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameConsum(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataItem(getXmlElement(doc, "item", no), info);
    XMLElement* el = getXmlElement(doc, "consum", no);
    // As with prices, the fallback stands only for an absent attribute. An unlisted type or action
    // word is stored as 0.
    info->itemType = hasAttr(el, "type") ? getConsumItemTypeString2Enum(attrText(el, "type")) : ConsumDrop;
    info->action = hasAttr(el, "action") ? getConsumItemActionString2Enum(attrText(el, "action")) : ConsumActionNone;
    info->priority = attrInt(el, "priority", 0);
}

void VleManager::getDataMaterial(int no, SMaterialInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameMaterial(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataItem(getXmlElement(doc, "item", no), info);
    XMLElement* el = getXmlElement(doc, "material", no);
    info->materialType = getMaterialTypeString2Enum(attrText(el, "type"));
    // The check is needed because FirstChildElement is called on el itself, whereas the lines
    // above only pass el to helpers.
    if (el) {
        for (XMLElement* h = el->FirstChildElement("hint"); h; h = h->NextSiblingElement("hint")) {
            const int32_t hint = attrInt(h, "no", 0);
            // Only positive numbers count as hints, so a hint element without a number is dropped.
            if (hint > 0)
                info->hints.push_back(hint);
        }
    }
    // Makes sure that a material has at least one hint: hints numbered 0 and -2 are both dropped,
    // and the list becomes just 1.
    if (info->hints.empty())
        info->hints.push_back(1);
}

} // namespace velorinengine
