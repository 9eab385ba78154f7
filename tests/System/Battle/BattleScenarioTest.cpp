// Battle scenarios played on a battle core of their own (not the quest's singleton), with its
// own services, on the prologue quest's field: one row per scenario, one expected column per
// battle's rules.

#include "ContentFixture.h"

#include "System/Battle/HbdBattleCore.h"
#include "System/Battle/HbdBattleField.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Character/HbdHero.h"
#include "System/HbdItem.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdTreasureBox.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using velorinengine::VleIF;

// The core's own gauge, freeze, kills and sounds; the rest of the record is the player state's.
class ScenarioServices : public BattleServices {
public:
    bool spAtk = false;
    float gauge = 0.0f;
    std::map<int, int> kills;
    std::vector<int> sounds;

    bool isSpecialAttackRunning() override { return spAtk; }
    void setSpecialAttackRunning(bool on) override { spAtk = on; }
    float getSpGauge() override { return gauge; }
    void addSpGauge(float delta) override { gauge = std::clamp(gauge + delta, 0.0f, 100.0f); }
    void playSe(ESoundSe se) override { sounds.push_back(se); }
    int getKillCount() override
    {
        int sum = 0;
        // Kills are kept by enemy number, so the total is the sum over all numbers.
        for (const auto& [no, count] : kills)
            sum += count;
        return sum;
    }
    // A number not seen before starts at 0 in the map, so its first kill makes it 1.
    void addKill(int enemyNo) override { ++kills[enemyNo]; }
};

// A core under the rules on a bare field of the prologue quest, stepped as the replay steps.
// Once the battle runs every switch is on, as the tutorial's script has them in its battles.
class Battle {
public:
    Battle(const BattleRules& rules, ScenarioServices& services, engine::Layer* layer)
        : core(rules, &services), field(core), m_Layer(layer)
    {
    }
    // Plays the walk-in up to the point where fighting starts. False means that the map or the
    // heroes could not be added, or that 600 frames, ten seconds, did not reach the battle state.
    bool start()
    {
        core.init(QuestModeNormal, 1, m_Layer);
        const velorinengine::SPhaseData& phase = VleIF::getInstance()->getQuestInfo(1)->phases.at(1);
        if (!field.addPhaseMap(m_Layer, phase) || !field.addHeroes(m_Layer, BattleField::EHeroDress::Bare))
            return false;
        field.listen(m_Layer);
        for (int i = 0; i < 600 && core.getStatus() != QuestStsBattle; ++i)
            step();
        // Must be read before the loop below turns every switch on, because that loop wipes out
        // what the rules themselves had left off.
        offAtStart = guardsOff();
        for (int g = 0; g < kBattleGuardCount; ++g)
            core.setGuard(static_cast<EBattleGuard>(g), true);
        return core.getStatus() == QuestStsBattle;
    }
    void step(int frames = 1)
    {
        // The scene's frame runs first and the battle's step second, so the battle works on the
        // positions of the frame just played.
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->tick(1.0f / 60.0f);
            field.play();
        }
    }
    EnemySmall* spawn(int enemyNo, const engine::Vec2& at)
    {
        // The number must exist in the master data, as the record is used without a check. The
        // enemy is placed, added to the layer and set moving before the core learns of it; the
        // returned pointer gives the caller no ownership.
        EnemySmall* enemy = EnemySmall::create(*VleIF::getInstance()->getEnemyInfo(enemyNo), {0, 0}, 1.0f, 1);
        enemy->setPosition(at);
        m_Layer->addChild(enemy, 3);
        enemy->move();
        core.setEnemy(enemy);
        return enemy;
    }
    std::string line() const
    {
        std::string text;
        for (const Hero* hero : core.getHeros())
            text += (text.empty() ? "" : " ") + std::to_string(hero->getHeroData().heroNo);
        return text;
    }
    // A positive dy is a swipe up, a negative one a swipe down. The single frame at the end runs
    // the director alone, so the battle's own step is not part of a swipe.
    void swipe(float dy)
    {
        engine::Director* director = engine::Director::getInstance();
        director->injectTouch(engine::Event::TouchPhase::Began, 320, 500);
        director->injectTouch(engine::Event::TouchPhase::Moved, 320, 500 + dy);
        director->injectTouch(engine::Event::TouchPhase::Ended, 320, 500 + dy);
        director->tick(1.0f / 60.0f);
    }
    std::string guardsOff() const
    {
        // Indexed by the guard's number, so the names must follow the order of EBattleGuard and
        // there must be one for each of the kBattleGuardCount guards. The expected texts of the
        // scenarios use these words.
        static constexpr const char* kNames[] = {"touch", "spawn", "skills", "gain",     "armed",   "up",
                                                 "swipe", "down",  "boss",   "distance", "treasure"};
        std::string text;
        for (int g = 0; g < kBattleGuardCount; ++g)
            if (!core.getGuard(static_cast<EBattleGuard>(g)))
                text += (text.empty() ? "" : " ") + std::string(kNames[g]);
        return text;
    }

    // Must stay declared before the field, which is built on it; members are destroyed in reverse,
    // so the field also goes first.
    BattleCore core;
    BattleField field;
    std::string offAtStart;

