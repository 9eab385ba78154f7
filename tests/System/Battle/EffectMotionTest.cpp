// Effects, motions, particle correction and item pictures on the engine's actions and the
// built content's sheets.

#include "BattleFixture.h"

#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/HbdConsum.h"
#include "System/HbdEffect.h"
#include "System/HbdMaterial.h"
#include "System/HbdMotion.h"
#include "System/HbdParticleSystemFix.h"
#include "Utility/kputil/Math.h"
#include "engine/Random.h"

#include <fstream>

using namespace battletest;
using namespace velorinengine;

namespace {

// Builds effect records in memory, plays them and the Motion actions on nodes of the fixture's
// field, and checks what is visible, which callbacks ran and which sounds the host received after
// a given number of frames. Frame counts are chosen just before and just after the moment an
// action should end, at 60 frames a second. effectRecord, placement and node supply the common
// input, and their fixed values return in the expectations. Tests of random motion seed the
// streams first, so that the expected side is known.
class EffectMotionTest : public BattleTest {
protected:
    // Each step gets the same sound, collision rate and offset whatever its mode, so a test can
    // tell which mode made use of them. The result is a reference into m_Effects, which lets a
    // test alter the record after an effect was made from it.
    SEffectInfo& effectRecord(std::vector<std::pair<int, std::string>> steps)
    {
        SEffectInfo& info = m_Effects.emplace_back();
        for (auto& [mode, name] : steps) {
            SEffectMode step;
            step.mode = mode;
            step.seNo = 9;
            step.sprite.name = name;
            step.sprite.duration = 0.2f;
            step.sprite.collisionRate = 0.5f;
            step.sprite.offsetX = 7;
            step.sprite.offsetY = -3;
            step.sprite.fromScale = 1.0f;
            step.sprite.toScale = 1.0f;
            info.modes.push_back(step);
        }
        return info;
    }
    static SEffectSetting placement(int no, float duration = 0.0f)
    {
        SEffectSetting setting;
        setting.no = no;
        setting.duration = duration;
        return setting;
    }
    // The start point (100, 100) is what the wave and shake tests measure against.
    engine::Node* node(const engine::Vec2& at = engine::Vec2(100, 100))
    {
        engine::Node* n = engine::Node::create();
        n->setPosition(at);
        field->addChild(n);
        return n;
    }

    // Effects are created from the address of a record, and a deque does not move its elements
    // when another one is appended.
    std::deque<SEffectInfo> m_Effects;
};

TEST_F(EffectMotionTest, EffectNeedsAFrameOrParticleItCanShow)
{
    // Three ways to get no effect: a frame name that is not in the sheets, a record with sound
    // alone, and no record at all. One showable step beside the sound is enough, as the last case
    // proves.
    EXPECT_EQ(Effect::create(field, field->getContentSize(), placement(2),
                             &effectRecord({{EffectModeSprite, "no_such_frame"}}), nullptr),
              nullptr);
    EXPECT_EQ(
        Effect::create(field, field->getContentSize(), placement(2), &effectRecord({{EffectModeSe, ""}}), nullptr),
        nullptr);
    EXPECT_EQ(Effect::create(field, field->getContentSize(), placement(2), nullptr, nullptr), nullptr);
    Effect* shown = Effect::create(field, field->getContentSize(), placement(2),
                                   &effectRecord({{EffectModeSe, ""}, {EffectModeSprite, "effect_arrow_01"}}), nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), field);
    // The placement leaves the position unset, and the effect lands in the middle of the 640 x
    // 1136 field.
    EXPECT_EQ(shown->getPosition(), engine::Vec2(320, 568));
}

TEST_F(EffectMotionTest, StepsShowTheEffectAndSetItsCollisionValues)
{
    SEffectInfo& info = effectRecord(
        {{EffectModeSprite, "effect_arrow_01"}, {EffectModeParticle, "particle_hit_big"}, {EffectModeSe, ""}});
    Effect* effect = Effect::create(field, field->getContentSize(), placement(2), &info, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->isVisible());
    tick(5);
    EXPECT_FALSE(effect->isVisible()) << "nothing shows it before it starts";
    int done = 0;
    effect->start([&done] { ++done; });
    EXPECT_EQ(effect->getNowCollisionOffset(), engine::Vec2(7, -3)) << "set when the particle step is built";
    tick(1);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getNowCollisionRate(), 0.5f);
    EXPECT_GT(effect->getNowContentSize().width, 0.0f);
    // Raising the flag hides an effect that is already showing, from the next frame on.
    host.spAtk = true;
    tick(1);
    EXPECT_FALSE(effect->isVisible());
    host.spAtk = false;
    tick(30);
    EXPECT_EQ(done, 1);
    // All three steps carry sound 9, yet it is heard once: the sprite and particle steps do not
    // play it.
    EXPECT_EQ(host.sounds, std::vector<int>{9});
    EXPECT_NE(effect->getChildByTag(Effect::kParticleTag), nullptr);
}

