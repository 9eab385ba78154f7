// The quest run's rules on the prologue quest's field: spawning budget and picks, the boss's
// arrival, the party line, touches through the real dispatch, timers on the virtual clock,
// items, the warp hole and the null rule.

#include "QuestFixture.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestHost.h"
#include "System/HbdQuestReplay.h"
#include "System/HbdConsum.h"
#include "System/HbdTreasureBox.h"
#include "System/HbdWarp.h"
#include "VelorinEngine/VleIF.h"

#include "Utility/kputil/Localization.h"
#include "driver/ScreenDriver.h"

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"

#include <functional>
#include <memory>
#include <set>

namespace {

using questtest::QuestTest;

// The particle child with the tag, or the first one whose file names `file` (tag -1).
engine::ParticleSystem* particle(engine::Node* parent, int tag, const std::string& file = "")
{
    if (parent == nullptr) {
        return nullptr;
    }
    // Looks at direct children only. With a negative tag the file name decides and the tag is
    // ignored; otherwise the tag decides and `file` is ignored. The cast skips other nodes that
    // happen to carry the same tag.
    for (engine::Node* child : parent->getChildren()) {
        auto* system = dynamic_cast<engine::ParticleSystem*>(child);
        if (system != nullptr && (tag < 0 ? system->getFile().find(file) != std::string::npos : child->getTag() == tag)) {
            return system;
        }
    }
    return nullptr;
}
using velorinengine::SEnemyInfo;
using velorinengine::SPhaseEnemyNormal;
using velorinengine::VleIF;

// Starts quest 1 as a replay with level 30 heroes and leaves it before its first frame, so a test
// can set up items or records before calling toBattle. The helpers advance the run, place enemies
// by hand and check the party's order. `m_Run` drives the frames, while `quest` is the manager
// being examined.
class QuestManagerTest : public QuestTest {
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        SQuestReplay replay;
        replay.questId = 1;
        replay.heroLevel = 30;
        m_Run = std::make_unique<QuestReplayRun>();
        ASSERT_TRUE(m_Run->start(replay));
        quest = QuestManager::getInstance();
    }
    void TearDown() override
    {
        // The host is detached before the run is destroyed, and the base class deletes the manager
        // last, so the manager holds no host while the run is taken apart.
        QuestManager::getInstance()->setHost(nullptr);
        m_Run.reset();
        QuestTest::TearDown();
    }
    // Plays until the run is in battle.
    void toBattle()
    {
        // The limit of 600 frames, 10 s at 60 frames a second, turns a start sequence that never
        // ends into a failure instead of a hang.
        for (int i = 0; i < 600 && quest->getStatus() != QuestStsBattle; ++i) {
            m_Run->step();
        }
        // A failed ASSERT leaves only this helper. The calling test goes on, so later failures in
        // it may just follow from this one.
        ASSERT_EQ(quest->getStatus(), QuestStsBattle);
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            m_Run->step();
        }
    }
    // Puts an enemy on the field without waiting for the run's own spawning. The number must have
    // a record, since the result of the lookup is dereferenced. The enemy joins the field first
    // and the manager's list last; from then on its cost counts against the phase budget.
    EnemySmall* spawn(int enemyNo, float x, float y)
    {
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(enemyNo);
        EnemySmall* enemy = EnemySmall::create(*info, engine::Vec2(0, 0), 1.0f, 1);
        enemy->setPosition(x, y);
        m_Run->field()->addChild(enemy, 3);
        enemy->move();
        quest->setEnemy(enemy);
        return enemy;
    }
    std::vector<int> heroNumbers() const
    {
        std::vector<int> numbers;
        for (Hero* hero : quest->getHeros()) {
            numbers.push_back(hero->getHeroData().heroNo);
            // The line number is the place in the list counted from 1. The size is read after the
            // push, so the front hero is compared with 1.
            EXPECT_EQ(hero->getLine(), static_cast<int>(numbers.size()));
        }
        return numbers;
    }
    // A tapped condition icon: the count left on it, its sparkle beside it, the item's two
    // particles on every hero.
    void expectItemUseShown(engine::Node* icon, const std::string& first, const std::string& second)
    {
        auto* count = dynamic_cast<engine::Label*>(icon->getChildByTag(QuestManager::kCountLabelTag));
        ASSERT_NE(count, nullptr);
        // Read after the tap, so this is the count that remains. It needs the offer to be still
        // open, because the item number comes from getOfferedItem.
        const int left = Playdata::getInstance()->getValQuestUseItemConsum(quest->getOfferedItem()->no);
        EXPECT_EQ(count->getString(), std::to_string(left));
        engine::ParticleSystem* sparkle = particle(m_Run->field(), QuestManager::kSparkleTag);
        ASSERT_NE(sparkle, nullptr);
        EXPECT_NE(sparkle->getFile().find("particle_kirakira_item.plist"), std::string::npos);
        EXPECT_EQ(sparkle->getPosition(), icon->getPosition());
        EXPECT_EQ(sparkle->getLocalZOrder(), icon->getLocalZOrder() - 1);
        for (Hero* hero : quest->getHeros()) {
            engine::ParticleSystem* a = particle(hero, QuestManager::kHeroItemParticleTags[0]);
            engine::ParticleSystem* b = particle(hero, QuestManager::kHeroItemParticleTags[1]);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_NE(a->getFile().find(first), std::string::npos) << a->getFile();
            EXPECT_NE(b->getFile().find(second), std::string::npos) << b->getFile();
        }
    }
    void expectItemUseGone()
    {
        EXPECT_EQ(m_Run->field()->getChildByTag(QuestManager::kConditionIconTag), nullptr);
        EXPECT_EQ(particle(m_Run->field(), QuestManager::kSparkleTag), nullptr);
        for (Hero* hero : quest->getHeros()) {
            for (int tag : QuestManager::kHeroItemParticleTags) {
                EXPECT_EQ(particle(hero, tag), nullptr);
            }
        }
    }
    void kill(Hero* hero)
    {
        SDamageData blow;
        // Damage is passed as a negative value. The blow only starts the death: the hero is
        // counted as dead some frames later, so callers have to step on.
        blow.value = -99999;
        hero->setDamage(blow);
    }

    std::unique_ptr<QuestReplayRun> m_Run;
    // Not owned. It becomes invalid when QuestTest::TearDown deletes the manager.
    QuestManager* quest = nullptr;
};