private:
    engine::Layer* m_Layer;
};

const char* stateName(EEnemyStatus status)
{
    // Every state without a word of its own reads as walking, and that includes
    // EnemyStatusKnockBackEnd.
    switch (status) {
    case EnemyStatusKnockBack: return "knocked back";
    case EnemyStatusDefence: return "defends";
    case EnemyStatusDead: return "dead";
    default: return "walks";
    }
}

struct Scenario {
    const char* name;
    // Acts on a battle that has already started and returns what it saw as one line of text. It
    // runs once under each set of rules, so it must not keep anything from one run to the next.
    std::function<std::string(Battle&, ScenarioServices&)> play;
    const char* quest;    // under kQuestBattle
    const char* tutorial; // under kTutorialBattle
};

const char* statusName(EQuestSts status)
{
    switch (status) {
    case QuestStsBattle: return "battle";
    case QuestStsWarp: return "warp";
    case QuestStsGameOver: return "game over";
    default: return "other";
    }
}

// A treasure box made (distance passing) from the phase's items, then touched by the front hero.
std::string openBox(Battle& b, std::vector<velorinengine::SItemDrop> consums,
                    std::vector<velorinengine::SItemDrop> materials)
{
    // Writes straight into the loaded master data. That is why afresh drops the data before each
    // play; otherwise the next scenario would inherit these items.
    auto* phase = const_cast<velorinengine::SPhaseData*>(b.core.getPhase());
    phase->itemRate = 100.0f;
    phase->items.consums = std::move(consums);
    phase->items.materials = std::move(materials);
    TreasureBox* box = nullptr;
    // A box is due only after some distance, so the map moves on until the core hands one out.
    // Giving up after 2000 updates is a proper result: under the tutorial's rules the material row
    // expects no box.
    for (int i = 0; i < 2000 && box == nullptr; ++i) {
        b.core.updateMapDistance();
        box = b.core.createTreasureBox();
    }
    if (box == nullptr)
        return "no box";
    // Noted before the box is moved onto the hero, since the row checks the height at which the
    // core made it.
    const float madeAt = box->getPositionY();
    const Hero* front = b.core.getHero(0);
    box->setPosition(front->getPosition());
    b.core.getGameLayer()->addChild(box, 100);
    // Without this the box could drift off the hero while it opens.
    box->setMoveSpeed(0.0f);
    // Called for its effect: it lets the hero touch the box, and the status is read at once,
    // before any frame can carry it past Knocked.
    b.core.getTreasureBox();
    const bool knocked = box->getTreasureStatus() == TreasureBox::Knocked;
    // Relies on the order of the status values, in which Open and whatever follows it count as
    // opened.
    for (int i = 0; i < 600 && box->getTreasureStatus() < TreasureBox::Open; ++i)
        engine::Director::getInstance()->tick(1.0f / 60.0f);
    const bool open = box->getTreasureStatus() >= TreasureBox::Open;
    // Read now because the box may no longer exist after the cleaning below.
    const bool consumable = box->getTreasureCreateInfo().kind == 1;
    // Far below the field: a battle that cleans its boxes takes it off (and may release it).
    box->setPositionY(-2000);
    b.core.cleaningTreasures();
    std::ostringstream out;
    out << "made at y " << madeAt << (knocked ? ", knocked" : "") << (open ? ", open" : "") << ", holds "
        << (consumable ? "a consumable" : "a material") << (b.core.getTreasureBoxes().empty() ? ", cleaned" : ", kept");
    return out.str();
}