TEST_F(EffectMotionTest, EndCallbackOnlyForAPlacementWithDuration)
{
    SEffectInfo& info = effectRecord({{EffectModeSprite, "effect_arrow_01"}});
    int ended = 0;
    auto onEnd = [&ended](Effect*) { ++ended; };
    // Both placements share one counter, so an end reported for the one with duration 0 would show
    // up as a second count. For the other, 0.5 s is 30 frames: nothing after 29, one call by 31,
    // and no repeat later.
    Effect::create(field, field->getContentSize(), placement(2, 0.0f), &info, onEnd);
    Effect::create(field, field->getContentSize(), placement(2, 0.5f), &info, onEnd);
    tick(29);
    EXPECT_EQ(ended, 0);
    tick(2);
    EXPECT_EQ(ended, 1);
    tick(120);
    EXPECT_EQ(ended, 1);
}

TEST_F(EffectMotionTest, StartWithoutPlayableStepsRunsNothing)
{
    SEffectInfo& info = effectRecord({{EffectModeSprite, "effect_arrow_01"}});
    Effect* effect = Effect::create(field, field->getContentSize(), placement(2), &info, nullptr);
    ASSERT_NE(effect, nullptr);
    // The steps are swapped after creation because create returns null when there is nothing to
    // show. That start then does nothing shows that it reads the record at that moment and not a
    // copy from creation.
    info.modes = {SEffectMode{}, SEffectMode{}};
    bool done = false;
    effect->start([&done] { done = true; });
    tick(60);
    EXPECT_FALSE(done);
    EXPECT_FALSE(effect->isVisible());
}

TEST_F(EffectMotionTest, StraightMovementAlternatesMoveAndWait)
{
    SEnemyAction movement;
    movement.move = 4.0f;
    movement.speed = 2.0f;
    EXPECT_EQ(Motion::makeEnemyActionToStraigh(movement, nullptr, nullptr), nullptr) << "wait 0: no action";
    movement.wait = 2.0f;
    std::vector<char> calls;
    engine::Action* action = Motion::makeEnemyActionToStraigh(
        movement, [&calls] { calls.push_back('m'); }, [&calls] { calls.push_back('w'); });
    ASSERT_NE(action, nullptr);
    node()->runAction(action);
    // The first callback is due at 120 frames, so 118 must stay silent and 122 must not. The
    // opening move is not announced; 'm' comes only when the wait ends, at 180 frames.
    tick(118);
    EXPECT_TRUE(calls.empty());
    tick(4);
    EXPECT_EQ(calls, std::vector<char>{'w'}) << "the wait starts after move / speed = 2 s";
    tick(60);
    EXPECT_EQ(calls, (std::vector<char>{'w', 'm'})) << "and lasts wait / speed = 1 s";
}

TEST_F(EffectMotionTest, SoftWaveMayStartToTheLeftOnlyWithRandomStart)
{
    SEnemyAction movement;
    movement.rangeX = 50.0f;
    movement.move = 1.0f;
    movement.speed = 1.0f;
    bool left = false;
    bool right = false;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        for (bool random : {false, true}) {
            movement.startRandom = random;
            engine::Random::seedStreams(seed);
            // Looks ahead at the draw the action will make. Without a random start nothing is
            // drawn and the wave must go right.
            const bool drawsLeft = random && Math::getInstance()->getRandomInt(0, 1) == 1;
            // Seeding again rewinds the stream, so the action gets the very number that was just
            // looked at.
            engine::Random::seedStreams(seed);
            engine::Node* n = node();
            n->runAction(Motion::makeEnemyActionToSoftWave(movement, nullptr, nullptr));
            tick(10);
            EXPECT_EQ(n->getPositionX() < 100.0f, drawsLeft) << "seed " << seed;
            (drawsLeft ? left : right) = true;
            n->removeFromParent();
        }
    }
    // Guards the test itself: if the twelve seeds happened to give one side only, the loop would
    // prove nothing about the other.
    EXPECT_TRUE(left && right);
}

