// Spawning, targets and enemies leaving the run.

#include "System/Battle/HbdBattleCore.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Character/HbdHero.h"
#include "System/Skill/HbdEnemySkill.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"

#include <algorithm>

using namespace velorinengine;

// Walks the chain in order and returns the first level above zero. With the chain Entry, Phase,
// Master, an entry level of 0 and a phase level of 12, the result is 12. None ends the search with
// 0, and Master ends it with the enemy's own level even if that is not positive, so sources placed
// after either of them have no effect.
int BattleCore::spawnLevel(const LevelChain& chain, int entryLevel, const SPhaseData& phase, const SEnemyInfo& info)
{
    for (ELevelSource source : chain) {
        int level = 0;
        switch (source) {
        case ELevelSource::None: return 0;
        case ELevelSource::Entry: level = entryLevel; break;
        case ELevelSource::PhaseEnemy: level = phase.enemyLevel; break;
        case ELevelSource::Phase: level = phase.level; break;
        case ELevelSource::Master: return info.level;
        }
        if (level > 0)
            return level;
    }
    return 0;
}

// The boss is asked for first, and a call that yields no boss goes on to the normal spawn. That
// call still matters, because createBossEnemy advances the boss state even when it returns null.
// Each of the two has its own guard.
Enemy* BattleCore::createEnemy(float mapSpeed, engine::Node* layer)
{
    Enemy* enemy = getGuard(EBattleGuard::Boss) ? createBossEnemy(mapSpeed, layer) : nullptr;
    if (enemy == nullptr) {
        if (!getGuard(EBattleGuard::NormalSpawn))
            return nullptr;
        enemy = createNormalEnemy(mapSpeed);
        if (enemy == nullptr)
            return nullptr;
    }
    if (Hero* front = getHero(0))
        enemy->setHeadrY(front->getHeadPos().y);
    return enemy;
}

// Moves the boss on by at most one state per call, so it has to be called repeatedly. It returns
// an enemy only from BossStsSpawn; the other states return null. If creation fails there, the
// state stays and the next call tries again.
Enemy* BattleCore::createBossEnemy(float mapSpeed, engine::Node* layer)
{
    const SPhaseData* phase = getPhase();
    if (phase == nullptr)
        return nullptr;
    const float now = static_cast<float>(m_Timer.getMSec());
    switch (m_BossSts) {
    case BossStsWalking:
        if (static_cast<float>(phase->boss.distance) < static_cast<float>(getMoveMeter(m_MoveDistance)))
            m_BossSts = BossStsWaitRoom;
        return nullptr;
    case BossStsWaitRoom: {
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(phase->boss.no);
        const int cost = info != nullptr ? info->cost : 0;
        // A boss that costs more than the phase can ever leave room for still comes once the
        // field is empty, so the quest can end.
        if (getEnemyMaxCost() >= cost || m_Enemies.empty()) {
            // The state changes before the banner is placed, so later calls land in BossStsBanner
            // and cannot start a second banner.
            m_BossSts = BossStsBanner;
            engine::Node* banner = placeBanner(layer, "quest_messtitl_boss", 6000, kBossBannerTag);
            if (banner == nullptr) {
                // Without its banner the boss comes at once, with its music.
                finishQuestBossCb();
                playSeQuestBossCb();
                return nullptr;
            }
            auto slide = [] { return engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)); };
            // The banner waits 3 seconds, then finishQuestBossCb runs as it slides 640 to the left
            // in half a second. playSeQuestBossCb follows, and after 2 more seconds a second slide
            // moves it on by another 640. The callbacks use this object, so it must outlive the
            // actions.
            banner->runAction(engine::Sequence::create(
                engine::DelayTime::create(3.0f), engine::CallFunc::create([this] { finishQuestBossCb(); }), slide(),
                engine::CallFunc::create([this] { playSeQuestBossCb(); }), engine::DelayTime::create(2.0f), slide()));
        }
        return nullptr;
    }
    case BossStsBanner: services().stopBgmFadeOut(2.0f); return nullptr;
    case BossStsSpawn: {
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(phase->boss.no);
        if (info == nullptr || info->no == 0)
            return nullptr;
        KPLOG("ボス出現！！\n");
        const int level = spawnLevel(m_Rules.bossLevels, phase->boss.level, *phase, *info);
        EnemyBoss* boss = EnemyBoss::create(*info, &phase->boss, engine::Vec2(0.0f, 0.0f), mapSpeed, level);
        if (boss == nullptr)
            return nullptr;
        boss->setPosition(320.0f, boss->getContentSize().height * 0.5f + 100.0f + kFieldTop);
        m_BossSts = BossStsOnField;
        // Restarting the encounter clock makes the first normal enemy beside the boss wait a full
        // cycle.
        m_EncountTime = now;
        return boss;
    }
    default: return nullptr;
    }
}

