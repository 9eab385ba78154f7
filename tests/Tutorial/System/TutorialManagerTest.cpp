// The tutorial's battle runner on a test screen with the prologue party: its switches and
// statuses by the tutorial's numbers, the enemy lock, the scene going, the touches, the
// script's party moves, its placed enemies, the swipe guide, the boss's dropped item and the
// town.

#include "Scene/ScreenFixture.h"

#include "System/Battle/HbdBattleField.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdQuestHost.h"
#include "System/HbdTreasureBox.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

#include <memory>

namespace {

// The player state's services, with the sounds heard.
class HeardServices : public BattleServices {
public:
    // Ids in the order played. Nothing clears the list, so heard() answers for everything since
    // the fixture was built.
    std::vector<int> sounds;
    void playSe(ESoundSe se) override { sounds.push_back(se); }
};

// Counts the special-attack button's presses a swipe makes.
class PressHost : public QuestHost {
public:
    int presses = 0;
    bool isSpAtkArmed() override { return true; }
    void spAtkButtonCb() override { ++presses; }
};

// Runs the tutorial's runner on a real test screen. start() begins a quest, step() plays frames,
// and switches() sets which player actions the runner lets through. The field is built on the
// runner and the runner holds the field's map, so their lifetimes are tied together; TearDown ends
// them in a fixed order.
class TutorialManagerTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAndLoad();
        // Set before a test can start a run, so the sounds of the whole run reach the recorder.
        BattleServices::setCurrent(&m_Services);
        m_Screen = startScreen(0, 0, CmMenuQuestNoPause);
        // A fatal failure here skips the test body, but TearDown still runs, with m_Run still
        // null.
        ASSERT_NE(m_Screen, nullptr);
        m_Run = TutorialManager::getInstance();
    }
    void TearDown() override
    {
        // The field holds a reference to the runner, so it has to go before deleteInstance()
        // destroys the runner.
        m_Field.reset();
        TutorialManager::deleteInstance();
        // m_Services dies with the fixture, so the global pointer to it must not outlast this
        // call.
        BattleServices::setCurrent(nullptr);
        ScreenFixture::TearDown();
    }

    // A run of the tutorial quest on the screen with the prologue party on its field.
    void start(int questId, bool noBanner = true)
    {
        // The prologue record supplies the party of four whatever quest is played; only its quest
        // number is replaced, so start(3) plays quest 3 with the prologue heroes.
        pd->initDataQuestPrologue()->questId = questId;
        m_Run->initTutorialManager(QuestModeNormal, questId, m_Screen, noBanner);
        // On a second start in one test the new field is built before the assignment destroys the
        // old one, and the runner has been initialised again by then.
        m_Field = std::make_unique<BattleField>(*m_Run);
        const velorinengine::SPhaseData* phase = m_Run->getPhase();
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // after it.
        ASSERT_NE(phase, nullptr);
        ASSERT_TRUE(m_Field->addPhaseMap(m_Screen, *phase));
        ASSERT_TRUE(m_Field->addHeroes(m_Screen, BattleField::EHeroDress::Bare));
        m_Run->setMap(&m_Field->map());
        m_Field->listen(m_Screen);
    }
    void step(int frames = 1)
    {
        // One frame is a tick of the director followed by the field's play, at 60 frames a second,
        // so step(30) covers half a second.
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->tick(1.0f / 60.0f);
            m_Field->play();
        }
    }
    void switches(std::initializer_list<int> on)
    {
        // Switch numbers run from 1 to kGuardCount. All of them go off first, so nothing set by an
        // earlier case stays on.
        for (int n = 1; n <= TutorialManager::kGuardCount; ++n)
            m_Run->setEnableGuardFlag(static_cast<ETutorialGuardType>(n), false);
        for (int n : on)
            m_Run->setEnableGuardFlag(static_cast<ETutorialGuardType>(n), true);
    }
    std::string line() const
    {
        // The hero numbers in their present order, parted by spaces. Heroes 5, 2 and 9 would read
        // "5 2 9", so comparing the text before and after an action shows a change of order.
        std::string text;
        for (const Hero* hero : m_Run->getHeros())
            text += (text.empty() ? "" : " ") + std::to_string(hero->getHeroData().heroNo);
        return text;
    }
    bool heard(int se) const
    {
        return std::find(m_Services.sounds.begin(), m_Services.sounds.end(), se) != m_Services.sounds.end();
    }

    HeardServices m_Services;
    TestScreen* m_Screen = nullptr;
    TutorialManager* m_Run = nullptr;
    std::unique_ptr<BattleField> m_Field;
};

