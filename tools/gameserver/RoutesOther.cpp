// The other menu: gift codes. A code the seed knows puts its present into the player's gift box,
// once per player, while the code has not expired and has uses left.
#include "gameserver/Routes.h"

namespace gameserver {
namespace {

bool codeUsable(const ServerWorld& world, const User& user, const std::string& code, int64_t now)
{
    if (world.seed.giftCodes.count(code) == 0 || user.usedGiftCodes.count(code) != 0)
        return false;
    const auto terms = world.seed.giftCodeTerms.find(code);
    if (terms == world.seed.giftCodeTerms.end())
        return true;
    if (terms->second.expires && now >= world.startedAt + terms->second.expiresOffset)
        return false;
    return terms->second.usesLeft != 0;
}

void receiveGiftCode(RouteContext& c)
{
    const std::string code = textOf(c.body, "code");
    const bool usable = codeUsable(c.world, *c.user, code, c.now);
    if (usable) {
        Present present = c.world.seed.giftCodes.at(code);
        present.id = newId(c.world, "GC");
        present.status = 0;
        present.createdOffset = c.now - c.world.startedAt;
        c.user->presents.push_back(present);
        c.user->usedGiftCodes.insert(code);
        const auto terms = c.world.seed.giftCodeTerms.find(code);
        if (terms != c.world.seed.giftCodeTerms.end() && terms->second.usesLeft > 0)
            --terms->second.usesLeft;
    }
    c.out.putBool(c.results, "receive", usable);
}

} // namespace

const std::vector<Route>& otherRoutes()
{
    static const std::vector<Route> routes = {
        {"/giftcode/receive", receiveGiftCode, true},
    };
    return routes;
}

} // namespace gameserver