TEST_F(QuestManagerTest, StartSequenceWalksThePartyInAndSwitchesTheGuardsOn)
{
    EXPECT_EQ(quest->getStatus(), QuestStsStart);
    EXPECT_FALSE(quest->getEnableGuardFlag(GuardTouch));
    EXPECT_FALSE(quest->getEnableGuardFlag(GuardRotate));
    EXPECT_EQ(quest->getEnemyStatus(), BossStsWalking);
    toBattle();
    EXPECT_TRUE(quest->getEnableGuardFlag(GuardTouch));
    EXPECT_TRUE(quest->getEnableGuardFlag(GuardRotate));
    for (Hero* hero : quest->getHeros()) {
        EXPECT_TRUE(hero->getIsSquad());
        EXPECT_FLOAT_EQ(hero->getPositionY(),
                        QuestManager::kHeroStartY - 64.0f * static_cast<float>(hero->getLine() - 1));
    }
}

// The start items held for the run get one button each under the banner; a tap chooses or
// returns one, and only the chosen ones act when the heroes walk in.
TEST_F(QuestManagerTest, StartItemButtonsChooseTheItemsThatActAtTheWalkIn)
{
    // The tutorial step and the counts are set before the first frame is stepped, so they are in
    // place when the banner and its buttons are built.
    Playdata* playdata = Playdata::getInstance();
    playdata->compTutorial(QuestManager::kItemTutorialStep);
    playdata->setValQuestUseItemConsum(1, 3);  // a drop item: no button
    playdata->setValQuestUseItemConsum(25, 2); // SP gains doubled
    playdata->setValQuestUseItemConsum(26, 1); // experience doubled
    playdata->setValQuestUseItemConsum(27, 0); // none held: no button
    step(31);                                  // the banner has slid in
    engine::Node* banner = m_Run->field()->getChildByTag(QuestManager::kStartBannerTag);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(quest->getStatus(), QuestStsStart);
    std::vector<engine::Button*> buttons;
    for (engine::Node* child : banner->getChildren()) {
        if (auto* button = dynamic_cast<engine::Button*>(child)) {
            buttons.push_back(button);
        }
    }
    // Of the four numbers set above only 25 and 26 qualify, and they appear in that order.
    ASSERT_EQ(buttons.size(), 2u);
    // The slot is a third of the banner's width cut to a whole number. A width of 640 would give
    // 213, and the second button would stand at 426, not at 426.67.
    const float slot = static_cast<float>(static_cast<int>(banner->getContentSize().width / 3.0f));
    EXPECT_EQ(buttons[0]->getPosition(), engine::Vec2(slot, -(banner->getContentSize().height + 50.0f)));
    EXPECT_EQ(buttons[1]->getPositionX(), 2.0f * slot);
    auto count = [](engine::Button* button) {
        auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(QuestManager::kCountLabelTag));
        return label != nullptr ? label->getString() : std::string("(none)");
    };
    EXPECT_EQ(count(buttons[0]), "2");
    EXPECT_NE(buttons[0]->getChildByTag(QuestManager::kItemPictureTag), nullptr);

    // Reachability is checked first, so a covered or hidden button fails with its reason. The
    // frame after the tap lets the run take it in before anything is compared.
    auto tap = [this](engine::Node* button) {
        EXPECT_EQ(engine::InputHooks::whyUnreachable(button), "");
        EXPECT_TRUE(engine::InputHooks::tap(button));
        step();
    };
    tap(buttons[0]);
    // Choosing takes one from the count on the button at once, 2 to 1, though the item acts only
    // at the walk-in.
    EXPECT_EQ(quest->getSetItems(), std::vector<int>{25});
    EXPECT_EQ(count(buttons[0]), "1");
    EXPECT_EQ(buttons[0]->getColor(), engine::Color3B::YELLOW);
    EXPECT_EQ(buttons[0]->getNormalTextureName(), "quest_item_button_on.png");
    tap(buttons[1]);
    // The second tap undoes the first: item 26 leaves the chosen list, and its count, colour and
    // picture are as before.
    tap(buttons[1]); // and back
    EXPECT_EQ(quest->getSetItems(), std::vector<int>{25});
    EXPECT_EQ(count(buttons[1]), "1");
    EXPECT_EQ(buttons[1]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(buttons[1]->getNormalTextureName(), "quest_item_button_off.png");

    toBattle();
    // The chosen item's mark, placed from the top-left like the banner, near the top.
    engine::Node* mark = m_Run->field()->getChildByTag(2500007);
    ASSERT_NE(mark, nullptr);
    const engine::Size markSize = mark->getContentSize();
    // Positions refer to the centre, so half the size is taken off or added to reach the edges:
    // the left edge is at 8 and the top edge at 1136 - 248 = 888.
    EXPECT_FLOAT_EQ(mark->getPositionX() - markSize.width * 0.5f, 8.0f);
    EXPECT_FLOAT_EQ(mark->getPositionY() + markSize.height * 0.5f, 1136.0f - 248.0f);
    EXPECT_EQ(mark->getLocalZOrder(), 6000);
    EXPECT_EQ(m_Run->field()->getChildByTag(2500008), nullptr); // experience doubled went back
    EXPECT_TRUE(playdata->getConsumItemAction(velorinengine::ConsumActionSp2));
    EXPECT_FALSE(playdata->getConsumItemAction(velorinengine::ConsumActionExp2));
    // One of the two items 25 has been spent. The single item 26 was returned and is still held.
    EXPECT_EQ(playdata->getValQuestUseItemConsum(25), 1);
    EXPECT_EQ(playdata->getValQuestUseItemConsum(26), 1);
}

