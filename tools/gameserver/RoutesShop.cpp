// The blacksmith and the shop. Every figure the client sends (a synthesis's equipment, gold and
// materials, a sale's gold, a price) is computed again from the master data, and a request whose
// figures differ is refused with nothing changed.
#include "gameserver/Routes.h"

#include <algorithm>

namespace gameserver {
namespace {

// The two limits below count only the places added to the starting box, which is why they are
// lower than the full box size.
constexpr int kHeroPlacesStep = 5;
constexpr int kMaterialPlacesStep = 10;
constexpr int kHeroPlacesExMax = 175;     // 25 places to begin with, at most 200
constexpr int kMaterialPlacesExMax = 100; // 100 places to begin with, at most 200

// A body without "materials" gives an empty map, the same as an empty list; callers decide whether
// that is allowed. The body must be a JSON object.
std::map<int, int> materialsOf(const rapidjson::Value& body)
{
    const auto member = body.FindMember("materials");
    return member == body.MemberEnd() ? std::map<int, int>() : itemsOf(member->value);
}

// True for an empty map, since there is nothing to miss. A recipe without materials can pass that
// way, while sellMaterials has to refuse the empty case itself.
bool holdsMaterials(const User& user, const std::map<int, int>& wanted)
{
    return std::all_of(
        wanted.begin(), wanted.end(),
        [&user](const auto& entry) {
            const auto held = user.materials.find(entry.first);
            return entry.second > 0 && held != user.materials.end() && held->second >= entry.second;
        });
}

// Fails the request itself when the master data is not loaded, so a handler only has to return.
bool masterLoaded(RouteContext& c)
{
    if (c.world.master.loaded())
        return true;
    c.fail("no master data to check the figures");
    return false;
}

// What the next step of a recipe line costs: its gold and its materials (the first count of a
// number listed twice).
struct Step {
    // Stays 0 when there is no next step, which strengthen refuses.
    int next = 0;
    int gold = 0;
    std::map<int, int> materials;
};

Step nextStep(ServerMaster& master, const Hero& hero, int kind)
{
    Step step;
    const std::vector<int> line = master.recipeLine(hero.heroId, kind);
    const int current = kind == 0 ? hero.weaponId : hero.armorId;
    const auto found = std::find(line.begin(), line.end(), current);
    if (found == line.end() || found + 1 == line.end())
        return step;
    step.next = *(found + 1);
    const ServerMaster::Synthesis synthesis = master.synthesis(kind, step.next);
    step.gold = synthesis.gold;
    for (const auto& [no, count] : synthesis.materials)
        if (no > 0 && count > 0)
            step.materials.emplace(no, count);
    return step;
}

// Raises a hero's weapon or armor by one recipe step. The step is worked out from the hero's
// current equipment, and the client's figures are only compared with it, so a client cannot skip a
// step or name a cheaper cost.
void strengthen(RouteContext& c)
{
    if (!masterLoaded(c))
        return;
    Hero* hero = findHero(*c.user, textOf(c.body, "trnHeroId"));
    const int64_t kind = numberOf(c.body, "kind");
    if (hero == nullptr || (kind != 0 && kind != 1))
        return c.fail("bad synthesis");
    const Step step = nextStep(c.world.master, *hero, static_cast<int>(kind));
    const auto wanted = materialsOf(c.body);
    const int64_t gold = numberOf(c.body, "mileage");
    if (step.next < 1 || numberOf(c.body, "equipageId") != step.next)
        return c.fail("not the next equipment of the recipe");
    // The materials must match exactly, not just suffice: an extra material or a higher count is
    // refused as well.
    if (step.gold < 0 || gold != step.gold || wanted != step.materials)
        return c.fail("not the synthesis cost of the master data");
    if (gold > c.user->mileage || !holdsMaterials(*c.user, wanted))
        return c.fail("not enough gold or materials");
    c.user->mileage -= static_cast<int>(gold);
    // Collects only the materials this step used, with what remains of them. One that is used up
    // is reported with count 0, whereas materialList leaves such entries out.
    std::map<int, int> left;
    for (const auto& [id, count] : wanted) {
        c.user->materials[id] -= count;
        left[id] = c.user->materials[id];
    }
    (kind == 0 ? hero->weaponId : hero->armorId) = step.next;
    c.out.putText(c.results, "trnHeroId", hero->trnHeroId);
    c.out.putNumber(c.results, "weponId", hero->weaponId);
    c.out.putNumber(c.results, "armorId", hero->armorId);
    c.out.put(c.results, "materials", itemArray(c.out, left));
}

void materialList(RouteContext& c)
{
    std::map<int, int> held;
    for (const auto& [id, count] : c.user->materials)
        if (count > 0)
            held[id] = count;
    c.out.put(c.results, "materials", itemArray(c.out, held));
}

// Sells the named materials for the sum of unit price times count: 3 pieces at 100 and 2 at 50
// must be claimed as 400. The claim is compared before anything is taken, and the reply carries
// the new gold total and the counts left.
void sellMaterials(RouteContext& c)
{
    if (!masterLoaded(c))
        return;
    const auto wanted = materialsOf(c.body);
    if (wanted.empty() || !holdsMaterials(*c.user, wanted))
        return c.fail("nothing to sell");
    int64_t price = 0;
    // Summed in 64 bits, since a price times a count can exceed an int.
    for (const auto& [id, count] : wanted)
        price += static_cast<int64_t>(c.world.master.materialSellPrice(id)) * count;
    if (numberOf(c.body, "mileage") != price)
        return c.fail("not the sell price of the master data");
    std::map<int, int> left;
    for (const auto& [id, count] : wanted) {
        c.user->materials[id] -= count;
        left[id] = c.user->materials[id];
    }
    addClamped(c.user->mileage, price);
    c.out.putNumber(c.results, "mileage", c.user->mileage);
    c.out.put(c.results, "items", itemArray(c.out, left));
}

void staminaRefill(RouteContext& c)
{
    if (!masterLoaded(c))
        return;
    const ServerMaster::Settings& settings = c.world.master.settings();
    const int64_t gold = numberOf(c.body, "mileage");
    const int64_t gem = numberOf(c.body, "gem");
    // The price is paid wholly in gold or wholly in gems; the other amount must be 0, so a mix of
    // the two is refused.
    const bool byGold = gold == settings.recoverStaminaGold && gem == 0;
    const bool byGems = gem == settings.recoverStaminaGems && gold == 0;
    if (!byGold && !byGems)
        return c.fail("not the refill price of the settings");
    if (spend(c, gold, gem))
        c.out.putNumber(c.results, "gem", c.user->gem);
}

// Works in two passes: the first prices the whole basket without touching the user, the second
// hands the items out once spend has succeeded. One item the shop does not sell therefore refuses
// the entire purchase.
void buyItems(RouteContext& c)
{
    if (!masterLoaded(c))
        return;
    std::map<int, int> bought;
    const auto items = c.body.FindMember("items");
    // Both levels are looked up with care because a missing "items" or "consumes" leaves the
    // basket empty, and an empty basket is refused below.
    if (items != c.body.MemberEnd() && items->value.IsObject()) {
        const auto consumes = items->value.FindMember("consumes");
        if (consumes != items->value.MemberEnd())
            bought = itemsOf(consumes->value);
    }
    int64_t gold = 0;
    int64_t gems = 0;
    for (const auto& [id, count] : bought) {
        // Kind 0 means not for sale, kind 2 is priced in gold, and any other kind in gems. Three
        // items of kind 2 at 200 add 600 to the gold and nothing to the gems.
        const ServerMaster::Price price = c.world.master.consumablePrice(id);
        if (count < 1 || price.kind == 0)
            return c.fail("not an item of the shop");
        (price.kind == 2 ? gold : gems) += static_cast<int64_t>(price.price) * count;
    }
    if (bought.empty() || numberOf(c.body, "mileage") != gold || numberOf(c.body, "gem") != gems)
        return c.fail("not the price of the master data");
    if (!spend(c, gold, gems))
        return;
    for (const auto& [id, count] : bought)
        addClamped(c.user->consumes[id], count);
}

// A box extension: its step of places at the settings' gem price, within the largest box.
void buyPlaces(RouteContext& c, const char* countKey, int step, int price, int& places, int maxPlaces)
{
    if (!masterLoaded(c))
        return;
    // A price below 1 is refused even when the client names the same figure, so a setting without
    // a real price never gives places away.
    if (numberOf(c.body, countKey) != step || numberOf(c.body, "gem") != price || price < 1)
        return c.fail("not the extension of the settings");
    // Checked before the payment, so a full box costs nothing. For heroes 170 + 5 reaches 175 and
    // is allowed, while 175 + 5 is refused. The places variable is the user's own counter, changed
    // through the reference.
    if (places + step > maxPlaces)
        return c.fail("the box is at its largest");
    if (spend(c, 0, price))
        places += step;
}

void buyHeroPlaces(RouteContext& c)
{
    buyPlaces(c, "addHeroCount", kHeroPlacesStep, c.world.master.settings().exStockHero, c.user->heroBoxCount,
              kHeroPlacesExMax);
}

void buyMaterialPlaces(RouteContext& c)
{
    buyPlaces(c, "materialBox", kMaterialPlacesStep, c.world.master.settings().exStockMaterial,
              c.user->materialBoxCount, kMaterialPlacesExMax);
}

void consumableList(RouteContext& c)
{
    c.out.put(c.results, "consumes", itemArray(c.out, c.user->consumes));
}

// Trades gems for gold at the settings' rate: with a rate of 100, 3 gems must be claimed as 300
// gold. The gems are taken first, and the gold is added only if that worked, with the total capped
// by addClamped.
void gemToGold(RouteContext& c)
{
    if (!masterLoaded(c))
        return;
    const int64_t gold = numberOf(c.body, "mileage");
    const int64_t gem = numberOf(c.body, "gem");
    const int rate = c.world.master.settings().exchangeOneCharge;
    if (rate < 1 || gem < 1 || gold != gem * rate)
        return c.fail("not the exchange rate of the settings");
    if (spend(c, 0, gem))
        addClamped(c.user->mileage, gold);
}

} // namespace

// Built once on the first call and shared by later ones, so callers may keep the reference.
const std::vector<Route>& shopRoutes()
{
    static const std::vector<Route> routes = {
        {"/blacksmith/strengthening", strengthen, true},
        {"/blacksmith/item/list", materialList, true},
        {"/blacksmith/item/sale", sellMaterials, true},
        {"/shop/life/recovery", staminaRefill, true},
        {"/shop/item/buy", buyItems, true},
        {"/shop/bar/buy", buyHeroPlaces, true},
        {"/shop/itembox/buy", buyMaterialPlaces, true},
        {"/consume/item/list", consumableList, true},
        {"/shop/gem2mile", gemToGold, true},
    };
    return routes;
}

} // namespace gameserver