TEST_F(TutorialManagerTest, EveryRunStartsWithItsSwitchesOffAndItsOwnStatusAndLock)
{
    // Only the quest 2 row expects the enemy lock, and it is also the row that starts without the
    // banner.
    struct Case {
        int questId;
        bool noBanner;
        ETutorialSts status;
        bool lock;
    } cases[] = {{1, false, TutorialStsStart, false},
                 {2, true, TutorialStsStartNoBanner, true},
                 {3, false, TutorialStsStart, false}};
    for (const Case& c : cases) {
        // Perfect and the touch switch are set to the opposite of what a fresh run should show, so
        // the checks below fail if the start doesn't reset them.
        m_Run->setPerfect(false);
        m_Run->setEnableGuardFlag(TutorialGuardTouch, true);
        start(c.questId, c.noBanner);
        EXPECT_EQ(m_Run->getStatus(), c.status) << "quest " << c.questId;
        EXPECT_EQ(m_Run->getEnemyLock(), c.lock) << "quest " << c.questId;
        EXPECT_TRUE(m_Run->getPerfect());
        EXPECT_EQ(m_Run->getEncounterStatus(), BossStsWalking);
        for (int n = 1; n <= TutorialManager::kGuardCount; ++n)
            EXPECT_FALSE(m_Run->getEnableGuardFlag(static_cast<ETutorialGuardType>(n))) << "switch " << n;
    }
    // Each number is a switch of its own: the script's special-attack switch leaves the gesture's.
    m_Run->setEnableGuardFlag(TutorialGuardSpecialAttack, true);
    EXPECT_TRUE(m_Run->getEnableGuardFlag(TutorialGuardSpecialAttack));
    EXPECT_FALSE(m_Run->getEnableGuardFlag(TutorialGuardSwipeUp));
    // getGuard() answers the battle's own questions from the tutorial's switches, so the armed
    // question follows the special-attack switch while the gesture question stays off.
    EXPECT_TRUE(m_Run->getGuard(EBattleGuard::SpArmed));
    EXPECT_FALSE(m_Run->getGuard(EBattleGuard::UpGesture));
    // Setting number 12 has no effect: it still reads false afterwards.
    m_Run->setEnableGuardFlag(static_cast<ETutorialGuardType>(12), true);
    EXPECT_FALSE(m_Run->getEnableGuardFlag(static_cast<ETutorialGuardType>(12)));
    // The treasure boxes have no switch of their own: they always come.
    EXPECT_TRUE(m_Run->getGuard(EBattleGuard::Treasure));
}