TEST_F(QuestManagerTest, EnemyBudgetFollowsThePhaseCost)
{
    toBattle();
    // Phase 1 of the prologue: cost 12, enemy cost 12; enemies 1 and 2 cost 1 each.
    EXPECT_EQ(quest->getEnemyMaxCost(), 12);
    for (int i = 0; i < 11; ++i) {
        spawn(1, 100.0f + 10.0f * static_cast<float>(i), 2000.0f);
    }
    // Eleven enemies of cost 1 leave 12 - 11 = 1.
    EXPECT_EQ(quest->getEnemyMaxCost(), 1);
    int level = 0;
    // Cost 1 is not strictly below a budget of 1.
    EXPECT_EQ(quest->getNormalEnemyNumber(quest->getPhase()->normals, 1, level), -1);
    spawn(2, 300.0f, 2000.0f);
    // The twelfth enemy uses the budget up exactly. An exhausted budget reads as -1, not as 0.
    EXPECT_EQ(quest->getEnemyMaxCost(), -1);
    // The budget is passed in and not read from the field, so 2 is used although nothing is left
    // there. Cost 1 is below 2, and a pick is possible again.
    EXPECT_NE(quest->getNormalEnemyNumber(quest->getPhase()->normals, 2, level), -1);
}

TEST_F(QuestManagerTest, WeightedPickCutsRatesAtOneHundredAndFailsAfterThreeDraws)
{
    std::vector<SPhaseEnemyNormal> normals(2);
    normals[0].no = 1;
    normals[0].rate = 70;
    normals[0].level = 4;
    normals[1].no = 2;
    // 70 + 50 exceeds 100, so the second entry gets only the remaining 30. The expected shares are
    // therefore 0.7 and 0.3, not 70/120 and 50/120.
    normals[1].rate = 50;
    std::map<int, int> picks;
    // A fixed seed makes the draws repeatable, so the tolerances below cannot fail now and then by
    // chance.
    engine::Random::seedStreams(11);
    for (int i = 0; i < 2000; ++i) {
        int level = 0;
        ++picks[quest->getNormalEnemyNumber(normals, 5, level)];
        // `level` is an output that starts at 0 for each draw. It is compared only when a pick has
        // changed it, and then it must be the level of entry 1.
        if (picks.count(1) != 0 && level != 0) {
            EXPECT_EQ(level, 4);
        }
    }
    EXPECT_EQ(picks.count(-1), 0u); // 70 + 30 fill the whole roll
    EXPECT_NEAR(picks[1] / 2000.0, 0.7, 0.04);
    normals[0].rate = 30;
    // The rates now fill 60 of 100, so one draw misses with probability 0.4. Three misses in a row
    // give 0.4 * 0.4 * 0.4 = 0.064, about 256 failures in 4000 picks.
    normals[1].rate = 30;
    int failed = 0;
    for (int i = 0; i < 4000; ++i) {
        int level = 0;
        failed += quest->getNormalEnemyNumber(normals, 5, level) == -1 ? 1 : 0;
    }
    EXPECT_NEAR(failed / 4000.0, 0.4 * 0.4 * 0.4, 0.02);
}

TEST_F(QuestManagerTest, SpawnXLiesInsideTheFieldForAnyWidth)
{
    EnemySmall* enemy = spawn(1, 0, 0);
    engine::Random::seedStreams(5);
    struct Case {
        float width;
        // Half the width plus 1 is kept free on each side of a field 640 wide: width 100 gives 51
        // to 589. At 638 both ends meet at 320. From 640 on the range would be reversed, 321 to
        // 319, and the centre is used instead.
        int low, high;
    } cases[] = {{100, 51, 589}, {638, 320, 320}, {640, 320, 320}, {2000, 320, 320}};
    for (const Case& c : cases) {
        enemy->setContentSize(engine::Size(c.width, 80));
        std::set<int> xs;
        // Width 100 allows 539 different positions, so many draws are needed before both ends are
        // sure to appear with this seed.
        for (int i = 0; i < 3000; ++i) {
            const engine::Vec2 p = quest->getStartEnemyPosition(enemy);
            xs.insert(static_cast<int>(p.x));
            // Half the height of 80, plus 1236, so a taller enemy starts correspondingly higher.
            EXPECT_FLOAT_EQ(p.y, 40.0f + 1236.0f);
        }
        EXPECT_EQ(*xs.begin(), c.low) << c.width;
        EXPECT_EQ(*xs.rbegin(), c.high) << c.width;
    }
}

TEST_F(QuestManagerTest, SpawnsFollowTheEncounterCycleOnTheVirtualClock)
{
    toBattle();
    // The phase's enemy cycle is 2.8 s: 168 frames of 1/60 s.
    const size_t before = quest->getEnemies().size();
    int frames = 0;
    while (quest->getEnemies().size() == before && frames < 400) {
        step();
        ++frames;
    }
    const size_t after = quest->getEnemies().size();
    ASSERT_GT(after, before);
    int next = 0;
    // The first spawn only marks the start of a cycle, because battle may have begun partway
    // through one. The time from there to the next spawn is the full cycle that gets compared.
    while (quest->getEnemies().size() == after && next < 400) {
        step();
        ++next;
    }
    EXPECT_NEAR(next, 168, 2);
}

