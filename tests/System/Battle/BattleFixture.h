/*
 * Gives a battle test a host, a running field and characters with known numbers. Set-up makes the
 * host the current battle services before the field runs, so code that asks for those services
 * reads and writes plain fields that a test sets and inspects. Damage to a figure waits in its
 * queue until it is applied, so a test can look at an entry before the hit points change. Enemy
 * and hero records share one set of defaults and stay with the fixture.
 */
#pragma once

// Shared set-up of the battle tests: the built content's search paths (sprite sheets, effects,
// particles), a running scene with a field layer, and a test host in place of the quest run:
// the special-attack switch, the party's quest heroes, gauge, gold and the sounds played.

#include "ContentFixture.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdCharacter.h"
#include "System/HbdPlaydataRecords.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace battletest {

class TestHost : public BattleServices {
public:
    bool spAtk = false;
    std::vector<SPlaydataHero> heroes;
    float gauge = 0.0f;
    int64_t gold = 0;
    std::vector<int> sounds;

    bool isSpecialAttackRunning() override { return spAtk; }
    const SPlaydataHero* questHero(int index) override
    {
        // The pointer leads into the vector, so adding heroes afterwards may leave it dangling; an
        // index outside the list gives null.
        return index >= 0 && static_cast<size_t>(index) < heroes.size() ? &heroes[static_cast<size_t>(index)] : nullptr;
    }
    float getSpGauge() override { return gauge; }
    // The gauge stays within 0 and 100: 95 plus 10 ends at 100.
    void addSpGauge(float delta) override { gauge = std::clamp(gauge + delta, 0.0f, 100.0f); }
    int64_t getGold() override { return gold; }
    void addGold(int delta) override { gold += delta; }
    void playSe(ESoundSe se) override { sounds.push_back(se); }
};

// A figure with the stats a test sets, on the first enemy's sprite sheet.
class Figure : public Character {
public:
    static Figure* create(int hp, int attack, int defence, float critical = 0.0f)
    {
        auto* figure = new Figure();
        velorinengine::SCharInfo info;
        info.no = 1;
        info.limitHp = 99999;
        info.limitAtk = 9999;
        info.limitDef = 9999;
        info.collisionRate = 1.0f;
        // The maximum goes in before init, the other three stats after it, so nothing init takes
        // from the info can replace those three.
        figure->m_MaxHitPoint = hp;
        // The figure is not in the autorelease pool yet, so a failed one is deleted here and the
        // caller gets null.
        if (!figure->init(info, "enemy_no1", CharDirDown)) {
            delete figure;
            return nullptr;
        }
        figure->m_AttackPoint = attack;
        figure->m_DeffencePoint = defence;
        figure->m_CriticalRate = critical;
        figure->autorelease();
        return figure;
    }
    bool isDead() const override { return m_NowHitPoint <= 0; }
    std::string getFaceFileName(EFaceType) const override { return ""; }
    void takeDamageNow()
    {
        // Takes entries from the front, oldest first; the loop ends because take removes what it
        // returns.
        while (!m_DamageQueue.empty())
            applyDamageEntry(m_DamageQueue.take(0));
    }

private:
    Figure() = default;
};

class BattleTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so the base's failure has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        BattleServices::setCurrent(&host);
        velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
        field = runField(scene);
    }
    void TearDown() override
    {
        // The base tears down while the host is still current; the pointer is cleared last because
        // the host dies with the fixture.
        ContentTest::TearDown();
        BattleServices::setCurrent(nullptr);
    }

    // Records live as long as the test: figures refer to them.
    velorinengine::SEnemyInfo& enemyRecord(int hp = 100, int attack = 10, int defence = 0)
    {
        // A deque keeps references to its elements valid when it grows at the end, which a vector
        // would not.
        auto& info = stats(m_Enemies.emplace_back(), hp, attack, defence);
        info.cost = 1;
        info.action.pattern = velorinengine::EnemyActionStop;
        info.action.speed = 1.0f;
        return info;
    }
    velorinengine::SHeroInfo& heroRecord(int hp = 100, int attack = 20, int defence = 5)
    {
        return stats(m_Heroes.emplace_back(), hp, attack, defence);
    }
    template <class Record>
    static Record& stats(Record& info, int hp, int attack, int defence)
    {
        info.no = 1;
        info.level = 1;
        info.basicHp = hp;
        info.basicAtk = attack;
        info.basicDef = defence;
        info.limitHp = 99999;
        info.limitAtk = 9999;
        info.limitDef = 9999;
        info.collisionRate = 1.0f;
        return info;
    }
    void tick(int frames = 1, float dt = testing_support::Harness::kFrame)
    {
        testing_support::Harness::tick(frames, dt);
    }

    TestHost host;
    engine::Scene* scene = nullptr;
    engine::Layer* field = nullptr;

private:
    std::deque<velorinengine::SEnemyInfo> m_Enemies;
    std::deque<velorinengine::SHeroInfo> m_Heroes;
};

} // namespace battletest