TEST_F(TutorialManagerTest, TheStatusesRunAsTheScriptExpects)
{
    start(1, false);
    step();
    EXPECT_EQ(m_Run->getStatus(), TutorialStsStart);
    // The counter goes on with setStatus and starts again with setState.
    const int counter = m_Run->getSubStep();
    // The counter must have left zero, or the next check could not tell a kept counter from one
    // started again.
    EXPECT_GT(counter, 0);
    m_Run->setStatus(TutorialStsStart);
    EXPECT_EQ(m_Run->getSubStep(), counter);
    int frames = 0;
    // The limit turns a walk-in that never ends into a failed check instead of a hang: at most
    // 1199 steps, about 20 seconds of play.
    while (m_Run->getStatus() == TutorialStsStart && ++frames < 1200)
        step();
    EXPECT_EQ(m_Run->getStatus(), TutorialStsBattle);
    for (const Hero* hero : m_Run->getHeros())
        EXPECT_TRUE(hero->getIsSquad());
    // The walk-in opens nothing: the script turns the touch on.
    EXPECT_FALSE(m_Run->getEnableGuardFlag(TutorialGuardTouch));
    EXPECT_FALSE(m_Run->getEnableGuardFlag(TutorialGuardLineChange));

    // The same runner is started again within the test. Without the banner a single frame is
    // enough to reach the battle.
    start(2, true);
    step();
    EXPECT_EQ(m_Run->getStatus(), TutorialStsBattle);

    // The fallen party is game over; the runner leaves that status to the scene.
    for (Hero* hero : m_Run->getHeros())
        hero->setNowHitPoint(-hero->getNowHitPoint());
    step(3);
    EXPECT_EQ(m_Run->getStatus(), TutorialStsGameOver);
    // Half a second more shows that no later frame moves the status on from game over.
    step(30);
    EXPECT_EQ(m_Run->getStatus(), TutorialStsGameOver);
}

TEST_F(TutorialManagerTest, TheTreasureStopHoldsEveryBox)
{
    start(2);
    step();
    // The run's own phase is edited in place, so the runner works with these raised rates and a
    // single consumable to drop.
    auto* phase = const_cast<velorinengine::SPhaseData*>(m_Run->getPhase());
    phase->itemRate = 100.0f;
    phase->items.consums = {{1, 100.0f}};
    TreasureBox* box = nullptr;
    // A call may give no box, so the distance is advanced and the creation tried again, up to 2000
    // times, ending at the first box.
    for (int i = 0; i < 2000 && box == nullptr; ++i) {
        m_Run->updateMapDistance();
        box = m_Run->createTreasureBox();
    }
    ASSERT_NE(box, nullptr);
    // The test attaches the box to the screen itself.
    m_Screen->addChild(box, 100);
    m_Run->setMapMoveSpeed(2.0f);
    step();
    // The box has to be moving first, or the zero after the stop would prove nothing. The map
    // speed stays at 2 throughout, so that zero comes from the status.
    EXPECT_GT(box->getMoveSpeed(), 0.0f);
    m_Run->setStatus(TutorialStsTreasureStop);
    step();
    EXPECT_EQ(m_Run->getStatus(), TutorialStsTreasureStop);
    EXPECT_EQ(box->getMoveSpeed(), 0.0f);
}

TEST_F(TutorialManagerTest, TheEnemyLockPicksItsEnemyAtLevelOne)
{
    start(2);
    const std::vector<velorinengine::SPhaseEnemyNormal>& normals = m_Run->getPhase()->normals;
    // Passed by reference and filled in by the call. It starts at 0, so the 1 checked below can
    // only come from the lock.
    int level = 0;
    EXPECT_EQ(m_Run->getNormalEnemyNumber(normals, 1000, level), BattleCore::kLockedEnemyNo);
    EXPECT_EQ(level, 1);
    // Whatever the cost left: the lock bypasses the list and its costs.
    EXPECT_EQ(m_Run->getNormalEnemyNumber(normals, 0, level), BattleCore::kLockedEnemyNo);
    m_Run->setEnemyLock(false);
    // Without the lock the number must come from the phase's list. Only membership is checked, not
    // which entry was picked.
    const int picked = m_Run->getNormalEnemyNumber(normals, 1000, level);
    EXPECT_TRUE(std::any_of(normals.begin(), normals.end(), [&](const auto& n) { return n.no == picked; })) << picked;
}