TEST_F(QuestManagerTest, BossCostingMoreThanThePhaseArrivesOnceTheFieldIsEmpty)
{
    toBattle();
    auto* boss = const_cast<SEnemyInfo*>(VleIF::getInstance()->getEnemyInfo(101));
    // 50 is far above the phase cost of 12, so the boss could never fit into the budget, not even
    // on an empty field.
    boss->cost = 50;
    // Walk the boss distance at once.
    while (quest->getEnemyStatus() == BossStsWalking) {
        // Each pass adds 640 to the distance by hand, on top of what the frame itself adds, so the
        // boss's distance is reached in few frames.
        quest->setMapMoveSpeed(640.0f);
        quest->updateMapDistance();
        step();
    }
    ASSERT_EQ(quest->getEnemyStatus(), BossStsWaitRoom);
    for (Enemy* enemy : quest->getEnemies()) {
        // Far below the field, so the run drops these enemies and the field becomes empty.
        enemy->setPositionY(-1000.0f);
    }
    step(2);
    // The states are ordered, and the run may already be past the banner after two frames, so
    // later states are accepted too.
    EXPECT_GE(quest->getEnemyStatus(), BossStsBanner);
}

TEST_F(QuestManagerTest, DeadHeroesGoToTheEndOneAFrame)
{
    toBattle();
    // A copy is needed: the manager's own list is reordered when the dead move back, and index 1
    // would then mean another hero.
    std::vector<Hero*> heroes = quest->getHeros();
    kill(heroes[0]);
    kill(heroes[1]);
    // The death actions run before the dead end; step until both are counted.
    int frames = 0;
    while (quest->getDeadHeroCount() < 2 && frames++ < 600) {
        step();
    }
    EXPECT_EQ(quest->getDeadHeroCount(), 2);
    // Heroes 1 and 2 went to the end in turn: 1 2 3 4 became 2 3 4 1 and then 3 4 1 2. The living
    // keep their order in front.
    EXPECT_EQ(heroNumbers(), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_FALSE(quest->getPerfect());
    EXPECT_EQ(quest->getHeroLength(), 2);
}

TEST_F(QuestManagerTest, LineRotationAndReset)
{
    toBattle();
    quest->sortHero();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{2, 3, 4, 1}));
    // The hero sent back is still changing row: no second rotation until it has walked there.
    quest->sortHero();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{2, 3, 4, 1}));
    // Gives the hero sent back time to reach its row. Without the wait the next rotation would be
    // refused like the one above.
    step(60);
    quest->sortHero();
    step(60);
    quest->sortHero();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{4, 1, 2, 3}));
    // The order 4 1 2 3 is already a rotation of 1 2 3 4, so the reset has nothing to move. It
    // does not bring hero 1 back to the front.
    quest->resetLine();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{4, 1, 2, 3}));
    // A front hero in its attack run keeps the line.
    quest->getHero(0)->setStatus(HeroStatusAttackFront);
    quest->sortHero();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{4, 1, 2, 3}));
}

TEST_F(QuestManagerTest, ResetLineAfterAContinue)
{
    toBattle();
    // Front hero 2, then 4, 1, 3 gives 2, 3, 4, 1.
    quest->sortHero(); // 2 3 4 1
    step(60);
    // Copied before clearHeros empties the manager's list, since the heroes are put back from
    // here.
    std::vector<Hero*> heroes = quest->getHeros();
    quest->clearHeros();
    // Applied to 2 3 4 1, these indices give 2 4 1 3, a line whose order is broken behind the
    // front hero.
    for (int i : {0, 2, 3, 1}) {
        quest->setHero(static_cast<int>(quest->getHeros().size()), heroes[static_cast<size_t>(i)]);
    }
    // The front hero stays, and the others follow by number, going round after 4: 2, 3, 4, 1.
    quest->resetLine();
    EXPECT_EQ(heroNumbers(), (std::vector<int>{2, 3, 4, 1}));
}

TEST_F(QuestManagerTest, TouchesThroughTheDispatchMoveFlickAndRotate)
{
    toBattle();
    engine::Director* director = engine::Director::getInstance();
    auto touch = [&](engine::Event::TouchPhase phase, float x, float y) {
        // One frame passes after each event, so the distance moved per event is also the speed the
        // run sees.
        director->injectTouch(phase, x, y);
        step();
    };
    // A slow drag to the right steers the party.
    touch(engine::Event::TouchPhase::Began, 320, 300);
    // Eighteen small moves of 10 are steering. The flicks below cover 40 in a single move, and
    // that difference in pace separates the two.
    for (int x = 330; x <= 500; x += 10) {
        touch(engine::Event::TouchPhase::Moved, static_cast<float>(x), 300);
    }
    touch(engine::Event::TouchPhase::Ended, 500, 300);
    EXPECT_GT(quest->getHero(0)->getPositionX(), 330.0f);
    // A quick downward flick rotates the line.
    touch(engine::Event::TouchPhase::Began, 320, 600);
    touch(engine::Event::TouchPhase::Moved, 320, 560);
    touch(engine::Event::TouchPhase::Ended, 320, 560);
    EXPECT_EQ(quest->getHero(0)->getHeroData().heroNo, 2);
    // A sideways flick does nothing.
    touch(engine::Event::TouchPhase::Began, 320, 600);
    // 20 across and 40 down: the downward part equals that of the flick before, so it is the
    // sideways part that makes this one count for nothing.
    touch(engine::Event::TouchPhase::Moved, 340, 560);
    touch(engine::Event::TouchPhase::Ended, 340, 560);
    EXPECT_EQ(quest->getHero(0)->getHeroData().heroNo, 2);
    // An upward flick with a full gauge starts the special attack.
    BattleServices::current().addSpGauge(100.0f);
    touch(engine::Event::TouchPhase::Began, 320, 400);
    touch(engine::Event::TouchPhase::Moved, 320, 440);
    touch(engine::Event::TouchPhase::Ended, 320, 440);
    // Either sign is accepted, since the attack may only be requested or already running one frame
    // after the touch. The emptied gauge shows that it was paid for.
    EXPECT_TRUE(quest->getHero(0)->isSpAttack() || quest->getHero(0)->getSpAtk());
    EXPECT_EQ(BattleServices::current().getSpGauge(), 0.0f);
}

