/*
 * Answers questions about prices, recipes and equipment by walking XML documents that are loaded
 * on first use and kept. Each query builds a relative path from a number, gets the document
 * through doc(), and follows child elements down to an attribute or text. The helpers pass null
 * along, so a missing document, element or attribute ends as 0 or an empty list without a check at
 * each step. The settings are parsed once into a struct of their own, and the hero sale price
 * combines them with the hero's document. Even plain queries can change the caches, which is why
 * none of them is const.
 */
#include "gameserver/ServerMaster.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdint>

namespace gameserver {

// Keeps the XML library out of the header, which only declares the type. A Doc whose ok is false
// records a load that failed.
struct ServerMaster::Doc {
    tinyxml2::XMLDocument xml;
    bool ok = false;
};

namespace {

int intAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element != nullptr ? element->IntAttribute(name, 0) : 0;
}

// Passes null through, so calls can be nested along a path and only the final result needs a look.
const tinyxml2::XMLElement* child(const tinyxml2::XMLElement* element, const char* name)
{
    return element != nullptr ? element->FirstChildElement(name) : nullptr;
}

} // namespace

ServerMaster::ServerMaster(std::string folder) : m_Folder(std::move(folder)) {}
// The destructor and the moves are defaulted here, where Doc is complete; the map's unique_ptr
// members could not delete it where it is only declared.
ServerMaster::~ServerMaster() = default;
ServerMaster::ServerMaster(ServerMaster&&) noexcept = default;
ServerMaster& ServerMaster::operator=(ServerMaster&&) noexcept = default;

// Returns a pointer owned by the cache, or null when the document cannot be had. The pointer stays
// good while other documents are loaded, since the map holds each Doc by unique_ptr.
ServerMaster::Doc* ServerMaster::doc(const std::string& relativePath)
{
    auto& slot = m_Docs[relativePath];
    // The slot is filled whether or not loading works, so a missing document is tried once and
    // then remembered; one added to the folder later goes unnoticed by this object.
    if (!slot) {
        slot = std::make_unique<Doc>();
        // loaded() is asked first: with an empty folder the joined path would start at the root of
        // the file system.
        slot->ok = loaded() && slot->xml.LoadFile((m_Folder + "/" + relativePath).c_str()) == tinyxml2::XML_SUCCESS;
    }
    return slot->ok ? slot.get() : nullptr;
}

ServerMaster::Doc* ServerMaster::heroDoc(int heroId)
{
    return doc("Character/Hero/hero_no" + std::to_string(heroId) + ".xml");
}

std::pair<int, int> ServerMaster::startingEquipment(int heroId)
{
    Doc* hero = heroDoc(heroId);
    const tinyxml2::XMLElement* part = hero != nullptr ? child(hero->xml.RootElement(), "hero") : nullptr;
    return {intAttribute(child(part, "weapon"), "no"), intAttribute(child(part, "armor"), "no")};
}

// Takes two steps: the hero's document names a recipe number, and the recipe document of that
// number lists the items. Kind 0 means weapon; every other value is treated as armour.
std::vector<int> ServerMaster::recipeLine(int heroId, int kind)
{
    std::vector<int> line;
    Doc* hero = heroDoc(heroId);
    const tinyxml2::XMLElement* root = hero != nullptr ? hero->xml.RootElement() : nullptr;
    const tinyxml2::XMLElement* recipeRef = nullptr;
    // The reference may sit under any child of the root, so the children are tried in order and
    // the first that has one wins.
    for (const tinyxml2::XMLElement* e = root != nullptr ? root->FirstChildElement() : nullptr;
         e != nullptr && recipeRef == nullptr; e = e->NextSiblingElement())
        recipeRef = child(e, kind == 0 ? "recipeWeapon" : "recipeArmor");
    const int recipeNo = intAttribute(recipeRef, "no");
    // Real recipes are numbered from 1; a missing reference reads as 0 and ends here with an empty
    // line. Number 12 of kind 0 would go on to recipe_weapon_no12.xml.
    if (recipeNo < 1)
        return line;
    Doc* recipe = doc(std::string("Item/Recipe/recipe_") + (kind == 0 ? "weapon" : "armor") + "_no" +
                      std::to_string(recipeNo) + ".xml");
    const tinyxml2::XMLElement* list = recipe != nullptr ? child(recipe->xml.RootElement(), "recipe") : nullptr;
    // Takes each child element whatever its name, in document order. One without "no" adds a 0
    // rather than being skipped, so the places in the line are kept.
    for (const tinyxml2::XMLElement* e = list != nullptr ? list->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement())
        line.push_back(intAttribute(e, "no"));
    return line;
}