TEST_F(TutorialManagerTest, ClearingForgetsTheSceneAndReleasesTheFieldButKeepsTheParty)
{
    start(2);
    step();
    Enemy* enemy = m_Run->createTutorialEnemy(1.0f, {320, 900}, 1, true);
    ASSERT_NE(enemy, nullptr);
    // The test's own reference keeps the enemy alive after the runner lets go, so its count can
    // still be read.
    enemy->retain();
    // Includes the reference just taken. Any lower count after the clearing means that another
    // holder released the enemy.
    const unsigned held = enemy->getReferenceCount();
    // start() leaves this true, so a false read after the clearing shows that the value was kept.
    m_Run->setPerfect(false);

    m_Run->clearTutorialManager();
    EXPECT_EQ(m_Run->getGameLayer(), nullptr);
    EXPECT_EQ(m_Run->getMap(), nullptr);
    EXPECT_TRUE(m_Run->getEnemies().empty());
    EXPECT_TRUE(m_Run->getTreasureBoxes().empty());
    EXPECT_LT(enemy->getReferenceCount(), held) << "the runner let go of its enemy";
    enemy->release();
    EXPECT_EQ(m_Run->getHeros().size(), 4u) << "the town walk takes the party over";
    EXPECT_FALSE(m_Run->getPerfect()) << "the result reads it after the scene went";

    // The scene goes with its map; the runner's next frame reaches neither.
    m_Field.reset();
    m_Screen->removeFromParent();
    m_Screen = nullptr;
    // Called directly because step() would go through m_Field, which is already null.
    m_Run->updateTutorialManager();

    // A run may be initialised without a layer. It is this start, not the clearing, that empties
    // the party.
    m_Run->initTutorialManager(QuestModeNormal, 3, nullptr, false);
    EXPECT_TRUE(m_Run->getHeros().empty());
}

TEST_F(TutorialManagerTest, AMoveDecidesByItsVerticalDeltaFirst)
{
    // A vertical move of 30 still steers, while 40 counts as a swipe. An upward swipe needs
    // switches 6 and 7 and a downward one 8 and 9, besides switch 1 for the touch. A sideways
    // drift of 15 spoils either swipe, and a spoiled or half-enabled swipe does not fall back to
    // steering: {40, 0, {1, 6}} does nothing.
    struct Case {
        float dy, dx;
        std::initializer_list<int> on;
        const char* seen;
    } cases[] = {
        {30, 0, {1}, "follows"},        {-30, 0, {1}, "follows"},
        {10, 0, {}, "nothing"},         {40, 0, {1, 6, 7}, "special attack"},
        {40, 15, {1, 6, 7}, "nothing"}, {40, 0, {1, 6}, "nothing"},
        {-40, 0, {1, 8, 9}, "line"},    {-40, -15, {1, 8, 9}, "nothing"},
        {-40, 0, {1, 8}, "nothing"},
    };
    start(2);
    step();
    PressHost host;
    m_Run->setHost(&host);
    for (const Case& c : cases) {
        switches(c.on);
        host.presses = 0;
        // Fetched again for every case, because a line change can put another hero at the front.
        Hero* front = m_Run->getHero(0);
        // A known target that no case aims at, so a point left by the case before can't pass for
        // following.
        front->setMovePoint({320, 372});
        const std::string before = line();
        engine::Director* director = engine::Director::getInstance();
        director->injectTouch(engine::Event::TouchPhase::Began, 320, 500);
        director->injectTouch(engine::Event::TouchPhase::Moved, 320 + c.dx, 500 + c.dy);
        director->injectTouch(engine::Event::TouchPhase::Ended, 320 + c.dx, 500 + c.dy);
        director->tick(1.0f / 60.0f);
        // The touch's start steers already: following is steering to where the finger moved.
        const bool follows = front->getMovePoint() == engine::Vec2(320 + c.dx, 500 + c.dy);
        // The first match wins: a press of the button outranks a changed line, and both outrank
        // following.
        const char* seen = host.presses > 0   ? "special attack"
                           : line() != before ? "line"
                           : follows          ? "follows"
                                              : "nothing";
        EXPECT_STREQ(seen, c.seen) << "dy " << c.dy << " dx " << c.dx;
    }
    // The host is a local of this test and the runner outlives it, so the pointer is taken back
    // first.
    m_Run->setHost(nullptr);
}