TEST_F(QuestManagerTest, SpecialAttackRunsToItsEndAndTheGuardComesBack)
{
    toBattle();
    BattleServices::current().addSpGauge(100.0f);
    quest->startSpAttack();
    // Rotation is off from the start of the attack until its end, which is why the loop below
    // waits for this guard.
    EXPECT_FALSE(quest->getEnableGuardFlag(GuardRotate));
    // Its window shows the front hero's attack by name.
    const auto* spAtk = VleIF::getInstance()->getSpAtkInfo(quest->getHero(0)->getHeroParameter()->specialNo);
    ASSERT_NE(spAtk, nullptr);
    const std::string name = Localization::getInstance()->getString(spAtk->name);
    ASSERT_FALSE(name.empty());
    const std::vector<std::string> texts = driver::ScreenDriver().labelTexts(m_Run->field());
    EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
    // A second start once the heroes are in it changes nothing.
    step(60);
    ASSERT_TRUE(quest->getHero(0)->isSpAttack());
    // The gauge is filled again so that only the running attack can stop the second start. A gauge
    // still at 100 shows that nothing was spent.
    BattleServices::current().addSpGauge(100.0f);
    quest->startSpAttack();
    EXPECT_EQ(BattleServices::current().getSpGauge(), 100.0f);
    int frames = 0;
    // A position the burst cannot have, so the comparison below fails if the burst never appeared.
    engine::Vec2 finishAt(-1, -1);
    while (!quest->getEnableGuardFlag(GuardRotate) && frames++ < 3000) {
        step();
        // The burst is short-lived, so it is looked for after every frame and its place is noted
        // while it exists.
        if (engine::ParticleSystem* finish = particle(m_Run->field(), -1, "particle_super_finish.plist")) {
            finishAt = finish->getPosition();
        }
    }
    EXPECT_TRUE(quest->getEnableGuardFlag(GuardRotate));
    EXPECT_GT(quest->getSpAtkEndCount(), 3);
    // The end's burst at the centre of the field.
    EXPECT_EQ(finishAt, engine::Vec2(320, 568));
    EXPECT_FALSE(quest->getIsSkillInterrupted() && quest->getUseHeroSkillEffectSts() != 0);
}

// A counter whose drawn reaction runs nothing (an item reaction) ends with its aura: the enemy
// walks on instead of standing there for the rest of the quest.
TEST_F(QuestManagerTest, CounterWithAnItemReactionGoesBackToWalking)
{
    toBattle();
    EnemySmall* enemy = spawn(12, 320, 900);
    const auto& reactions = enemy->getSEnemyParameter()->reactions;
    ASSERT_FALSE(reactions.empty());
    // The test depends on enemy 12 having an item reaction first. If the content changes, it stops
    // here and not at a misleading state later.
    ASSERT_EQ(reactions[0].pattern, velorinengine::ReactionItem);
    enemy->setCounterAttack(true);
    enemy->setReaction(&reactions[0]);
    enemy->aura();
    step(2);
    EXPECT_EQ(enemy->getState(), EnemyStatusAura);
    step(70);
    EXPECT_EQ(enemy->getState(), EnemyStatusMove);
    const float y = enemy->getPositionY();
    // Enemies walk down the screen, so a falling y shows real movement and not just the state's
    // name.
    step(10);
    EXPECT_LT(enemy->getPositionY(), y);
}

TEST_F(QuestManagerTest, KnockBackWaitReadsTheVirtualClock)
{
    toBattle();
    EnemySmall* enemy = spawn(1, 320, 900);
    quest->setTargetEnemy(enemy);
    enemy->knockBack(enemy->getPosition());
    // Only the figures' own frames run here, not the run's.
    int frames = 0;
    while (enemy->getState() != EnemyStatusKnockBackEnd && frames++ < 200) {
        // Ticking the director alone keeps the run from calling knockBackFinishToAttack by itself.
        // The calls below are then the only ones, at known times.
        engine::Director::getInstance()->tick(1.0f / 60.0f);
    }
    ASSERT_EQ(enemy->getState(), EnemyStatusKnockBackEnd);
    // The first call after the knock-back only starts the wait.
    quest->knockBackFinishToAttack(enemy);
    EXPECT_NE(enemy->getState(), EnemyStatusDefence);
    engine::Director::getInstance()->tick(29.0f / 60.0f);
    quest->knockBackFinishToAttack(enemy);
    EXPECT_NE(enemy->getState(), EnemyStatusDefence);
    // 29/60 s was still too early, and the total of 31/60 s is enough, so the wait ends at about
    // half a second.
    engine::Director::getInstance()->tick(2.0f / 60.0f);
    quest->knockBackFinishToAttack(enemy);
    EXPECT_EQ(enemy->getState(), EnemyStatusDefence);
}