ServerMaster::Synthesis ServerMaster::synthesis(int kind, int itemNo)
{
    Synthesis result;
    Doc* item = doc(kind == 0 ? "Item/Weapon/weapon_no" + std::to_string(itemNo) + ".xml"
                              : "Item/Armor/armor_no" + std::to_string(itemNo) + ".xml");
    const tinyxml2::XMLElement* synthesis = item != nullptr ? child(item->xml.RootElement(), "synthesis") : nullptr;
    result.gold = intAttribute(synthesis, "gold");
    // Only "material" elements count, and repeated numbers stay separate entries. An item without
    // a synthesis element skips the loop and costs 0 gold.
    for (const tinyxml2::XMLElement* e = child(synthesis, "material"); e != nullptr;
         e = e->NextSiblingElement("material"))
        result.materials.emplace_back(intAttribute(e, "no"), intAttribute(e, "num"));
    return result;
}

int ServerMaster::materialSellPrice(int no)
{
    Doc* material = doc("Item/Material/material_no" + std::to_string(no) + ".xml");
    const tinyxml2::XMLElement* sell =
        material != nullptr ? child(child(child(material->xml.RootElement(), "item"), "price"), "sell") : nullptr;
    return sell != nullptr ? sell->IntText(0) : 0;
}

ServerMaster::Price ServerMaster::consumablePrice(int no)
{
    Doc* consum = doc("Item/Consum/consum_no" + std::to_string(no) + ".xml");
    const tinyxml2::XMLElement* buy =
        consum != nullptr ? child(child(child(consum->xml.RootElement(), "item"), "price"), "buy") : nullptr;
    if (buy == nullptr)
        return {};
    const char* type = buy->Attribute("type");
    const std::string kind = type != nullptr ? type : "";
    // Type "gold" with the text 500 gives {2, 500}. An unknown or missing type gives kind 0 but
    // still carries the number, so a caller has to look at kind before using price.
    return {kind == "gold" ? 2 : kind == "charge" ? 3 : 0, buy->IntText(0)};
}

// Multiplies the base of the hero's rarity by the rarity and by one plus a thousandth of lv, then
// drops the fraction. With base 100, rarity 3 and lv 5 that is 300 * 1.005 = 301.5, so 301.
int ServerMaster::heroSalePrice(int heroId, int lv)
{
    Doc* hero = heroDoc(heroId);
    const int rarity = hero != nullptr ? intAttribute(child(hero->xml.RootElement(), "char"), "rare") : 0;
    const std::vector<int>& bases = settings().heroSellBase;
    // Rarities start at 1 and the list at 0. A hero without a rarity, or with one beyond the
    // listed bases, has no price.
    if (rarity < 1 || static_cast<size_t>(rarity) > bases.size())
        return 0;
    const int base = bases[static_cast<size_t>(rarity - 1)];
    if (base <= 0)
        return 0;
    // Single precision, as the game computes the price it shows.
    const float scaled = static_cast<float>(static_cast<int64_t>(base) * rarity);
    const float price = std::trunc(scaled * (static_cast<float>(lv) * 0.001f + 1.0f));
    // Converting a float outside the range of int is undefined, so such a price becomes 0, as does
    // one that is not positive.
    return price > 0.0f && price < 2147483647.0f ? static_cast<int>(price) : 0;
}

// Fills the struct at the first call and returns the same one from then on. Without the document
// each figure is 0, and that result is kept too.
const ServerMaster::Settings& ServerMaster::settings()
{
    if (!m_Settings) {
        m_Settings = std::make_unique<Settings>();
        Doc* setting = doc("Setting/setting.xml");
        const tinyxml2::XMLElement* root = setting != nullptr ? child(setting->xml.RootElement(), "setting") : nullptr;
        const tinyxml2::XMLElement* charge = child(root, "charge");
        const tinyxml2::XMLElement* gold = child(root, "gold");
        m_Settings->exStockHero = intAttribute(charge, "exStockHero");
        m_Settings->exStockMaterial = intAttribute(charge, "exStockMaterial");
        m_Settings->recoverStaminaGems = intAttribute(charge, "recoverStamina");
        m_Settings->recoverStaminaGold = intAttribute(gold, "recoverStamina");
        m_Settings->exchangeOneCharge = intAttribute(gold, "exchangeOneCharge");
        // The order of the elements gives the rarity, the first being rarity 1. An element without
        // a value still takes its place as 0, so the later ones do not shift.
        for (const tinyxml2::XMLElement* base = child(child(root, "character"), "heroSellBase"); base != nullptr;
             base = base->NextSiblingElement("heroSellBase"))
            m_Settings->heroSellBase.push_back(intAttribute(base, "value"));
    }
    return *m_Settings;
}

} // namespace gameserver