TEST_F(TutorialManagerTest, TheScriptsPartyMoves)
{
    start(1);
    step();
    // A copy of the order, so heroes[i] still names the hero from the old place i after the runner
    // reorders its own list.
    std::vector<Hero*> heroes = m_Run->getHeros();
    heroes[1]->setNowHitPoint(-5);
    // Every hero ends at 1 hit point, not only the one changed above.
    m_Run->damageDying();
    step(2);
    for (const Hero* hero : heroes)
        EXPECT_EQ(hero->getNowHitPoint(), 1);

    // The hero choice: the chosen one alone at the front, the others hidden behind it.
    const engine::Vec2 frontPlace = heroes[0]->getPosition();
    const int chosenLine = heroes[2]->getLine();
    m_Run->extractionHero(2);
    // Places 0 and 2 are exchanged, and the chosen hero also takes over the old front position on
    // the screen.
    EXPECT_EQ(m_Run->getHero(0), heroes[2]);
    EXPECT_EQ(m_Run->getHero(2), heroes[0]);
    EXPECT_EQ(heroes[2]->getLine(), 1);
    EXPECT_EQ(heroes[0]->getLine(), chosenLine);
    EXPECT_EQ(heroes[2]->getPosition(), frontPlace);
    EXPECT_FALSE(heroes[2]->getIsSquad());
    EXPECT_TRUE(heroes[2]->isVisible());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(m_Run->getHero(i)->isVisible()) << i;
}

TEST_F(TutorialManagerTest, ScriptedEnemiesJoinTheFieldWithoutTakingATag)
{
    start(2);
    step();
    // An enemy number of -1 or 999999 gives null, and the single enemy counted below shows that
    // neither call left anything on the field.
    EXPECT_EQ(m_Run->createTutorialEnemy(1.0f, {320, 900}, -1, true), nullptr);
    EXPECT_EQ(m_Run->createTutorialEnemy(1.0f, {320, 900}, 999999, true), nullptr);
    // The cast gives null both for a refused enemy and for one of another type, so the next check
    // covers both.
    auto* enemy = dynamic_cast<EnemyTutorial*>(m_Run->createTutorialEnemy(1.5f, {200, 900}, 1, false));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getParent(), m_Screen);
    EXPECT_EQ(enemy->getLocalZOrder(), 3);
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(200, 900));
    EXPECT_FALSE(enemy->getIsActive());
    EXPECT_EQ(m_Run->getEnemies().size(), 1u);
    // The scripted enemy can be found as a special-attack target although it was not spawned by
    // the phase.
    EXPECT_EQ(m_Run->getSpAtkTarget(SpAtkTargetSpawned), enemy);
    EXPECT_EQ(enemy->getTagIndex(), -1) << "only spawns count tags";
}