// Returns the cost still free on the field, or -1 when it is full or there is no phase. enemyCost,
// if set, decides when the field is full, but the remainder is counted from cost. With cost 10 and
// enemyCost 6, enemies worth 4 leave 6, and enemies worth 6 give -1.
int BattleCore::getEnemyMaxCost() const
{
    const SPhaseData* phase = getPhase();
    if (phase == nullptr)
        return -1;
    int sum = 0;
    for (Enemy* enemy : m_Enemies)
        sum += enemy->getMyCost();
    const int limit = phase->enemyCost != 0 ? phase->enemyCost : phase->cost;
    return static_cast<float>(sum) < static_cast<float>(limit) ? phase->cost - sum : -1;
}

Enemy* BattleCore::createNormalEnemy(float mapSpeed)
{
    const float now = static_cast<float>(m_Timer.getMSec());
    // Zero stands for a clock that has not started, so the first enemy also waits one cycle.
    if (m_EncountTime == 0.0f)
        m_EncountTime = now;
    const SQuestInfo* quest = getSQuestInfo();
    const SPhaseData* phase = getPhase();
    if (phase == nullptr || quest == nullptr)
        return nullptr;
    // The cycle is given in seconds and the timer in milliseconds: 2.5 becomes 2500. A phase
    // without its own enemy cycle uses the general one.
    const float cycle = (phase->enemyEncountCycle != 0.0f ? phase->enemyEncountCycle : phase->encountCycle) * 1000.0f;
    // No normal enemy comes while the boss waits for room, shows its banner or is about to spawn.
    // This lets the field empty, which the boss may need in order to come at all.
    if (m_BossSts != BossStsWalking && m_BossSts != BossStsOnField && m_BossSts != BossStsGone)
        return nullptr;
    if (now - m_EncountTime < cycle)
        return nullptr;
    // The clock restarts before the budget and the draw are checked, so a failed attempt waits a
    // whole cycle instead of being repeated at the next call.
    m_EncountTime = now;
    const int budget = getEnemyMaxCost();
    if (budget == -1 || static_cast<int>(quest->phases.size()) < m_PhaseNo)
        return nullptr;
    int entryLevel = 0;
    const int no = getNormalEnemyNumber(phase->normals, budget, entryLevel);
    if (no == -1)
        return nullptr;
    const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(no);
    if (info == nullptr || info->no == 0)
        return nullptr;
    EnemySmall* enemy = EnemySmall::create(*info, engine::Vec2(0.0f, 0.0f), mapSpeed,
                                           spawnLevel(m_Rules.normalLevels, entryLevel, *phase, *info));
    if (enemy != nullptr)
        enemy->setPosition(getStartEnemyPosition(enemy));
    return enemy;
}

// Picks an enemy number by weight and writes its level, or returns -1 and leaves the level
// untouched. While enemies are locked, the fixed number comes back at level 1 without a look at
// weights or cost.
int BattleCore::getNormalEnemyNumber(const std::vector<SPhaseEnemyNormal>& normals, int budget, int& level)
{
    if (enemyLocked()) {
        level = 1;
        return kLockedEnemyNo;
    }
    std::vector<float> weights;
    float total = 0.0f;
    for (const SPhaseEnemyNormal& normal : normals) {
        // Cuts the rates off at 100 in total. Rates of 60, 30 and 20 become 60, 30 and 10, and
        // entries after the cut get no weight. The weights are never longer than the list, so an
        // index fits both.
        if (total + normal.rate > 100.0f) {
            weights.push_back(100.0f - total);
            break;
        }
        total += normal.rate;
        weights.push_back(normal.rate);
    }
    // A draw that hits no entry or an enemy too costly for the budget is repeated, up to three
    // draws. After that the spawn is given up for this cycle, so the loop cannot run on when
    // nothing fits.
    for (int draw = 0; draw < 3; ++draw) {
        const int index = Math::getInstance()->getRandomValueIndex(weights);
        if (index < 0 || index >= static_cast<int>(normals.size()))
            continue;
        const SPhaseEnemyNormal& entry = normals[static_cast<size_t>(index)];
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(entry.no);
        if (info != nullptr && info->cost < budget) {
            level = entry.level;
            return entry.no;
        }
    }
    return -1;
}