TEST_F(EffectMotionTest, ShakeJittersOncePerCountAndComesBack)
{
    EXPECT_EQ(Motion::makeActionShake(nullptr, 2, 0.05f, nullptr), nullptr);
    EXPECT_EQ(Motion::makeActionShake(node(), 0, 0.05f, nullptr), nullptr);
    EXPECT_EQ(Motion::makeActionShake(node(), 2, 0, nullptr), nullptr);
    EXPECT_EQ(Motion::jitterSteps(3, 0.05f).size(), 3u);
    engine::Node* shaken = node();
    bool done = false;
    // The shake is already running on the node when the call returns, so the test does not pass it
    // to runAction as it does with the straight and wave actions. A count of 2.5 is rounded up to
    // three steps, 0.3 s or 18 frames, which lies between the two checks.
    ASSERT_NE(Motion::makeActionShake(shaken, 2.5f, 0.05f, [&done] { done = true; }), nullptr);
    tick(17);
    EXPECT_FALSE(done);
    tick(3);
    EXPECT_TRUE(done) << "three steps of 2 x 0.05 s";
    EXPECT_NEAR(shaken->getPositionX(), 100.0f, 0.001f);
    EXPECT_NEAR(shaken->getPositionY(), 100.0f, 0.001f);
}

TEST_F(EffectMotionTest, EnemyDeathNeedsAParent)
{
    EnemySmall* orphan = EnemySmall::create(enemyRecord(), engine::Vec2(100, 100), 0.0f, 1);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(Motion::makeActionToEnemyDead(nullptr, orphan), nullptr);
    // The refused call must leave the enemy as it was; it turns transparent only when the
    // explosion can be placed.
    EXPECT_EQ(orphan->getOpacity(), 255);
    field->addChild(orphan);
    // Counted after the enemy was added, so the difference is the explosion alone.
    const size_t before = field->getChildrenCount();
    EXPECT_NE(Motion::makeActionToEnemyDead(nullptr, orphan), nullptr);
    EXPECT_EQ(orphan->getOpacity(), 0);
    EXPECT_EQ(field->getChildrenCount(), before + 1) << "the explosion goes on the enemy's parent";
}

TEST_F(EffectMotionTest, QuestClearBurstsHalfASecondApart)
{
    Motion::questClearAction(field);
    tick(1);
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), 2), 1);
    tick(120);
    // 121 frames cover the bursts at 0, 0.5, 1, 1.5 and 2 s, hence five sounds.
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), 2), 5);
}

TEST_F(EffectMotionTest, ParticleFixTurnsTheEmitterAround)
{
    // The process id in the name keeps test processes running side by side from sharing the file.
    const std::string file = std::filesystem::temp_directory_path() / ("fix-" + std::to_string(::getpid()) + ".plist");
    // The unnamed stream closes at the end of the statement, so the text is on disk before create
    // reads it.
    std::ofstream(file) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>angle</key><real>90</real><key>emitterType</key><integer>0</integer>"
                           "<key>gravityx</key><real>4</real><key>gravityy</key><real>-30</real>"
                           "<key>duration</key><real>0.5</real></dict></plist>";
    ParticleSystemFix* fixed = ParticleSystemFix::create(file);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->getAngle(), 270.0f);
    // The angle gains 180 degrees, while gravity changes sign in y only: (4, -30) becomes (4, 30).
    EXPECT_EQ(fixed->getGravity(), engine::Vec2(4, 30));
    EXPECT_EQ(fixed->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
    EXPECT_EQ(fixed->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    engine::ParticleSystem* plain = engine::ParticleSystemQuad::create(file);
    // The plain system reads the same file and keeps 90, so the turn comes from ParticleSystemFix
    // and not from loading.
    EXPECT_EQ(plain->getAngle(), 90.0f);
    EXPECT_EQ(ParticleSystemFix::create("missing.plist"), nullptr);
    std::filesystem::remove(file);
}

TEST_F(EffectMotionTest, ItemPictureFallsAndBecomesCollectable)
{
    SConsumInfo record;
    record.no = 7;
    Consum* item = Consum::create(record);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getFileName(), "consum_no7.png");
    // Compares addresses: the item refers to the caller's record and holds no copy.
    EXPECT_EQ(item->getItemInfo(), &record);
    EXPECT_EQ(item->getConsumParameter(), &record);
    EXPECT_EQ(item->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    item->setPosition(320, 900);
    item->setMoveSpeed(3.0f);
    field->addChild(item);
    EXPECT_FALSE(item->getIsGetEnable());
    // Ten frames of 0.1 s separate the two rules: the fall is 10 x 3 = 30 units, while a full
    // second passes for the half-second collect delay.
    tick(10, 0.1f);
    EXPECT_EQ(item->getPositionY(), 870.0f) << "the step is per frame, whatever the frame took";
    EXPECT_TRUE(item->getIsGetEnable());

    Consum* late = Consum::create(record);
    // The item has no parent during the next 31 frames, so this reference keeps it alive; it is
    // given back once the field holds the item.
    late->retain();
    tick(31);
    EXPECT_TRUE(late->getIsGetEnable()) << "the half second counts from creation, on stage or not";
    field->addChild(late);
    late->release();

    SMaterialInfo missing;
    missing.no = 9999;
    EXPECT_EQ(Material::create(missing), nullptr);
}

} // namespace