const Scenario kScenarios[] = {
    {"two enemies touch the front hero",
     [](Battle& b, ScenarioServices&) {
         // Side by side, where the front hero's reach alone takes them (the others stand aside).
         for (int line = 2; line <= 4; ++line)
             b.core.getHero(line - 1)->setPositionX(40);
         const float x = b.core.getHero(0)->getPositionX() + 200;
         b.core.getHero(0)->setPositionX(x);
         EnemySmall* first = b.spawn(1, {x, 1100});
         EnemySmall* second = b.spawn(1, {x + 20, 1100});
         // Both enemies come down two points at a time, side by side, until the core reports a hit
         // for the first. The bound of 300 ends the loop if that never happens.
         for (float y = 1100; y > 300 && b.core.checkHitEnemy(first) != 1; y -= 2) {
             first->setPositionY(y);
             second->setPositionY(y);
         }
         // One pass has to deal with both enemies; the row shows that the second is knocked back
         // too although only the first becomes the target.
         b.core.collisionDetection();
         std::ostringstream out;
         out << "first " << stateName(first->getState()) << (first->getEnemyData().isTarget ? " (target)" : "")
             << ", second " << stateName(second->getState()) << (second->getEnemyData().isTarget ? " (target)" : "")
             << "; off: " << b.guardsOff();
         // 30 frames are half a second. The text is already complete, so what the enemies do in
         // that time cannot change the result.
         b.step(30); // the front hero's hit ends (it holds the enemy until then)
         return out.str();
     },
     "first knocked back (target), second knocked back; off: armed up swipe down",
     "first knocked back (target), second knocked back; off: armed up down"},
    {"a boss killed",
     [](Battle& b, ScenarioServices& services) {
         // The callback and one step bring the boss onto the field, where it is the last of the
         // core's enemies.
         b.core.finishQuestBossCb();
         b.step();
         Enemy* boss = b.core.getEnemies().back();
         // The call adds its argument, so the negative of the current hit points leaves exactly 0.
         boss->setNowHitPoint(-boss->getNowHitPoint());
         // Called directly rather than through a step, so the switches and the kill count are read
         // right after the death is handled.
         b.core.procEnemy();
         const bool bossSound = std::find(services.sounds.begin(), services.sounds.end(), 45) != services.sounds.end();
         return std::string(stateName(boss->getState())) + (bossSound ? ", its sound" : "") +
                "; off: " + b.guardsOff() + "; kills " + std::to_string(services.getKillCount());
     },
     "dead, its sound; off: spawn skills gain armed up treasure; kills 1", "dead, its sound; off: armed; kills 1"},
    {"a special attack with a skill running",
     [](Battle& b, ScenarioServices& services) {
         Hero* front = b.core.getHero(0);
         EnemySmall* enemy = b.spawn(1, {320, 900});
         services.gauge = 100.0f;
         b.core.startSpAttack();
         b.step(40); // the heroes are on their way to the ready points
         b.core.invocationSkill(front, enemy);
         // Must be read here: by the end of the attack the state is back at 0, and the row expects
         // to see both.
         const int during = b.core.getUseHeroSkillEffectSts();
         bool interrupted = false;
         // Runs until more than three ends are counted and the services no longer report the
         // attack, with 3000 frames as the limit. Waiting for the count alone could stop while the
         // attack is still marked as running.
         for (int i = 0; i < 3000 && (b.core.getSpAtkEndCount() <= 3 || services.spAtk); ++i) {
             b.step();
             // Collected over all the frames, so an interruption that shows only for a moment is
             // still noticed at the end.
             interrupted = interrupted || b.core.getIsSkillInterrupted();
         }
         std::ostringstream out;
         out << "skill state " << during << " then " << b.core.getUseHeroSkillEffectSts()
             << (interrupted ? ", interrupted" : "") << ", gauge " << services.gauge << "; off: " << b.guardsOff();
         return out.str();
     },
     "skill state 3 then 0, interrupted, gauge 0; off: ", "skill state 3 then 0, interrupted, gauge 0; off: "},
    {"an up swipe with the gauge full",
     [](Battle& b, ScenarioServices& services) {
         // Without a screen the core's own host answers the swipe: this core attacks, no other.
         services.gauge = 100.0f;
         // The attack uses up the gauge, so the 0 in the text is a second sign that this core's
         // services were the ones used.
         b.swipe(40);
         return std::string(services.spAtk ? "this core's special attack" : "no special attack") + ", gauge " +
                std::to_string(static_cast<int>(services.gauge));
     },
     "this core's special attack, gauge 0", "this core's special attack, gauge 0"},
    {"a down swipe while attacking",
     [](Battle& b, ScenarioServices&) {
         b.swipe(-40);
         // Kept before the second swipe. The first one sends the front hero to the back; the
         // second finds the front hero attacking and leaves the line alone, so both texts read 2 3
         // 4 1.
         const std::string walking = b.line();
         b.core.getHero(0)->setStatus(HeroStatusAttackFront);
         b.swipe(-40);
         return "walking: " + walking + "; attacking: " + b.line();
     },
     "walking: 2 3 4 1; attacking: 2 3 4 1", "walking: 2 3 4 1; attacking: 2 3 4 1"},
    {"a knock-back ending while a skill runs",
     [](Battle& b, ScenarioServices&) {
         Hero* front = b.core.getHero(0);
         EnemySmall* enemy = b.spawn(1, {320, 900});
         b.core.setTargetEnemy(enemy);
         enemy->knockBack(enemy->getPosition());
         // Only the director is ticked here, not the battle's step, so the knock-back plays out
         // without the core acting on its end. That is left to the explicit call below.
         for (int i = 0; i < 200 && enemy->getState() != EnemyStatusKnockBackEnd; ++i)
             engine::Director::getInstance()->tick(1.0f / 60.0f);
         engine::Director::getInstance()->tick(0.6f);
         b.core.invocationSkill(front, enemy); // its skill fires on its own (a cycle skill)
         // The skill has to be running before this call, because the two sets of rules differ in
         // what they do with the enemy in that case: it defends under the quest's and walks under
         // the tutorial's.
         b.core.knockBackFinishToAttack(enemy);
         return std::string("skill state ") + std::to_string(b.core.getUseHeroSkillEffectSts()) + ", the enemy " +
                stateName(enemy->getState());
     },
     "skill state 3, the enemy defends", "skill state 3, the enemy walks"},
    {"a treasure box of a material opened",
     [](Battle& b, ScenarioServices&) {
         // Each entry is an item number with its rate, here 100. The other list is empty, so the
         // box can hold nothing but the material.
         return openBox(b, {}, {{1001, 100.0f}});
     },
     "made at y 1188, knocked, open, holds a material, cleaned", "no box"},
    {"a treasure box of a consumable opened",
     [](Battle& b, ScenarioServices&) {
         return openBox(b, {{1, 100.0f}}, {});
     },
     "made at y 1188, knocked, open, holds a consumable, cleaned",
     "made at y 1186, knocked, open, holds a consumable, kept"},
    {"the walk-in ends", [](Battle& b, ScenarioServices&) { return "off: " + b.offAtStart; },
     "off: ", "off: touch spawn skills gain armed up swipe down boss distance"},
    {"the boss's distance reached with the boss switch off",
     [](Battle& b, ScenarioServices&) {
         // The start turned every switch on, so this one is taken back before the distance is
         // covered.
         b.core.setGuard(EBattleGuard::Boss, false);
         // The target is 64 times 999, that is 63936. The step afterwards is what lets the core
         // react: the quest's rules go on to state 2 with the switch off, the tutorial's stay at
         // 1.
         for (int i = 0; i < 100000 && b.core.getMoveDistance() < 64.0f * 999; ++i)
             b.core.updateMapDistance();
         b.step();
         return "boss state " + std::to_string(b.core.getEnemyStatus());
     },
     "boss state 2", "boss state 1"},
    {"the boss gone",
     [](Battle& b, ScenarioServices&) {
         b.core.finishQuestBossCb();
         b.step();
         // Reports the boss as dead without touching its hit points. The next step then leads to
         // the warp under the quest's rules, while the tutorial's battle goes on.
         b.core.addDeadEnemy(b.core.getEnemies().back());
         b.step();
         return std::string(statusName(b.core.getStatus()));
     },
     "warp", "battle"},
    {"a boss's drop low on the field",
     [](Battle& b, ScenarioServices&) {
         auto* phase = const_cast<velorinengine::SPhaseData*>(b.core.getPhase());
         // Filled in before the boss appears, with one certain item in the first list. This
         // changes the master data as well and is undone by the next afresh.
         phase->boss.drops = {{{1, 100.0f}}, {}};
         b.core.finishQuestBossCb();
         b.step();
         Enemy* boss = b.core.getEnemies().back();
         // Low enough to tell the rules apart: the quest's raise the drop to 500, the tutorial's
         // leave it at the boss's own 200.
         boss->setPositionY(200);
         b.core.addDeadEnemy(boss);
         const std::vector<Item*> drops = b.core.createDropItem(0.0f);
         return drops.empty() ? std::string("no drop")
                              : "at y " + std::to_string(static_cast<int>(drops.front()->getPositionY()));
     },
     "at y 500", "at y 200"},
    {"a spawn's level without its entry's",
     [](Battle& b, ScenarioServices&) {
         // A copy, so the levels set below do not reach the master data or the running battle.
         velorinengine::SPhaseData phase = *b.core.getPhase();
         const velorinengine::SEnemyInfo& info = *VleIF::getInstance()->getEnemyInfo(1);
         std::ostringstream out;
         auto levels = [&] {
             auto name = [&](int level) {
                 // Shows the enemy's own level in words, so the row does not depend on the number
                 // in its record.
                 return level == info.level ? std::string("its own") : std::to_string(level);
             };
             out << "normal " << name(BattleCore::spawnLevel(b.core.rules().normalLevels, 0, phase, info)) << ", boss "
                 << name(BattleCore::spawnLevel(b.core.rules().bossLevels, 0, phase, info));
         };
         // Two different values reveal which field a rule reads: 70 is the phase's enemyLevel,
         // used by the quest's rules, and 30 its level, used by the tutorial's.
         phase.enemyLevel = 70;
         phase.level = 30;
         levels();
         // With both at 0 the fallback shows: the enemy's own level in every case but the
         // tutorial's boss, which gets 0.
         phase.enemyLevel = 0;
         phase.level = 0;
         out << "; without the phase's: ";
         levels();
         return out.str();
     },
     "normal 70, boss 70; without the phase's: normal its own, boss its own",
     "normal 30, boss 30; without the phase's: normal its own, boss 0"},
    {"a special attack running",
     [](Battle& b, ScenarioServices& services) {
         b.spawn(1, {320, 900});
         services.gauge = 100.0f;
         b.core.startSpAttack();
         // Read without a step in between, so the text shows what starting the attack switches off
         // by itself.
         return "off: " + b.guardsOff();
     },
     "off: swipe down", "off: "},
    {"a special attack's target",
     [](Battle& b, ScenarioServices&) {
         EnemySmall* knocked = b.spawn(1, {200, 900});
         EnemySmall* spawned = b.spawn(1, {400, 900});
         // The knocked-back enemy is offered first and the spawned one second. The quest's rules
         // keep the first in spite of the later offer; the tutorial's let the later one replace
         // it.
         b.core.setSpAtkTarget(knocked, SpAtkTargetKnocked);
         b.core.setSpAtkTarget(spawned, SpAtkTargetSpawned);
         return std::string(b.core.getSpAtkChoice() == knocked ? "the knocked-back one" : "the newest");
     },
     "the knocked-back one", "the newest"},

};

