// Answering requests without a server: a development aid for running the screens with fixed test
// data. The send path never uses it.

#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/NetTimeSource.h"

#include "engine/HttpRequest.h"

#include <functional>
#include <map>

namespace {

// Builds a level 1 hero for the test answers. Experience, gem, end date and equipment keep the
// defaults of SPlaydataHero until the caller sets them.
SPlaydataHero offlineHero(const char* trnHeroId, int heroId, EHeroPosition position)
{
    SPlaydataHero hero;
    hero.trnHeroId = trnHeroId;
    hero.position = position;
    hero.heroId = heroId;
    hero.lv = 1;
    return hero;
}

} // namespace

void NetCom::sendOfflineTest(engine::HttpRequest* request)
{
    const std::string url = request != nullptr ? request->getUrl() : std::string();
    // What follows m_ServerUrl is the key into the table below. A URL that does not begin with it
    // gives an empty path, which matches no entry, so no data changes.
    const std::string path = url.compare(0, m_ServerUrl.size(), m_ServerUrl) == 0 ? url.substr(m_ServerUrl.size()) : "";
    Playdata* playdata = Playdata::getInstance();

    if (path == "/user/save") {
        // As the registration answer does: the log-in it chains decides the flags.
        playdata->setUserUUID(m_UUID);
        // This request is closed before the log-in starts its own. The early return matters too:
        // the flag writes at the end of the method would otherwise overwrite what the log-in has
        // set.
        m_IsNetProcess = false;
        tryUserLogin();
        return;
    }

    // The table is rebuilt on each call, and its entries capture locals by reference, so they must
    // not outlive this call. Building it changes nothing; just the entry found for the path is
    // run.
    const std::map<std::string, std::function<void()>> answers = {
        {"/common/version",
         [&] {
             m_SvrApiVersion = "1.0.0";
             m_AppNewVersion = "1.0.0";
             m_PackageVersion = 1;
         }},
        {"/common/mode", [&] { m_IsServerMainte = false; }},
        {"/common/date", [&] { m_ServerDate = "2014-08-15 00:05:31"; }},
        {"/user/login", [&] { m_Token = "TestToken"; }},
        {"/user/get",
         [&] {
             playdata->setUserID("TestUser");
             playdata->setUserCode("TestCode");
             playdata->setUserName("テストユーザー");
             playdata->setMyHeroID("TestMyHeroID");
             playdata->setInviteCode("TestInviteCode");
             playdata->setValLevel(1);
             playdata->setValTotalExp(0);
             playdata->setValNextExp(0);
             playdata->setValGold(0);
             playdata->setValCharge(0);
             playdata->setValStockHeroEx(0);
             playdata->setValStockMaterialEx(0);
         }},
        {"/user/punitive/get",
         [&] {
             m_StockUserExp = 0;
             m_FriendUserExp = 0;
         }},
        {"/rental/list",
         [&] {
             m_RentalHeroList.clear();
             // Both heroes share one end time, 10000 seconds ahead of the network clock. With the
             // clock stopped at -1 that gives 9999.
             const long long end = netTimeNowSec() + 10000;
             for (const auto& [id, heroId] : {std::pair{"TestRentalHero1", 81}, std::pair{"TestRentalHero2", 26}}) {
                 SPlaydataHero hero = offlineHero(id, heroId, HeroPositionRental);
                 // Equipment comes from the master record of the hero. Without a record both ids
                 // keep their defaults, and the hero is still listed.
                 if (const auto* info = MasterLookup::current().hero(heroId)) {
                     hero.weaponId = info->weaponNo;
                     hero.armorId = info->armorNo;
                 }
                 hero.rentalEndDate = static_cast<int32_t>(end);
                 hero.gem = 100;
                 m_RentalHeroList.push_back(hero);
             }
         }},
        {"/rental/new", [&] { playdata->setNewInfoRentalHero(false); }},
        {"/rental/end",
         [&] {
             m_RentalStatus.isRental = false;
             m_RentalStatus.rentalEndDate = "2015-08-15 00:05:31";
         }},
        {"/notice/list", [&] { m_GameNotice.clear(); }},
        {"/present/list", [&] { m_GiftData.clear(); }},
        {"/event/list", [&] { m_QuestEventList.clear(); }},
        {"/result/save", [&] { m_StartQuestID.clear(); }},
        {"/friend/list",
         [&] {
             SPlaydataFriend friendUser;
             friendUser.userId = "TestFriendUserID";
             friendUser.name = "テストフレンド";
             friendUser.hero = offlineHero("", 5, HeroPositionFriend);
             friendUser.hero.weaponId = 1;
             friendUser.hero.armorId = 1;
             // The same friend goes into all three lists, so each friend screen has one row to
             // show.
             m_RequestFriend = {friendUser};
             m_ReceiveFriend = {friendUser};
             m_MyFriend = {friendUser};
         }},
        {"/friend/attendant",
         [&] {
             m_QuestUseFriend.clear();
             const auto* settings = MasterLookup::current().settings();
             const int count = settings != nullptr ? settings->heroMaxNo : 0;
             // Makes one helper for each hero number from 1 up. With heroMaxNo 3 the ids end in
             // :1, :2 and :3; without settings the count is 0 and the list stays empty.
             for (int no = 1; no <= count; ++no) {
                 SPlaydataFriend helper;
                 helper.userId = "TestFriendUserID:" + std::to_string(no);
                 helper.name = "フレ" + std::to_string(no);
                 helper.hero = offlineHero("", no, HeroPositionFriend);
                 helper.hero.weaponId = 1;
                 helper.hero.armorId = 1;
                 m_QuestUseFriend.push_back(helper);
             }
         }},
        {"/friend/search", [&] { m_FriendDetail.userId = "TestFriendUserId"; }},
    };
    const auto answer = answers.find(path);
    if (answer != answers.end())
        answer->second();
    // A path without an entry also ends as a success, just with no data changed. The result is set
    // before the process flag is cleared, so whoever sees the request finished finds the result in
    // place.
    m_IsNetResult = true;
    m_IsNetProcess = false;
}