// Draws an x with at least half the enemy's width on either side, so a figure centred on x stays
// inside the 640 wide field. For a width of 100, half is 50 and range is 590: draws give 0 to 589,
// and 51 to 589 are accepted.
engine::Vec2 BattleCore::getStartEnemyPosition(const Enemy* enemy) const
{
    const int w = static_cast<int>(enemy->getContentSize().width);
    const int h = static_cast<int>(enemy->getContentSize().height);
    const int half = w / 2;
    const float y = static_cast<float>(h / 2 + 1236);
    // The draws lie in 0 .. 639 - half: an enemy too wide for any x above half goes to the
    // middle instead of drawing for ever.
    const int range = 640 - half;
    // range - 1 is the largest possible draw. For a width of 640 it is 319, which can never exceed
    // the half of 320.
    if (range - 1 <= half)
        return engine::Vec2(320.0f, y);
    for (;;) {
        const int x = static_cast<int>(engine::Random::gameplay().next32() % static_cast<uint32_t>(range));
        if (x > half)
            return engine::Vec2(static_cast<float>(x), y);
    }
}

// Every living hero has the same chance apart from the tiny bias of the modulo. With nobody alive
// the front hero is returned, so the result may be a dead hero, or whatever getHero gives for an
// empty line.
Hero* BattleCore::getTargetHero() const
{
    std::vector<size_t> living;
    for (size_t i = 0; i < m_pHeroes.size(); ++i)
        if (!m_pHeroes[i]->isDead())
            living.push_back(i);
    if (!living.empty()) {
        const size_t pick = engine::Random::gameplay().next32() % living.size();
        if (Hero* hero = m_pHeroes[living[pick]])
            return hero;
    }
    return getHero(0);
}

Enemy* BattleCore::getTargetEnemy() const
{
    for (Enemy* enemy : m_Enemies)
        if (enemy->getEnemyData().isTarget)
            return enemy;
    return nullptr;
}

// Sets the flag on the whole list, so at most one enemy is the target afterwards. Null, or an
// enemy no longer in the list, clears the target.
void BattleCore::setTargetEnemy(Enemy* target)
{
    for (Enemy* enemy : m_Enemies)
        enemy->setIsTarget(enemy == target);
}

Enemy* BattleCore::getDefenceEnemy() const
{
    for (Enemy* enemy : m_Enemies)
        if (enemy->getState() == EnemyStatusDefence)
            return enemy;
    return nullptr;
}

engine::Vec2 BattleCore::getAttackEnemyPoint(const Enemy* enemy) const
{
    return enemy != nullptr ? enemy->getPosition() : engine::Vec2();
}

// Stores a target under a key and keeps it alive with a reference. A negative key or a null enemy
// leaves the old entry as it was.
void BattleCore::setSpAtkTarget(Enemy* enemy, int key)
{
    if (key < 0 || enemy == nullptr)
        return;
    // Retained before the old entry is released: if both are the same enemy, releasing first could
    // destroy it.
    enemy->retain();
    SpAtkTarget& slot = m_SpAtkTargets[key];
    if (slot.enemy != nullptr)
        slot.enemy->release();
    slot = {enemy, ++m_SpAtkTargetStamp};
}

Enemy* BattleCore::getSpAtkTarget(int key) const
{
    auto it = m_SpAtkTargets.find(key);
    return it != m_SpAtkTargets.end() ? it->second.enemy : nullptr;
}

// Gives back the list's reference, which may be the last one. A caller that goes on using the
// enemy must hold another, as addDeadEnemy does.
void BattleCore::removeFromList(std::vector<Enemy*>& list, Enemy* enemy)
{
    auto it = std::find(list.begin(), list.end(), enemy);
    if (it != list.end()) {
        list.erase(it);
        enemy->release();
    }
}

// Takes one reference for the drop list and one for the removed list before the live list lets go.
// With the removal first, the enemy could be gone before isBoss is asked.
void BattleCore::addDeadEnemy(Enemy* enemy)
{
    enemy->setVisible(false);
    enemy->retain();
    m_DeadEnemies.push_back(enemy);
    enemy->retain();
    m_RemovedEnemies.push_back(enemy);
    removeFromList(m_Enemies, enemy);
    if (enemy->isBoss()) {
        m_BossSts = BossStsGone;
        playNormalBgm();
    }
}