TEST_F(QuestManagerTest, TreasureMaterialGoesIntoTheQuestRecordAtTheKnock)
{
    toBattle();
    STreasureCreateInfo info;
    info.kind = 2;
    info.material = VleIF::getInstance()->getMaterialInfo(1001);
    TreasureBox* box = TreasureBox::create(info);
    ASSERT_NE(box, nullptr);
    Hero* front = quest->getHero(0);
    box->setPosition(front->getPosition());
    m_Run->field()->addChild(box, 100);
    const int owned = Playdata::getInstance()->getValItemMaterial(1001);
    // The field holds one reference as the parent, and the run's list needs its own. Without it
    // the box could be destroyed while the list still points at it.
    box->retain();
    // The box joins the run's list the way createTreasureBox adds it.
    const_cast<std::vector<TreasureBox*>&>(quest->getTreasureBoxes()).push_back(box);
    quest->getTreasureBox();
    EXPECT_EQ(box->getTreasureStatus(), TreasureBox::Knocked);
    EXPECT_EQ(Playdata::getInstance()->getValQuestItemMaterial(1001), 1);
    // What is found goes into the record of this quest, and the player's own stock stays as it
    // was.
    EXPECT_EQ(Playdata::getInstance()->getValItemMaterial(1001), owned);
    // Knocked once only.
    quest->getTreasureBox();
    EXPECT_EQ(Playdata::getInstance()->getValQuestItemMaterial(1001), 1);
}

// With the coin item on, the 10 coins of an opened box show the 20 picture, as a drop does.
TEST_F(QuestManagerTest, CoinItemShowsTheNextDenominationInAnOpenedBox)
{
    const velorinengine::SConsumInfo* tenCoins = VleIF::getInstance()->getConsumInfo(4);
    ASSERT_NE(tenCoins, nullptr);
    // The expected pictures depend on this record being worth 10 coins, so the test stops here if
    // the content differs.
    ASSERT_EQ(tenCoins->basicCoin, 10);
    STreasureCreateInfo info;
    info.kind = 1;
    info.consum = tenCoins;
    for (const bool coin2 : {false, true}) {
        SCOPED_TRACE(coin2);
        Playdata::getInstance()->setConsumItemAction(velorinengine::ConsumActionCoin2, coin2);
        TreasureBox* box = TreasureBox::create(info);
        ASSERT_NE(box, nullptr);
        m_Run->field()->addChild(box, 100);
        box->knockBack(400.0f);
        engine::Sprite* picture = nullptr;
        // The picture is added only once the box has opened, some frames after the knock. The loop
        // ends at the first one found, or fails after 120 frames.
        for (int frames = 0; picture == nullptr && frames < 120; ++frames) {
            step();
            for (engine::Node* child : box->getChildren()) {
                if (auto* item = dynamic_cast<Consum*>(child)) {
                    picture = item;
                }
            }
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getSpriteFrameName(), coin2 ? "consum_no9.png" : "consum_no4.png");
        box->removeFromParent();
    }
}

TEST_F(QuestManagerTest, CoinPictureIsTheNextDenomination)
{
    EXPECT_EQ(QuestManager::coinPictureNumber(10), 9);
    EXPECT_EQ(QuestManager::coinPictureNumber(1), 7);
    EXPECT_EQ(QuestManager::coinPictureNumber(100), 10);
    // -1 means there is no next picture: 200 has no higher one, and 3 is not a coin value at all.
    EXPECT_EQ(QuestManager::coinPictureNumber(200), -1);
    EXPECT_EQ(QuestManager::coinPictureNumber(3), -1);
}

TEST_F(QuestManagerTest, WarpHoleTakesThePartyInAndClearsOnce)
{
    toBattle();
    // Enters the warp phase directly, without a boss fight. Leaving that phase is the run's own
    // work, and the frame limit stops a party that never gets in.
    quest->setState(QuestStsWarp);
    int frames = 0;
    while (quest->getStatus() == QuestStsWarp && frames++ < 3000) {
        step();
    }
    EXPECT_EQ(quest->getStatus(), QuestStsClear);
    EXPECT_TRUE(quest->checkAllHeroInWarphole());
    EXPECT_TRUE(quest->getWarp()->getWarpFinish());
}

TEST_F(QuestManagerTest, MissingWarpHoleIsALoggedNoOpThatClearsTheQuest)
{
    toBattle();
    quest->setState(QuestStsWarp);
    // The first update in this state creates the hole, so it has to run before the hole can be
    // taken away.
    quest->updateQuestManager();
    ASSERT_NE(quest->getWarp(), nullptr);
    quest->getWarp()->removeFromParent();
    quest->updateQuestManager();
    quest->updateQuestManager();
    EXPECT_EQ(quest->getStatus(), QuestStsClear);
    EXPECT_TRUE(engine::Log::contains("no warp hole"));
    // A further update must not leave the cleared state or start the warp again.
    quest->updateQuestManager();
    EXPECT_EQ(quest->getStatus(), QuestStsClear);
}

TEST_F(QuestManagerTest, DistanceStopsAt999MetresWhileTheOthersCount)
{
    quest->setMapMoveSpeed(64.0f);
    for (int i = 0; i < 1100; ++i) {
        quest->updateMapDistance();
    }
    // 64 units make a metre, so 1100 steps of 64 are 1100 metres, shown as 999. The limit is in
    // the conversion: the raw treasure distance below is still 70400.
    EXPECT_EQ(QuestManager::getMoveMeter(quest->getMoveDistance()), 999);
    EXPECT_EQ(QuestManager::getMoveMeter(quest->getTreasureDistance()), 999);
    EXPECT_FLOAT_EQ(quest->getTreasureDistance(), 1100.0f * 64.0f);
    EXPECT_EQ(QuestManager::getMoveMeter(63.9f), 0);
}