class BattleScenarioTest : public battletest::ContentTest, public ::testing::WithParamInterface<const Scenario*> {
protected:
    BattleScenarioTest() : ContentTest(true) {}

    void SetUp() override
    {
        ContentTest::SetUp();
        if (HasFatalFailure())
            return;
        BattleServices::setCurrent(&services); // the figures share the core's services
        layer = runField(scene);
    }
    void TearDown() override
    {
        // Null when the last play has already taken its field down.
        if (layer != nullptr)
            layer->removeFromParent();
        ContentTest::TearDown();
        BattleServices::setCurrent(nullptr);
    }

    // Each play starts afresh: the master data (a row may change its phase), the record, the
    // seed, the services and the field.
    void afresh()
    {
        // Comes first because everything after it loads from the new data. Pointers into the old
        // master data must not be used past this line.
        velorinengine::VleIF::deleteInstance();
        // Assigned in place, so the address given to BattleServices::setCurrent in set-up stays
        // valid.
        services = ScenarioServices{};
        SPlaydataQuest* record = Playdata::getInstance()->initDataQuestPrologue();
        record->questId = 1;
        for (SPlaydataHero& hero : record->heroes)
            hero.lv = 30;
        // The same seed for every play, so the two sets of rules meet the same random draws and
        // differ only by their own doing.
        engine::Random::seedStreams(7);
        velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
        // The first play uses the field from set-up; later ones find null here, because play drops
        // its field at the end.
        if (layer == nullptr) {
            layer = engine::Layer::create();
            layer->setContentSize(engine::Size(640, 1136));
            scene->addChild(layer);
        }
    }

