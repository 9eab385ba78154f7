/*
 * Holds the ordered table of requests sent after the log-in. Each row pairs a label with a lambda
 * that calls one NetCom getter and returns whether it was sent; the lambdas capture nothing, which
 * lets them convert to plain function pointers.
 */
#include "System/Network/HbdStartLoads.h"

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"

const std::array<SStartLoad, kStartLoadCount>& startLoads()
{
    // Built once, on first use. Keep the rows in step with kStartLoadCount: too many do not
    // compile, while too few would leave null send pointers at the end.
    static const std::array<SStartLoad, kStartLoadCount> loads = {{
        {"user", [](NetCom& net, Playdata&) { return net.getUserGet(); }},
        {"notices", [](NetCom& net, Playdata&) { return net.getNoticeList(); }},
        {"friend requests", [](NetCom& net, Playdata&) { return net.getFriendList(FriendStatusReceive); }},
        {"new rentals", [](NetCom& net, Playdata&) { return net.getRentalNew(); }},
        {"gifts", [](NetCom& net, Playdata&) { return net.getGiftList(); }},
        {"cleared quests", [](NetCom& net, Playdata&) { return net.getQuestList(); }},
        {"materials",
         [](NetCom& net, Playdata& pd) {
             // Must come before the request, since a filled answer sets only the ids it lists.
             pd.initValItemMaterial();
             return net.getMaterialList();
         }},
        {"heroes", [](NetCom& net, Playdata&) { return net.getHeroList(); }},
        {"deck 1", [](NetCom& net, Playdata&) { return net.getUnitHeroList(1); }},
        {"deck 2", [](NetCom& net, Playdata&) { return net.getUnitHeroList(2); }},
        {"deck 3", [](NetCom& net, Playdata&) { return net.getUnitHeroList(3); }},
        {"deck 4", [](NetCom& net, Playdata&) { return net.getUnitHeroList(4); }},
        {"hero book", [](NetCom& net, Playdata&) { return net.getBookHero(); }},
        {"enemy book", [](NetCom& net, Playdata&) { return net.getBookEnemy(); }},
        {"tutorial", [](NetCom& net, Playdata&) { return net.getTutorial(); }},
        {"consumables", [](NetCom& net, Playdata&) { return net.getItemMyItemList(); }},
        {"friends", [](NetCom& net, Playdata&) { return net.getFriendList(FriendStatusFriend); }},
    }};
    return loads;
}