// Takes out enemies that walked off below the field. They go to the removed list but not to the
// dead list, so they leave no drops. A boss that walks off ends the boss state and its music just
// as a killed one does.
void BattleCore::cleaningEnemy()
{
    for (size_t i = 0; i < m_Enemies.size();) {
        Enemy* enemy = m_Enemies[i];
        if (enemy->getPositionY() >= Enemy::kWalkedOffY) {
            ++i;
            continue;
        }
        if (enemy->isBoss()) {
            m_BossSts = BossStsGone;
            playNormalBgm();
        }
        m_RemovedEnemies.push_back(enemy); // takes over the live list's reference
        m_Enemies.erase(m_Enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Carries enemies out of the run in steps: from removed to settled once their skill has ended or
// has no parts, then off the field, and finally released when no running skill refers to them.
void BattleCore::clearDeadEnemy()
{
    // Runs backwards, so an erase shifts only entries that have already been looked at.
    for (size_t i = m_RemovedEnemies.size(); i-- > 0;) {
        Enemy* enemy = m_RemovedEnemies[i];
        const EnemySkill* skill = enemy->getSkill();
        if (skill == nullptr || skill->getSeq() == SkillSeqIdle || skill->getSeq() == SkillSeqDone ||
            !skill->isExistSkillPart()) {
            clearEnemy(enemy);
            m_RemovedEnemies.erase(m_RemovedEnemies.begin() + static_cast<std::ptrdiff_t>(i));
            m_SettledEnemies.push_back(enemy); // keeps the list's reference
        }
    }
    // An enemy out of the run has nothing left to show once its death is over or it walked off
    // below the field: it leaves the field, so a long quest does not pile up figures.
    for (Enemy* enemy : m_SettledEnemies)
        if (enemy->getParent() != nullptr && (enemy->isSettled() || enemy->getPositionY() < Enemy::kWalkedOffY))
            enemy->leaveField();
    // Spares the search when no enemy has settled and there is at most one effect node. A lone
    // empty node therefore stays for now.
    if (m_SettledEnemies.empty() && m_SkillEffectNodes.size() <= 1)
        return;
    // Running skills and their parts (which can outlive a skill's end) keep plain pointers to
    // the figures and layers they use: a settled enemy, or an emptied effect node, is let go
    // only once no such skill refers to it. The few that could go are looked for in one pass
    // over what the skills hold: asked node by node, a long battle's settled enemies times its
    // parts' lists grew with every kill.
    std::vector<const engine::Node*> candidates;
    for (const Enemy* enemy : m_SettledEnemies)
        if (enemy->getParent() == nullptr)
            candidates.push_back(enemy);
    for (const engine::Node* node : m_SkillEffectNodes)
        if (node->getChildrenCount() == 0)
            candidates.push_back(node);
    if (candidates.empty())
        return;
    // Sorted once so that the callback below can test each visited node with a binary search.
    std::sort(candidates.begin(), candidates.end());
    // The callback captures nothing, so the candidates and the findings reach it through the
    // context pointer.
    struct Search {
        const std::vector<const engine::Node*>& candidates;
        std::vector<const engine::Node*> held;
    } search{candidates, {}};
    for (const Skill* skill : getRunningSkills())
        skill->visitReferences(
            [](const engine::Node* node, void* context) {
                auto* s = static_cast<Search*>(context);
                if (std::binary_search(s->candidates.begin(), s->candidates.end(), node))
                    s->held.push_back(node);
            },
            &search);
    std::vector<const engine::Node*>& held = search.held;
    std::sort(held.begin(), held.end());
    auto referred = [&held](const engine::Node* node) { return std::binary_search(held.begin(), held.end(), node); };
    // The release gives back the reference that came along from the live list. An enemy still on
    // the field or still referred to stays for a later call.
    std::erase_if(
        m_SettledEnemies,
        [&referred](Enemy* enemy) {
            if (enemy->getParent() != nullptr || referred(enemy)) {
                return false;
            }
            enemy->release();
            return true;
        });
    std::erase_if(m_SkillEffectNodes, [&referred](engine::Node* node) {
        if (node->getChildrenCount() != 0 || referred(node)) {
            return false;
        }
        node->removeFromParent();
        node->release();
        return true;
    });
}

// Settled enemies are left out, since clearDeadEnemy moves them there only after their skill has
// ended or has no parts. A skill counts while any one of the four conditions holds, so one whose
// parts outlive its use is included.
std::vector<const Skill*> BattleCore::getRunningSkills() const
{
    std::vector<const Skill*> skills;
    auto add = [&skills](const Skill* skill) {
        if (skill != nullptr &&
            (skill->isUseSkill() || skill->isInCycle() || skill->isExistSkillPart() || skill->hasCycleAhead()))
            skills.push_back(skill);
    };
    for (const Hero* hero : m_pHeroes) {
        add(hero->getSkill());
        for (const engine::Node* child : hero->getChildren())
            if (child->getTag() == kSpAtkSkillTag)
                add(dynamic_cast<const Skill*>(child));
    }
    for (const auto* list : {&m_Enemies, &m_RemovedEnemies})
        for (const Enemy* enemy : *list)
            add(enemy->getSkill());
    return skills;
}

void BattleCore::playNormalBgm()
{
    const SPhaseData* phase = getPhase();
    if (phase == nullptr)
        return;
    const auto bgm = static_cast<ESoundBgm>(phase->bgmNo);
    // Starting the track only when another one plays keeps the music from jumping back to its
    // beginning.
    if (services().getPlayingBgm() != bgm)
        services().playBgm(bgm);
}