TEST_F(QuestManagerTest, IncompleteMasterDataIsRefusedWithAReason)
{
    for (int no = 1; no <= 12; ++no)
        EXPECT_EQ(QuestManager::checkQuestPlayable(no), "") << "sample quest " << no;
    auto* quest4 = const_cast<velorinengine::SQuestInfo*>(VleIF::getInstance()->getQuestInfo(4));
    quest4->phases.at(1).boss.no = 0;
    EXPECT_NE(QuestManager::checkQuestPlayable(4).find("no boss"), std::string::npos);
    EXPECT_NE(QuestManager::checkQuestPlayable(999).find("no record"), std::string::npos);
    auto* quest1 = const_cast<velorinengine::SQuestInfo*>(VleIF::getInstance()->getQuestInfo(1));
    quest1->phases.at(1).normals.push_back({});
    // No enemy 77 exists in the content, and the reason has to name the number so that the faulty
    // entry can be found.
    quest1->phases.at(1).normals.back().no = 77;
    EXPECT_NE(QuestManager::checkQuestPlayable(1).find("enemy 77"), std::string::npos);
    // Must come after the enemy check, because clearing the phases also removes the entry with
    // enemy 77.
    quest1->phases.clear();
    EXPECT_NE(QuestManager::checkQuestPlayable(1).find("no phase"), std::string::npos);
}

TEST_F(QuestManagerTest, TileEventsHurtButNeverKill)
{
    Hero* hero = quest->getHero(0);
    struct Case {
        int hp;
        float value;
        bool invincible;
        int result, after;
    } cases[] = {
        {5, -10, false, 1, 1},   // a damage tile leaves 1 HP
        {50, -10, false, 1, 40}, //
        {1, -10, false, 1, 1},   // at 1 HP neither hurt
        {1, 15, false, 0, 1},    // nor healed
        {50, -10, true, 0, 50},  // invincible: no flash, nothing lost
        {50, 15, true, 0, 65},   // but healed
    };
    for (const Case& c : cases) {
        // setNowHitPoint adds to the current value, so the difference is passed: going from 50 to
        // 5 takes -45. Each case thus starts from its own HP, whatever the one before left.
        hero->setNowHitPoint(c.hp - hero->getNowHitPoint());
        hero->setInvincible(c.invincible);
        velorinengine::SPhaseMapChip rule;
        rule.no = 5;
        rule.action = velorinengine::MapTipHp;
        rule.value = c.value;
        // The result tells whether the hero flashes, not whether HP changed: an invincible hero is
        // healed from 50 to 65 and still gives 0.
        EXPECT_EQ(quest->procTileEvent(rule, hero), c.result) << c.hp << " " << c.value;
        EXPECT_EQ(hero->getNowHitPoint(), c.after) << c.hp << " " << c.value;
    }
    velorinengine::SPhaseMapChip other;
    other.action = 2;
    other.value = -10;
    // An action other than MapTipHp is not handled here, so its value of -10 has no effect.
    EXPECT_EQ(quest->procTileEvent(other, hero), 0);
}

TEST_F(QuestManagerTest, SkillEndingDuringTheSpecialAttackIsTidiedUpOnce)
{
    toBattle();
    Hero* front = quest->getHero(0);
    EnemySmall* enemy = spawn(1, 320, 900);
    ASSERT_NE(front->getSkill(), nullptr);
    BattleServices::current().addSpGauge(100.0f);
    quest->startSpAttack();
    step(40); // the heroes are on their way to the ready points
    ASSERT_TRUE(front->isSpAttack());
    // Started by hand in the middle of the special attack, the overlap that play would reach only
    // by chance.
    quest->invocationSkill(front, enemy);
    ASSERT_EQ(quest->getUseHeroSkillEffectSts(), 3);
    bool interrupted = false;
    int frames = 0;
    while (!quest->getEnableGuardFlag(GuardRotate) && frames++ < 3000) {
        step();
        // Collected over all frames, because the flag may be down again by the time the guard
        // returns.
        interrupted = interrupted || quest->getIsSkillInterrupted();
    }
    // The frame loop went on: the end of the special attack ran its tidy-up once and returned.
    EXPECT_TRUE(interrupted);
    EXPECT_TRUE(quest->getEnableGuardFlag(GuardRotate));
    EXPECT_EQ(quest->getUseHeroSkillEffectSts(), 0);
}

TEST_F(QuestManagerTest, RevivalItemIsOfferedAtADeathComesBackAndRevivesTheParty)
{
    Playdata::getInstance()->setValQuestUseItemConsum(QuestManager::kRevivalItem, 1);
    toBattle();
    kill(quest->getHero(0));
    // Steps until the condition holds and returns the frames used, so the same helper both waits
    // and measures. Reaching the limit is reported as a failure, but the test continues.
    auto waitFor = [&](const std::function<bool()>& done, int cap) {
        int frames = 0;
        while (!done() && frames < cap) {
            step();
            ++frames;
        }
        EXPECT_TRUE(done());
        return frames;
    };
    waitFor([&] { return quest->getItemIconSts() == 2 && quest->getDeadHeroCount() == 1; }, 900);
    // Left alone it slides away after 5 s and is offered again about 300 frames later.
    EXPECT_NEAR(waitFor([&] { return !quest->getIsShowUseItemIcon(); }, 900), 300 + 30, 10);
    EXPECT_NEAR(waitFor([&] { return quest->getIsShowUseItemIcon(); }, 900), 300, 5);
    waitFor([&] { return quest->getItemIconSts() == 2; }, 120);
    engine::Node* icon = m_Run->field()->getChildByTag(QuestManager::kConditionIconTag);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(testing_support::testDriver().tapNode(icon, "icon"));
    expectItemUseShown(icon, "particle_healing_00.plist", "particle_healing_01.plist");
    EXPECT_EQ(quest->getDeadHeroCount(), 0);
    EXPECT_EQ(quest->getDeadHeroNum(), 0);
    EXPECT_EQ(Playdata::getInstance()->getValQuestUseItemConsum(QuestManager::kRevivalItem), 0);
    // Hero 1 went to the end when it died and stays there. Revival restores HP but not the old
    // order.
    EXPECT_EQ(heroNumbers(), (std::vector<int>{2, 3, 4, 1}));
    for (Hero* hero : quest->getHeros()) {
        EXPECT_EQ(hero->getNowHitPoint(), hero->getMaxHitPoint());
        EXPECT_TRUE(hero->getNowInvincibles());
    }
    // No item left: nothing more is offered; the icon's sparkle and the heroes' particles went
    // with it.
    step(180);
    EXPECT_FALSE(quest->getIsShowUseItemIcon());
    expectItemUseGone();
}