    std::string play(const BattleRules& rules, const Scenario& scenario)
    {
        afresh();
        Battle battle(rules, services, layer);
        if (!battle.start())
            return "the battle did not start";
        // The text is taken before anything is torn down, as the scenario reads live enemies and
        // heroes.
        std::string seen = scenario.play(battle, services);
        // The field goes first, then the core's own lists, and last the core's pointer to the
        // layer, so that no pointer to the removed layer is left behind.
        layer->removeFromParent();
        layer = nullptr;
        battle.core.clear();
        battle.core.setGameLayer(nullptr);
        return seen;
    }

    ScenarioServices services;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};

TEST_P(BattleScenarioTest, PlaysAsItsRulesSay)
{
    const Scenario& scenario = *GetParam();
    // Both checks let the test continue, so a failure under the quest's rules does not hide the
    // tutorial's result.
    EXPECT_EQ(play(kQuestBattle, scenario), scenario.quest) << scenario.name << " (quest)";
    EXPECT_EQ(play(kTutorialBattle, scenario), scenario.tutorial) << scenario.name << " (tutorial)";
}

// The front hero holds the enemy it hit for 0.3 s; a run torn down meanwhile lets go of it.
TEST_F(BattleScenarioTest, ARunTornDownRightAfterAFrontHitLetsGoOfTheEnemy)
{
    // Repeats the steps of play by hand, because the run has to be cut off in the middle of a hit
    // and the enemy examined afterwards. This test has no parameter, so GetParam must not be used
    // in it.
    afresh();
    Battle battle(kQuestBattle, services, layer);
    ASSERT_TRUE(battle.start());
    for (int line = 2; line <= 4; ++line)
        battle.core.getHero(line - 1)->setPositionX(40);
    const float x = battle.core.getHero(0)->getPositionX() + 200;
    battle.core.getHero(0)->setPositionX(x);
    EnemySmall* enemy = battle.spawn(1, {x, 1100});
    // Keeps the enemy alive after its layer is gone; without this reference the count could not be
    // read at the end.
    enemy->retain();
    for (float y = 1100; y > 300 && battle.core.checkHitEnemy(enemy) != 1; y -= 2)
        enemy->setPositionY(y);
    battle.core.collisionDetection();
    ASSERT_EQ(enemy->getState(), EnemyStatusKnockBack);
    // Five frames are about 0.08 s, well inside the 0.3 s for which the hero holds the enemy.
    battle.step(5);
    layer->removeFromParent();
    layer = nullptr;
    battle.core.clear();
    battle.core.setGameLayer(nullptr);
    // One more frame, so that references given up at the end of a frame are gone before the count
    // is read.
    engine::Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(enemy->getReferenceCount(), 1u) << "held only by this test";
    enemy->release();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BattleScenarioTest, ::testing::ValuesIn([] {
                             // The parameters are pointers to the rows of the static table, which
                             // lasts for the whole run.
                             std::vector<const Scenario*> rows;
                             for (const Scenario& s : kScenarios)
                                 rows.push_back(&s);
                             return rows;
                         }()),
                         [](const ::testing::TestParamInfo<const Scenario*>& info) {
                             // GoogleTest does not allow spaces or punctuation in test names, so
                             // only letters and digits are kept: "a boss killed" becomes
                             // "abosskilled". Two rows must therefore differ in more than spacing
                             // and punctuation.
                             std::string name;
                             for (const char* c = info.param->name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
