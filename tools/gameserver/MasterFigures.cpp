/*
 * Loads price data from XML into a MasterFigures and computes a hero's sale price from it.
 * loadMasterFigures has to run first: it fills the base prices, in document order, and the rarity
 * of the heroes, and heroSalePrice joins the two. A gap in the data for a hero ends in a price of
 * 0, not in an error.
 */
#include "gameserver/MasterFigures.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace gameserver {

int MasterFigures::heroSalePrice(int heroId, int lv) const
{
    const auto rarity = heroRarity.find(heroId);
    if (rarity == heroRarity.end() || rarity->second < 1 || static_cast<size_t>(rarity->second) > heroSellBase.size()) {
        return 0;
    }
    const int base = heroSellBase[static_cast<size_t>(rarity->second - 1)];
    if (base <= 0) {
        return 0;
    }
    // Single precision, as the game computes the price it shows.
    const float scaled = static_cast<float>(static_cast<int64_t>(base) * rarity->second);
    // Base times rarity, plus 0.1 percent per level, cut to a whole number: base 100, rarity 2 and
    // level 125 give 200 * 1.125 = 225.
    const float price = std::trunc(scaled * (static_cast<float>(lv) * 0.001f + 1.0f));
    // The float constant rounds up to 2^31, so the strict comparison keeps the cast within int.
    return price > 0.0f && price < 2147483647.0f ? static_cast<int>(price) : 0;
}

namespace {

const tinyxml2::XMLElement* path(const tinyxml2::XMLElement* from, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        // A missing step turns the rest of the walk into null, which attribute() then reads as 0.
        from = from != nullptr ? from->FirstChildElement(name) : nullptr;
    }
    return from;
}

int attribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element != nullptr ? element->IntAttribute(name, 0) : 0;
}

} // namespace

bool loadMasterFigures(const std::string& dir, MasterFigures& figures)
{
    figures = MasterFigures();
    namespace fs = std::filesystem;
    tinyxml2::XMLDocument settings;
    if (settings.LoadFile((fs::path(dir) / "Setting" / "setting.xml").string().c_str()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const tinyxml2::XMLElement* setting = path(settings.RootElement(), {"setting"});
    figures.goldStaminaPrice = attribute(path(setting, {"gold"}), "recoverStamina");
    figures.gemStaminaPrice = attribute(path(setting, {"charge"}), "recoverStamina");
    for (const auto* base = path(setting, {"character", "heroSellBase"}); base != nullptr;
         base = base->NextSiblingElement("heroSellBase")) {
        figures.heroSellBase.push_back(base->IntAttribute("value", 0));
    }
    std::error_code error;
    // With the error code, a missing hero directory gives an empty loop and no exception; loading
    // still succeeds, but no hero has a rarity and sale prices come out as 0.
    for (const auto& entry : fs::directory_iterator(fs::path(dir) / "Character" / "Hero", error)) {
        tinyxml2::XMLDocument hero;
        if (entry.path().extension() != ".xml" ||
            hero.LoadFile(entry.path().string().c_str()) != tinyxml2::XML_SUCCESS) {
            continue;
        }
        const tinyxml2::XMLElement* root = hero.RootElement();
        const int no = root != nullptr ? root->IntAttribute("no", 0) : 0;
        if (no > 0) {
            figures.heroRarity[no] = attribute(path(root, {"char"}), "rare");
        }
    }
    figures.loaded = true;
    return true;
}

} // namespace gameserver