// Heroes running low are offered the recovery item; a tap heals the living by half.
TEST_F(QuestManagerTest, RecoverItemIsOfferedWhenHeroesRunLowAndHealsThem)
{
    Playdata::getInstance()->setValQuestUseItemConsum(QuestManager::kRecoverItem, 2);
    toBattle();
    Hero* weak = quest->getHero(1);
    // The argument is a difference, so this leaves exactly 1 HP: a hero at 120 gets -119.
    weak->setNowHitPoint(-(weak->getNowHitPoint() - 1));
    for (int frames = 0; quest->getItemIconSts() != 2 && frames < 120; ++frames) {
        step();
    }
    engine::Node* icon = m_Run->field()->getChildByTag(QuestManager::kConditionIconTag);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(testing_support::testDriver().tapNode(icon, "icon"));
    expectItemUseShown(icon, "particle_revive_00.plist", "particle_revive_01.plist");
    // Half of the maximum is added to the 1 HP left, using whole-number division: a maximum of 301
    // would give 1 + 150.
    EXPECT_EQ(weak->getNowHitPoint(), 1 + weak->getMaxHitPoint() / 2);
    EXPECT_EQ(Playdata::getInstance()->getValQuestUseItemConsum(QuestManager::kRecoverItem), 1);
    step(150);
    expectItemUseGone();
}

TEST_F(QuestManagerTest, BossDeathClearsTheFieldAndEveryKillGivesExperience)
{
    toBattle();
    EnemySmall* minion = spawn(1, 100, 900);
    const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(101);
    // The banner's end: the next battle frame brings the boss.
    quest->finishQuestBossCb();
    step();
    ASSERT_EQ(quest->getEnemyStatus(), BossStsOnField);
    // The boss was added last, so it is at the back of the list, behind the enemy spawned by hand.
    Enemy* boss = quest->getEnemies().back();
    ASSERT_TRUE(boss->isBoss());
    const int exp = Playdata::getInstance()->getDataQuest()->heroes[0].exp;
    boss->setNowHitPoint(-boss->getNowHitPoint());
    // This pass handles the boss's death and takes the small enemy's HP to 0. The small enemy
    // itself is only counted as dead in the next pass, so two calls are needed.
    quest->procEnemy();
    EXPECT_EQ(boss->getState(), EnemyStatusDead);
    EXPECT_EQ(minion->getNowHitPoint(), 0);
    for (EQuestGuardType guard : {GuardTreasure, GuardSpawn, GuardSpAttack, GuardSpGain, GuardSkill}) {
        EXPECT_FALSE(quest->getEnableGuardFlag(guard)) << guard;
    }
    quest->procEnemy();
    EXPECT_EQ(minion->getState(), EnemyStatusDead);
    EXPECT_EQ(Playdata::getInstance()->getEnemyKillCnt(101), 1);
    EXPECT_EQ(Playdata::getInstance()->getEnemyKillCnt(1), 1);
    // The hero gains the experience of both enemies on top of what it had before, so a kill
    // counted twice would show here as well.
    EXPECT_EQ(Playdata::getInstance()->getDataQuest()->heroes[0].exp,
              exp + info->exp + VleIF::getInstance()->getEnemyInfo(1)->exp);
    // Killed once only.
    quest->deadEnemy(minion);
    EXPECT_EQ(Playdata::getInstance()->getEnemyKillCnt(1), 1);
    // Once its death action is over the boss is gone and the warp sequence follows.
    int frames = 0;
    // The run stays in battle while the boss's death action plays, so the change to the warp phase
    // is awaited with a limit of 1500 frames.
    while (quest->getStatus() == QuestStsBattle && frames++ < 1500) {
        step();
    }
    EXPECT_EQ(quest->getEnemyStatus(), BossStsGone);
    EXPECT_EQ(quest->getStatus(), QuestStsWarp);
}

TEST_F(QuestManagerTest, ClearEffectSlidesItsBannerInAndCallsBackAfterIt)
{
    toBattle();
    // A counter and not a flag, so that a callback made twice would be noticed.
    int called = 0;
    quest->effectClear([&called] { ++called; });
    engine::Node* banner = m_Run->field()->getChildByTag(QuestManager::kClearBannerTag);
    ASSERT_NE(banner, nullptr);
    engine::Node* black = m_Run->field()->getChildByTag(QuestManager::kClearBlackTag);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getOpacity(), 0);
    step(60 * 5); // slid in, the screen darkened
    EXPECT_EQ(called, 0);
    EXPECT_EQ(black->getOpacity(), 255);
    // The callback comes between frame 300 and frame 360, after the darkening is complete.
    step(60);
    EXPECT_EQ(called, 1);
}

} // namespace