TEST_F(TutorialManagerTest, ASwipeDownTakesTheGuideAwayOnceAndAgainOnlyInHero26sLesson)
{
    start(2);
    step();
    // The same switches as the line-change rows above, so each swipe here also changes the line.
    switches({1, 8, 9});
    // The screen's overlay, as the tutorial quest scene gives it to its run.
    struct OverlayHost : QuestHost {
        engine::Node* overlay = nullptr;
        engine::Node* getGuideLayer() override { return overlay; }
    } host;
    host.overlay = m_Screen->getOverlayLayer();
    m_Run->setHost(&host);
    // The guide goes in under the tag that the runner knows it by, on the layer the host hands
    // out.
    auto placeGuide = [&] {
        engine::Node* guide = engine::Node::create();
        m_Screen->getOverlayLayer()->addChild(guide, 17, TutorialManager::kSwipeGuideTag);
        return guide;
    };
    // From 500 down to 440 is a delta of -60 with no sideways drift, a clear downward swipe.
    auto swipe = [] {
        engine::Director* director = engine::Director::getInstance();
        director->injectTouch(engine::Event::TouchPhase::Began, 320, 500);
        director->injectTouch(engine::Event::TouchPhase::Moved, 320, 440);
        director->injectTouch(engine::Event::TouchPhase::Ended, 320, 440);
        director->tick(1.0f / 60.0f);
    };
    // The reference keeps the node alive once it is removed, so its missing parent can be checked.
    engine::RefPtr<engine::Node> first(placeGuide());
    swipe();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(m_Run->getSwipeHintCount(), 1);
    engine::RefPtr<engine::Node> second(placeGuide());
    swipe();
    swipe();
    // Read after all three swipes, since each can change who leads. With another hero in front the
    // second guide stays and the count remains 1.
    const bool lesson = m_Run->getHero(0)->getHeroParameter()->no == TutorialManager::kSecondGuideHeroNo;
    EXPECT_EQ(second->getParent() == nullptr, lesson);
    EXPECT_EQ(m_Run->getSwipeHintCount(), lesson ? 2 : 1);
    m_Run->setHost(nullptr);
}

TEST_F(TutorialManagerTest, TheBossDropFallsUntilAHeroReachesIt)
{
    start(3);
    step();
    m_Run->initBossDorpItem();
    engine::Node* item = m_Screen->getChildByTag(TutorialManager::kBossDropItemTag);
    ASSERT_NE(item, nullptr);
    // The item starts 20 below the 1136 edge, measured with half its height: one 60 high would
    // start at 1136 - 50 = 1086.
    EXPECT_FLOAT_EQ(item->getPositionY(), 1136 - (item->getContentSize().height / 2 + 20));
    m_Run->setMapMoveSpeed(8.0f);
    const float y = item->getPositionY();
    m_Run->updateBossDorpItem();
    // Each update lowers the item by the map's speed, here 8.
    EXPECT_FLOAT_EQ(item->getPositionY(), y - 8);
    EXPECT_FALSE(heard(SoundSePickUp));
    // Looked up by tag every round, as the pointer may be dead once the item is picked up. 500
    // updates of 8 make 4000, far more than the starting height.
    for (int i = 0; i < 500 && m_Screen->getChildByTag(TutorialManager::kBossDropItemTag) != nullptr; ++i)
        m_Run->updateBossDorpItem();
    EXPECT_EQ(m_Screen->getChildByTag(TutorialManager::kBossDropItemTag), nullptr);
    EXPECT_TRUE(heard(SoundSePickUp));
    m_Run->updateBossDorpItem(); // nothing left to move
}

TEST_F(TutorialManagerTest, TheTownComesDownToTheParty)
{
    start(3);
    step();
    EXPECT_EQ(m_Run->getCollisionTownIndex(), -1);
    m_Run->initTown();
    engine::Node* town = m_Screen->getChildByTag(TutorialManager::kTownTag);
    ASSERT_NE(town, nullptr);
    // The town starts its own height above 1136, so one 400 high begins at 1536 and meets nobody
    // yet.
    EXPECT_FLOAT_EQ(town->getPositionY(), town->getContentSize().height + 1136);
    EXPECT_EQ(m_Run->getCollisionTownIndex(), -1);
    m_Run->setMapMoveSpeed(10.0f);
    // An index of -1 means that no hero has met the town. The limit of 1000 updates ends the loop
    // if none ever does.
    for (int i = 0; i < 1000 && m_Run->getCollisionTownIndex() == -1; ++i)
        m_Run->updateTown();
    EXPECT_EQ(m_Run->getCollisionTownIndex(), 0) << "the front hero meets it first";
}

} // namespace
