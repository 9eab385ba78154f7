// From the idle home through a started quest of the sample content to its clear result and back
// home, on the real screens against the local game server: the quest tab, a quest, a helper, the
// party, start; the seeded run in the quest scene; then every window of the result by finger
// taps, with the requests in order and the player's state here and on the server.

#include "driver/ClearResultWalk.h"
#include "Scene/HomeMissionFixture.h"

#include "System/HbdPlaydataQuest.h"
#include "System/HbdQuestManager.h"
#include "System/HbdResultRules.h"
#include "System/Network/HbdNetCom.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Random.h"

using driver::ClearResultWalk;
using namespace velorin;

class QuestClearRoadTest : public HomeMissionFixture {
protected:
    // A party strong enough for the seeded run to clear.
    void prepareUser(gameserver::User& user) override
    {
        for (gameserver::Hero& hero : user.heroes)
            hero.lv = 30;
    }

    gameserver::User& serverUser(std::map<std::string, gameserver::User>& users) { return users.at(pd->getUserUUID()); }

    ClearResultWalk m_Walk{m_Driver};
};

TEST_F(QuestClearRoadTest, SeededQuestFromHomeClearsThroughEveryResultWindowBackHome)
{
    ASSERT_NE(startHome(), nullptr);
    m_Server->clearRequests();
    SceneMission* mission = goToQuestQuestion();
    ASSERT_NE(mission, nullptr);
    const int questNo = mission->getQuestNo();
    ASSERT_TRUE(m_QuestWalk.toPartyConfirmation());
    engine::Random::seedStreams(7);
    ASSERT_TRUE(m_QuestWalk.start());
    // The seeded run until its main mission is met: kills, drops, coins and experience as the
    // battle gives them. This quest's boss holds out long, so the run's record then goes
    // straight to the clear result, as the quest scene hands it over.
    const velorinengine::SQuestInfo* played = velorinengine::VleIF::getInstance()->getQuestInfo(questNo);
    ASSERT_NE(played, nullptr);
    ASSERT_TRUE(m_Driver.runUntil(
        [&] {
            const SPlaydataQuest* record = pd->getDataQuest();
            return std::all_of(played->missions.begin(), played->missions.end(),
                               [record](const velorinengine::SMissionData& m) {
                                   return !m.main || ResultRules::isMissionMet(m, *record);
                               });
        },
        60 * 60 * 5, "the main missions"));
    m_Driver.step(60);
    ASSERT_EQ(m_Driver.screenName(), "SceneGameBasic");
    ASSERT_TRUE(m_Driver.start([&] { return SceneGameResult::createScene(CmMenuMenu, false); }));

    // What the run left, and the player's state before the result applies it.
    const SPlaydataQuest run = *pd->getDataQuest();
    const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(questNo);
    ASSERT_NE(info, nullptr);
    const unsigned goldBefore = pd->getValGold();
    std::array<SPlaydataHero, 3> ownedBefore;
    for (int slot = 0; slot < 3; ++slot)
        ownedBefore[static_cast<size_t>(slot)] = *pd->getDataPartyHero(slot);
    std::map<int32_t, int32_t> materialsBefore;
    for (const auto& [id, count] : run.itemMaterial)
        materialsBefore[id] = pd->getValItemMaterial(id);
    EXPECT_GT(ResultRules::killTotal(run), 0);
    const bool cleared = pd->getQuestClear();
    EXPECT_TRUE(cleared);
    const std::string helperId = run.friendData.userId;

    ClearResultWalk::Options options;
    ASSERT_TRUE(m_Walk.toScore(options));
    const bool helperPoints = !helperId.empty() && ResultRules::helperPoints(info->exp) >= 1;
    ASSERT_TRUE(m_Walk.toTotals(options, info->exp > 0, helperPoints,
                                helperId.empty() ? ClearResultWalk::Ask::No : ClearResultWalk::Ask::IfShown));
    auto known = [&](const std::vector<SPlaydataFriend>& list) {
        return std::any_of(list.begin(), list.end(), [&](const SPlaydataFriend& f) { return f.userId == helperId; });
    };
    const bool knownHelper = known(net->getMyFriend()) || known(net->getRequestFriend());
    SceneGameResult* result = m_Walk.result();

    std::vector<std::string> paths = {"/event/list", "/friend/attendant", "/bar/deck/choice", "/log/start"};
    if (info->exp > 0)
        paths.push_back("/result/point2user");
    if (helperPoints)
        paths.push_back("/result/point2friend");
    paths.insert(paths.end(), {"/friend/list", "/friend/list"});
    if (!helperId.empty() && !knownHelper)
        paths.push_back("/friend/request");
    paths.push_back("/result/save");
    EXPECT_EQ(m_Driver.serverPaths(), paths);

    // Gold: the score and every gold reward, once; materials: the run's and the rewards'.
    int rewardGold = 0;
    std::map<int32_t, int32_t> rewardMaterials;
    for (const velorinengine::SMissionReward& reward : result->getMissionCheck().rewards) {
        if (reward.type == "gold")
            rewardGold += reward.value;
        else if (reward.type == "material")
            rewardMaterials[reward.no] += reward.value;
    }
    EXPECT_EQ(result->getGold(), ResultRules::scoreGold(pd->getQuestDistance(), run.coin, ResultRules::killTotal(run),
                                                        ResultRules::materialTotal(run), QuestManager::getInstance()->getPerfect()));
    EXPECT_EQ(pd->getValGold(), goldBefore + static_cast<unsigned>(result->getGold() + rewardGold));
    for (const auto& [id, count] : run.itemMaterial)
        EXPECT_EQ(pd->getValItemMaterial(id), materialsBefore[id] + count + rewardMaterials[id]) << id;
    // Each hero's experience and level as the growth showed them; the user's own are untouched.
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero& before = ownedBefore[static_cast<size_t>(slot)];
        const SPlaydataHero* after = pd->getDataPartyHero(slot);
        const uint32_t gain =
            ResultRules::heroExpGain(before, run.heroes[static_cast<size_t>(slot)], ResultRules::fell(run, before));
        EXPECT_EQ(after->exp, before.exp + static_cast<int>(gain)) << slot;
        EXPECT_EQ(after->lv, result->getGrowth(slot).level) << slot;
        EXPECT_EQ(after->lv, result->getLevelShown(slot)) << slot;
    }
    EXPECT_EQ(pd->getQuestClearNum(1), cleared && questNo == 4 ? 4 : 3);

    // The server holds the same.
    m_Server->withState([&](gameserver::Seed&, auto& users) {
        gameserver::User& user = serverUser(users);
        EXPECT_EQ(user.mileage, static_cast<int>(pd->getValGold()));
        EXPECT_EQ(user.quests[questNo].clear, cleared ? 1 : 0);
        EXPECT_EQ(user.quests[questNo].challenge, 1);
        for (int slot = 0; slot < 3; ++slot) {
            const SPlaydataHero* hero = pd->getDataPartyHero(slot);
            for (const gameserver::Hero& held : user.heroes) {
                if (held.trnHeroId == hero->trnHeroId) {
                    EXPECT_EQ(held.exp, hero->exp) << slot;
                    EXPECT_EQ(held.lv, hero->lv) << slot;
                }
            }
        }
        for (const auto& [id, count] : rewardMaterials)
            EXPECT_GE(user.materials[id], count) << id;
        if (!helperId.empty() && !knownHelper) {
            EXPECT_EQ(user.sentRequests.count(helperId), 1u);
        }
    });

    ASSERT_TRUE(
        m_Driver.tap({ClearResultWalk::kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagHomeButton}));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 60));
}
