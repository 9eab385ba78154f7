// One battle frame: the hero skill, enemy skills, front-line collisions, heroes, enemies,
// deaths and experience.

#include "System/Battle/HbdBattleCore.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdQuestHost.h"
#include "System/Skill/HbdEnemySkill.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Vector.h"

using namespace velorinengine;

namespace {
// Copies the pointers into a new list because a vector of Hero* does not convert to a vector of
// Character*. The copy owns nothing, and later changes to the source list do not show in it.
std::vector<Character*> asCharacters(const std::vector<Hero*>& heroes)
{
    return {heroes.begin(), heroes.end()};
}
std::vector<Character*> asCharacters(const std::vector<Enemy*>& enemies)
{
    return {enemies.begin(), enemies.end()};
}
// Folds a null hero, a hero without a skill and a skill without info into 0, so callers can pass
// getHero(0) unchecked and compare the result directly with a trigger constant.
int skillTrigger(const Hero* hero)
{
    const Skill* skill = hero != nullptr ? hero->getSkill() : nullptr;
    return skill != nullptr && skill->getSkillInfo() != nullptr ? skill->getSkillInfo()->trigger : 0;
}
bool skillInUse(const Hero* hero)
{
    return hero != nullptr && hero->getSkill() != nullptr && hero->getSkill()->isUseSkill();
}
} // namespace

// A body of collision rate 0 has no extent: a script makes a figure untouchable that way, so
// nothing strikes it, however deep it stands in an attack's reach.
bool BattleCore::touches(const engine::Rect& reach, const engine::Rect& body)
{
    return body.size.width > 0.0f && body.size.height > 0.0f && reach.intersectsRect(body);
}

engine::Rect BattleCore::bodyRect(const Character* c)
{
    const SCharInfo& info = c->getCharInfo();
    return Math::getInstance()->makeRect(c, info.collisionRate, info.collisionOffsetX, info.collisionOffsetY);
}

// The order matters. procHeroSkill runs first, so a skill requested by procHero or procEnemy
// (status 1) is launched on the next frame. Collisions come before the hero and enemy passes,
// which therefore see the knock-backs of the same frame.
void BattleCore::procBattle()
{
    // A game over ends the frame before anything moves or strikes, and the kill quota is not
    // refreshed either.
    if (isGameOver()) {
        stopTreasureMove();
        stopItemMove();
        setState(QuestStsGameOver);
        return;
    }
    procHeroSkill();
    procEnemySkill();
    collisionDetection();
    procHero();
    procEnemy();
    proBattleEnd();
    resumeTreasureMove();
    resumeItemMove();
}

// Runs after procEnemy, where grantKill records kills, so the quota shown includes this frame's
// deaths.
void BattleCore::proBattleEnd()
{
    host().setQuotaCounter(services().getKillCount());
}

// Returns a node that has an extra reference of its own: the retain keeps it alive even if the
// layer drops it. Whatever empties m_SkillEffectNodes must release each entry exactly once.
// Without a game layer the node is still made and listed, just not attached.
engine::Node* BattleCore::newEffectNode()
{
    engine::Node* node = engine::Node::create();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (m_pGameLayer != nullptr)
        m_pGameLayer->addChild(node, 5000);
    node->retain();
    m_SkillEffectNodes.push_back(node);
    return node;
}

// Creates the shared centre node on first use and then returns the cached pointer. The tag lookup
// comes first so that a node already on the layer is reused instead of doubled. The result is null
// when nothing is cached and there is no layer. No reference is taken here, so the pointer is good
// only while the layer keeps the node.
engine::Node* BattleCore::centerNode()
{
    if (m_CenterNode == nullptr && m_pGameLayer != nullptr) {
        m_CenterNode = m_pGameLayer->getChildByTag(kCenterNodeTag);
        if (m_CenterNode == nullptr) {
            m_CenterNode = engine::Node::create();
            m_CenterNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            m_CenterNode->setPosition(320.0f, 568.0f);
            // Order 5001 puts it just above the effect nodes, which are added at 5000.
            m_pGameLayer->addChild(m_CenterNode, 5001, kCenterNodeTag);
        }
    }
    return m_CenterNode;
}

// Drives m_UseHeroSkillEffectSts: 0 is idle, 1 is requested by procHero, procEnemy or
// knockBackFinishToAttack, 2 is being launched here, 3 is running from invocationSkill on.
// clearSkillUser brings it back to 0.
void BattleCore::procHeroSkill()
{
    // A running skill gets fresh friend and rival lists each frame, since heroes and enemies come
    // and go while it lasts. The two nodes are null here; they are handed over once, at launch.
    if (m_pSkillUser != nullptr && skillInUse(m_pSkillUser)) {
        const auto friends = asCharacters(m_pHeroes);
        const auto rivals = asCharacters(m_Enemies);
        m_pSkillUser->getSkill()->updateData(&friends, m_pSkillUser, &rivals, m_pSkillUser->getSkillTarget(), nullptr,
                                             nullptr);
    }
    if (m_UseHeroSkillEffectSts == 1 && m_pSkillUser != nullptr) {
        // Leaving status 1 before the launch makes each request fire once.
        m_UseHeroSkillEffectSts = 2;
        m_pSkillUser->shoutSkill();
        invocationSkill(m_pSkillUser, m_pSkillUser->getSkillTarget());
        const Skill* skill = m_pSkillUser != nullptr ? m_pSkillUser->getSkill() : nullptr;
        if (skill != nullptr && skill->getSkillInfo() != nullptr && skill->getSkillInfo()->time > 0.0f)
            createSkillNameWindow();
    }
}

// Launches the skill and decides what follows it. If the user has no skill, or the skill declines
// to start, the user makes a plain attack on the target instead and the skill state is freed at
// once.
void BattleCore::invocationSkill(Hero* user, Character* target)
{
    m_UseHeroSkillEffectSts = 3;
    engine::Node* effect = newEffectNode();
    engine::Node* center = centerNode();
    HeroSkill* skill = user->getSkill();
    if (skill == nullptr) {
        attackEvent(user, target, false);
        clearSkillUser();
        return;
    }
    const auto friends = asCharacters(m_pHeroes);
    const auto rivals = asCharacters(m_Enemies);
    skill->updateData(&friends, user, &rivals, target, effect, center);
    // Runs when the skill ends. If any hero is in a special attack by then, the skill is only
    // marked as interrupted and the status stays at 3, so no other skill can be requested
    // meanwhile.
    const bool started = skill->runSkill([this](Character*) {
        for (Hero* hero : m_pHeroes) {
            if (hero->isSpAttack()) {
                m_IsSkillInterrupted = true;
                return;
            }
        }
        clearSkillUser();
        // The trigger is read from whoever is in front now, who need not be the hero that used the
        // skill. An Attack trigger sends the whole party in; a Contact trigger ends every hero's
        // attack.
        const int trigger = skillTrigger(getHero(0));
        if (trigger == SkillTriggerAttack)
            allHeroSkillToAttack();
        else if (trigger == SkillTriggerContact)
            for (Hero* hero : m_pHeroes)
                hero->attackFinish();
    });
    if (started) {
        m_IsSkillInterrupted = false;
        // Only a skill that really started is counted. procHero requests an Always or Cycle skill
        // only while getSkillCount() is zero or less.
        user->incrementSkillCount();
    } else {
        // A skill that does not start (a heal while every hero is whole) never calls back: the
        // skill state is freed here, or no knocked-back enemy would ever strike again and the
        // battle would stand still while the enemies walked through the party.
        attackEvent(user, target, false);
        clearSkillUser();
    }
}

void BattleCore::procEnemySkill()
{
    // Loops over a copy, so a skill that adds or removes enemies cannot invalidate the iteration.
    // The other passes over m_Enemies in collisionDetection and procEnemy do the same.
    for (Enemy* enemy : std::vector<Enemy*>(m_Enemies))
        if (enemy->getState() == EnemyStatusSkillRun && enemy->getCharInfo().skillNo > 0)
            invocationEnemySkill(enemy, enemy->getEnemyData().targetHero);
}

// Mirror of invocationSkill, with the sides swapped: the enemies are the friends and the heroes
// the rivals. An enemy with no skill or no target hero is finished at once rather than left
// waiting in its skill state.
void BattleCore::invocationEnemySkill(Enemy* enemy, Hero* target)
{
    if (enemy == nullptr || target == nullptr || enemy->getSkill() == nullptr) {
        if (enemy != nullptr)
            enemy->finishSkill();
        return;
    }
    engine::Node* effect = newEffectNode();
    engine::Node* center = centerNode();
    EnemySkill* skill = enemy->getSkill();
    const auto friends = asCharacters(m_Enemies);
    const auto rivals = asCharacters(m_pHeroes);
    skill->updateData(&friends, enemy, &rivals, target, effect, center);
    const bool started = skill->runSkill([enemy, skill](Character*) {
        enemy->finishSkill();
        skill->noticeTurn();
    });
    // procEnemySkill launches whatever is still in EnemyStatusSkillRun on the next frame, so both
    // outcomes have to take the enemy out of that state.
    if (started)
        enemy->waitSkill();
    else
        enemy->finishSkill();
}

// Turns an attacker and a target into one damage action. A null on either side is ignored, so
// callers may pass a skill target or a line's hero without checking. noPushBack is true for the
// collision hits and false for the attacks made from skills, procHero and procEnemy.
void BattleCore::attackEvent(Character* attacker, Character* target, bool noPushBack)
{
    if (attacker == nullptr || target == nullptr)
        return;
    SAttackActionData action;
    action.attacker = attacker;
    action.target = target;
    action.noPushBack = noPushBack;
    QuestUtility::damage(action);
}

// Builds the hero's reach from the foot, the middle of the lower edge, taken to world space: for a
// content width of 100 that is the local point (50, 0). A hero without parameters hits nothing.
bool BattleCore::isAttackHit(const Hero* hero, const Character* character) const
{
    const SHeroInfo* info = hero->getHeroParameter();
    if (info == nullptr)
        return false;
    const engine::Vec2 foot = hero->convertToWorldSpace(engine::Vec2(hero->getContentSize().width * 0.5f, 0.0f));
    const engine::Rect attack =
        Math::getInstance()->makeRect(foot, engine::Vec2(0.5f, 0.0f), info->attackWidth, info->attackHeight,
                                      info->attackOffsetX, info->attackOffsetY);
    return touches(attack, bodyRect(character));
}

int BattleCore::checkHitEnemy(Enemy* enemy) const
{
    int line = -1;
    for (Hero* hero : m_pHeroes)
        if (!hero->isDead() && isAttackHit(hero, enemy))
            line = hero->getHeroData().status == HeroStatusNormal ? hero->getLine() : -1;
    return line;
}

// Lets the party's standing heroes bump into advancing enemies. A hit knocks the enemy back and,
// except for some mimic cases, also damages it. The whole pass is dropped while any hero is in a
// special attack.
void BattleCore::collisionDetection()
{
    Enemy* target = getTargetEnemy();
    for (Hero* hero : m_pHeroes)
        if (hero->isSpAttack())
            return;
    Hero* front = getHero(0);
    bool skip = false;
    bool frontHit = false;
    for (Enemy* enemy : std::vector<Enemy*>(m_Enemies)) {
        const EEnemyStatus status = enemy->getState();
        if (status != EnemyStatusMove && status != EnemyStatusPiyoWait && status != EnemyStatusReturn)
            continue;
        // Once the target is being knocked back, skip stays set and every later enemy in the list
        // is passed over. The target's state is read again each turn, so a knock-back started in
        // this very loop counts too.
        if ((target != nullptr &&
             (target->getState() == EnemyStatusKnockBack || target->getState() == EnemyStatusKnockBackEnd)) ||
            skip) {
            enemy->setIsTarget(false);
            skip = true;
            continue;
        }
        const int line = checkHitEnemy(enemy);
        const SEnemyReaction* mimic = QuestUtility::isMimic(enemy->getSEnemyParameter()->reactions);
        if (line == 1 && front != nullptr) {
            if (!frontHit) {
                setGuard(EBattleGuard::SpArmed, false);
                if (mimic != nullptr) {
                    setTargetEnemy(enemy);
                    // A mimic is hurt only once it has been knocked back often enough. With a
                    // value of 3, counts 0 to 2 push it back unharmed, and from 3 on the attack
                    // lands. An unharmed mimic leaves frontHit false, so another enemy can still
                    // be struck in this frame.
                    if (mimic->value <= static_cast<float>(enemy->getEnemyData().knockBackCount)) {
                        attackEvent(front, enemy, true);
                        frontHit = true;
                    }
                } else {
                    setTargetEnemy(enemy);
                    frontHeroHit(enemy);
                    // Both gestures are shut until the delayed callback queued by frontHeroHit
                    // opens them again 0.3 seconds later.
                    setGuard(EBattleGuard::DownGesture, false);
                    setGuard(EBattleGuard::UpGesture, false);
                    attackEvent(front, enemy, true);
                    frontHit = true;
                }
                // The hop goes 80 up and 80 down in 0.2 seconds. It starts only from the resting
                // height, since a second hop begun in mid-air would stack on the first.
                if (frontHit && front->getPositionY() == front->getHeadPos().y) {
                    front->runAction(
                        engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(0.0f, 80.0f)),
                                                 engine::MoveBy::create(0.1f, engine::Vec2(0.0f, -80.0f))));
                }
            }
            enemy->knockBack(enemy->getPosition());
            knockbackEnemy(enemy);
        } else if (line >= 2 && line <= 4) {
            if (mimic == nullptr) {
                attackEvent(getHero(line - 1), enemy, true);
                if (const SEnemyReaction* counter = enemy->getTriggerReaction(TriggerKnockback)) {
                    enemy->setCounterAttack(true);
                    enemy->setTargetHero(getTargetHero());
                    enemy->setReaction(counter);
                } else {
                    // skip is still false on this path, because a set skip has already left the
                    // loop turn above; so this clears the counter flag.
                    enemy->setCounterAttack(skip);
                }
            }
            enemy->knockBack(enemy->getPosition());
            knockbackEnemy(enemy);
        } else {
            enemy->setIsTarget(false);
        }
    }
}

// Shows the hit sparkle and reopens the input guards 0.3 seconds later. The front hero must exist;
// collisionDetection checks that before calling.
void BattleCore::frontHeroHit(Enemy* enemy)
{
    Hero* front = getHero(0);
    engine::Node* sparkle = front->getChildByTag(kAttackSparkleTag);
    if (sparkle != nullptr)
        sparkle->setVisible(true);
    // Held by the callback itself, so a run torn down before it fires lets go of the enemy too.
    front->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f), engine::CallFunc::create([this, held = engine::RefPtr<Enemy>(enemy), sparkle] {
            if (sparkle != nullptr)
                sparkle->setVisible(false);
            setGuard(EBattleGuard::DownGesture, true);
            // If the enemy was a boss and died in the meantime, only the down gesture comes back;
            // the up gesture and the special attack stay shut.
            if (!(held->isBoss() && held->isDead())) {
                setGuard(EBattleGuard::UpGesture, true);
                setGuard(EBattleGuard::SpArmed, true);
            }
        })));
}

// A knock-back counts as one turn for the skill of every hero, not just the one who struck, and
// adds to the special gauge.
void BattleCore::knockbackEnemy(Enemy* enemy)
{
    for (Hero* hero : m_pHeroes)
        if (hero->getSkill() != nullptr)
            hero->getSkill()->noticeTurn();
    if (const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo())
        addSpGain(setting->addSpAttack);
    setSpAtkTarget(enemy, SpAtkTargetKnocked);
}

// Advances each hero by status. In the attack states, attackState 1 is the way out to the enemy
// and 3 the way back. The defending enemy is looked up once per frame and used for the whole
// party.
void BattleCore::procHero()
{
    m_HeroAttackPointCount = 1;
    Enemy* defence = getDefenceEnemy();
    int readyCount = 0;
    int finishCount = 0;
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    for (Hero* hero : std::vector<Hero*>(m_pHeroes)) {
        // This is a snapshot: the calls below may change the hero's status, but the switch and its
        // tests keep the values from the start of the turn.
        const SHeroData data = hero->getHeroData();
        const bool isFront = hero == getHero(0);
        switch (data.status) {
        case HeroStatusNormal: {
            const Skill* skill = hero->getSkill();
            const int trigger = skillTrigger(hero);
            // Only the front hero may ask for a skill here, and only while no other request or
            // launch is pending. This just records the request; procHeroSkill carries it out.
            if (isFront && hero->getSkillCount() <= 0 && m_UseHeroSkillEffectSts == 0 && skill != nullptr &&
                !skill->isUseSkill() && !skill->isInCycle() &&
                (trigger == SkillTriggerAlways || trigger == SkillTriggerCycle) && getGuard(EBattleGuard::HeroSkills)) {
                m_pSkillUser = hero;
                hero->setSkillTarget(getTargetEnemy());
                m_UseHeroSkillEffectSts = 1;
            }
            break;
        }
        // Only the front hero steers the return from a skill attack. Once he is back at his
        // starting height, a defending enemy leads to attackEnemyToHero, and its absence returns
        // the whole party to normal.
        case HeroStatusSkillAttack:
            m_HeroAttackCount = 0;
            if (!isFront)
                break;
            if (defence != nullptr) {
                if (data.attackState == 1) {
                    hero->setAttackEndPos(defence->getPosition());
                    if (hero->getPositionY() == hero->getAttackEndPos().y) {
                        setSpAtkTarget(defence, SpAtkTargetReached);
                        hero->attackBack();
                    }
                } else if (data.attackState == 3 && checkStandardPosY(hero)) {
                    attackEnemyToHero(hero);
                }
            } else if (data.attackState == 1) {
                if (hero->getPositionY() == hero->getAttackEndPos().y)
                    hero->attackBack();
            } else if (data.attackState == 3 && checkStandardPosY(hero)) {
                heroAttackModeFinish();
            }
            break;
        case HeroStatusAttack: m_HeroAttackCount = 0; break;
        case HeroStatusAttackFront:
        case HeroStatusAttackOther:
            if (data.attackState == 1) {
                // The end point follows the defender each frame, so the arrival test compares with
                // where it stands now. Without a defender the last end point stays, and the hero
                // turns back there without dealing damage.
                if (defence != nullptr)
                    hero->setAttackEndPos(defence->getPosition());
                if (hero->getPositionY() == hero->getAttackEndPos().y) {
                    ++m_HeroAttackPointCount;
                    hero->attackBack();
                    if (defence != nullptr && !hero->isDead()) {
                        attackEvent(hero, defence, false);
                        if (data.row == 1 && hero->getSkill() != nullptr)
                            hero->getSkill()->finishNormalAttak();
                        if (setting != nullptr)
                            addSpGain(setting->addSpAttack);
                    }
                }
            } else if (data.attackState == 3 && checkStandardPosY(hero)) {
                hero->attackFinish();
                ++m_HeroAttackCount;
            }
            break;
        case HeroStatusAttackFinish:
            if (defence != nullptr && !defence->isDead())
                counterDefenceEnemy();
            hero->normal();
            break;
        case HeroStatusSpAtkMove:
        case HeroStatusSpAtkRun: updateSpAtkHeroes(hero, readyCount, finishCount); break;
        default: break;
        }
    }
}

// Gives the defender its turn after a hero's attack: a knock-back reaction becomes a counter with
// its aura, otherwise its defence ends. The defender is looked up again instead of taken from
// procHero, as a hero handled earlier in the same pass may have changed it.
void BattleCore::counterDefenceEnemy()
{
    Enemy* defence = getDefenceEnemy();
    if (defence == nullptr || defence->isDead())
        return;
    if (const SEnemyReaction* counter = defence->getTriggerReaction(TriggerKnockback)) {
        // Its movement holds; its own actions (the aura that follows) go on.
        defence->setEnemyWait();
        defence->setCounterAttack(true);
        defence->setTargetHero(getTargetHero());
        defence->setReaction(counter);
        defence->aura();
    } else {
        defence->attackFinish();
    }
}

// Buries enemies that have run out of hit points, then advances each one by status. The data
// snapshot is taken after deadEnemy, so it reflects the state set there.
void BattleCore::procEnemy()
{
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    for (Enemy* enemy : std::vector<Enemy*>(m_Enemies)) {
        if (enemy->getNowHitPoint() < 1)
            deadEnemy(enemy);
        enemy->setEnemySpeed(m_MapMoveSpeed);
        const SEnemyData data = enemy->getEnemyData();
        const SEnemyReaction* mimic = QuestUtility::isMimic(enemy->getSEnemyParameter()->reactions);
        switch (data.status) {
        case EnemyStatusMove:
        case EnemyStatusKnockBack:
        // Any enemy in one of these states reopens the latch that knockBackFinishToAttack closes,
        // which allows the next attack round.
        case EnemyStatusReaction: mActionCountOfEnemy = 0; break;
        case EnemyStatusKnockBackEnd:
            // A mimic compares its knock-back count with its value. With a value of 3, a count of
            // 3 starts the reaction, 4 or more goes on to the attack like an ordinary enemy, and 1
            // or 2 does nothing here.
            if (mimic == nullptr)
                knockBackFinishToAttack(enemy);
            else if (mimic->value <= 0.0f)
                KPLOG("ERR\n");
            else if (mimic->value == static_cast<float>(data.knockBackCount))
                enemy->reaction();
            else if (mimic->value < static_cast<float>(data.knockBackCount))
                knockBackFinishToAttack(enemy);
            break;
        case EnemyStatusReactionEnd: {
            Hero* target = mimic != nullptr ? getTargetHero() : nullptr;
            // A mimic that has finished its reaction shows its hit point bar and attacks a hero
            // straight away, without the wait that ordinary enemies go through.
            if (target != nullptr) {
                enemy->setHpBarVisible(true);
                enemy->setTargetHero(target);
                enemy->setTargetHeroPoint();
                enemy->attack();
                services().playSe(SoundSeEnemyStrike);
            } else {
                knockBackFinishToAttack(enemy);
            }
            break;
        }
        case EnemyStatusDefence:
            // procBattle already returns when the battle is over at the start of a frame, so this
            // catches a defeat that comes about during it.
            if (isGameOver())
                enemy->attackFinish();
            break;
        case EnemyStatusAttackRun:
            if (data.hitSts == HitStsReach) {
                // At the end of the run the damage flags tell whether anyone was struck: with at
                // least one the enemy turns back, with none it goes to piyo.
                if (getHeroIsDamageCount() > 0) {
                    enemy->attackBack();
                } else {
                    enemy->piyo();
                    clearHeroIsDamage();
                }
            } else if (data.hitSts == HitStsBack) {
                if (checkStandardPos(enemy)) {
                    enemy->attackFinish();
                    clearHeroIsDamage();
                }
            } else if (data.hitSts == HitStsRun) {
                if (enemy->getPositionY() == data.targetPoint.y) {
                    enemy->attackReaching();
                    break;
                }
                for (Hero* hero : checkAttackHitHero(enemy)) {
                    if (hero->getHeroData().status > HeroStatusAttackFinish)
                        continue;
                    const bool front = hero == getHero(0);
                    // An idle front hero with a Defense trigger answers the blow with a skill
                    // aimed at this enemy instead of taking the damage. The special gauge rises
                    // either way.
                    const bool defenceSkill = front && !skillInUse(hero) && m_UseHeroSkillEffectSts == 0 &&
                                              skillTrigger(hero) == SkillTriggerDefense;
                    if (defenceSkill && getGuard(EBattleGuard::HeroSkills)) {
                        m_pSkillUser = hero;
                        hero->setSkillTarget(enemy);
                        m_UseHeroSkillEffectSts = 1;
                    } else if (!defenceSkill) {
                        attackEvent(enemy, hero, false);
                    }
                    if (setting != nullptr)
                        addSpGain(setting->addSpDamage);
                }
            }
            break;
        case EnemyStatusReturn:
            if (checkStandardPos(enemy))
                enemy->attackFinish();
            break;
        case EnemyStatusTimerAttack:
            if (const SEnemyReaction* auto_ = enemy->getTriggerReaction(TriggerAutoAttack)) {
                enemy->setEnemyWait();
                enemy->setCounterAttack(true);
                enemy->setReaction(auto_);
                enemy->setTargetHero(getTargetHero());
                enemy->aura();
            } else {
                enemy->attackFinish();
            }
            break;
        default: break;
        }
    }
}

// Not a plain query despite the const: each hero returned is flagged as damaged, so one run
// strikes a hero only once. A second call finds him no more until clearHeroIsDamage has run.
std::vector<Hero*> BattleCore::checkAttackHitHero(Enemy* enemy) const
{
    std::vector<Hero*> hit;
    const engine::Rect body = bodyRect(enemy);
    for (Hero* hero : m_pHeroes) {
        const SHeroData data = hero->getHeroData();
        if ((data.status == HeroStatusNormal || data.status == HeroStatusAttack) && !data.isDamage &&
            touches(bodyRect(hero), body)) {
            hero->setIsDamage(true);
            hit.push_back(hero);
        }
    }
    return hit;
}

int BattleCore::getHeroIsDamageCount() const
{
    return static_cast<int>(std::count_if(
        m_pHeroes.begin(), m_pHeroes.end(), [](Hero* h) { return h->getHeroData().isDamage; }));
}

void BattleCore::clearHeroIsDamage()
{
    for (Hero* hero : m_pHeroes)
        hero->setIsDamage(false);
}

// Compares floats exactly, so it is true only when the move ends on precisely the stored start
// position. Being 0.01 off counts as still under way.
bool BattleCore::checkStandardPos(const Character* c)
{
    return c->getPositionX() == c->getAttackStartPos().x && c->getPositionY() == c->getAttackStartPos().y;
}

// Ignores the horizontal position; procHero uses it for heroes, while enemies must match on both
// axes.
bool BattleCore::checkStandardPosY(const Character* c)
{
    return c->getPositionY() == c->getAttackStartPos().y;
}

// Starts the party's attack once a knocked-back enemy has waited more than 500 ms: 500 is too
// early, 501 passes. mActionCountOfEnemy is the latch that lets only the first such enemy start
// it.
void BattleCore::knockBackFinishToAttack(Enemy* enemy)
{
    // The knock-back time is on the enemy's stopwatch: read the wait there, not on the run's.
    if (enemy->getMillisSinceKnockBack() <= 500.0f || mActionCountOfEnemy != 0)
        return;
    mActionCountOfEnemy = 1;
    Hero* front = getHero(0);
    const int trigger = skillTrigger(front);
    if (m_UseHeroSkillEffectSts == 0) {
        KPLOG("ノックバック後Wait、満了した！ mActionCountOfEnemy = %d\n", mActionCountOfEnemy);
        if (front != nullptr && !skillInUse(front) &&
            (trigger == SkillTriggerContact || trigger == SkillTriggerAttack) && getGuard(EBattleGuard::HeroSkills)) {
            m_pSkillUser = front;
            front->setSkillTarget(getTargetEnemy());
            m_UseHeroSkillEffectSts = 1;
            attackSkillToHero();
        } else {
            attackEnemyToHero(nullptr);
        }
    } else {
        KPLOG("Don't Init!!  m_UseHeroSkillEffectSts = %d\n", m_UseHeroSkillEffectSts);
        // A skill is still busy, so the latch is opened again and the enemy retries on the next
        // frame, its wait already over. Under AttackUnlessTriggered, an Always or Cycle trigger on
        // the front hero lets the attack go ahead regardless.
        mActionCountOfEnemy = 0;
        if (m_Rules.knockBackInSkill == EKnockBackInSkill::AttackUnlessTriggered &&
            (trigger == SkillTriggerAlways || trigger == SkillTriggerCycle))
            attackEnemyToHero(nullptr);
    }
}

// Ends every hero's attack and puts the target on the defence. The hero argument serves only the
// log and may be null. The count raised in the loop goes back to 0 when there is a target; without
// one, four heroes leave it four higher.
void BattleCore::attackEnemyToHero(Hero* hero)
{
    if (hero != nullptr)
        KPLOG("attackEnemyToHero  line:%d\n", hero->getLine());
    for (Hero* each : m_pHeroes) {
        each->attackFinish();
        ++m_HeroAttackCount;
    }
    if (Enemy* target = getTargetEnemy()) {
        target->defence();
        m_HeroAttackCount = 0;
    } else {
        KPLOG("Not Target Enemy\n");
    }
}

// Prepares the party while a requested skill waits for procHeroSkill. Each hero's end point
// becomes his own position, and with an Attack trigger all are made ready; allHeroSkillToAttack
// sends them off when the skill ends. Without a target nothing is touched.
void BattleCore::attackSkillToHero()
{
    KPLOG("attackSkillToHero\n");
    Enemy* target = getTargetEnemy();
    if (target == nullptr)
        return;
    target->defence();
    for (Hero* hero : m_pHeroes)
        hero->setAttackEndPos(hero->getPosition());
    if (skillTrigger(getHero(0)) == SkillTriggerAttack)
        for (Hero* hero : m_pHeroes)
            hero->skillToAttackReady();
}

void BattleCore::allHeroSkillToAttack()
{
    m_HeroAttackCount = 0;
    for (Hero* hero : m_pHeroes)
        hero->skillToAttack();
}

void BattleCore::heroAttackModeFinish()
{
    for (Hero* hero : m_pHeroes)
        hero->normal();
}

// Frees only the status. m_pSkillUser stays set, so procHeroSkill goes on updating that hero's
// skill for as long as it reports being in use.
void BattleCore::clearSkillUser()
{
    KPLOG("clearSkillUser\n");
    m_UseHeroSkillEffectSts = 0;
}

// Handles a death once: an enemy already dead returns at the top, although procEnemy calls this
// every frame while its hit points are below 1.
void BattleCore::deadEnemy(Enemy* enemy)
{
    if (enemy->isDead())
        return;
    if (enemy->isBoss()) {
        host().flashScreen(engine::Color3B::WHITE, 3, 0.5f, 0.3f);
        services().playSe(SoundSeBossDown);
        for (EBattleGuard guard : m_Rules.bossDeathGuardsOff)
            setGuard(guard, false);
        if (m_Rules.bossDeathTouchesCockpit) {
            if (m_pGameLayer != nullptr) {
                if (engine::Node* icon = m_pGameLayer->getChildByTag(kConditionIconTag))
                    icon->setVisible(false);
            }
            host().disablePauseButton();
        }
        // The boss takes its followers along. One with 120 hit points is set to -120, which
        // procEnemy treats as a death, later in this pass or on the next frame depending on its
        // place in the list.
        for (Enemy* other : m_Enemies)
            if (other != enemy && !other->isBoss())
                other->setNowHitPoint(-other->getNowHitPoint());
    } else {
        services().playSe(SoundSeEnemyDown);
    }
    enemy->visibleWarningMarker(false);
    enemy->setState(EnemyStatusDead);
    // The kill and experience are granted at once below, while addDeadEnemy is left to the enemy's
    // action callback.
    enemy->setActionCallBack(engine::CallFunc::create([this, enemy] { addDeadEnemy(enemy); }));
    grantKill(enemy);
}

// Credits an enemy at most once, guarded by its ExpGrant flag. Each living hero receives the full
// amount, not a share; dead heroes get nothing.
void BattleCore::grantKill(Enemy* enemy)
{
    if (enemy->getExpGrant())
        return;
    BattleServices& record = services();
    const SEnemyInfo* info = enemy->getSEnemyParameter();
    record.addKill(info->no);
    enemy->setExpGrant(true);
    // The clamp comes before the conversion, as a negative value would otherwise turn into a huge
    // unsigned one. With the item on, 150 becomes 300.
    unsigned exp = static_cast<unsigned>(std::max(0, info->exp));
    if (record.isItemActionOn(ConsumActionExp2))
        exp *= 2;
    bool first = true;
    for (Hero* hero : m_pHeroes) {
        if (hero->isDead())
            continue;
        // Hero numbers start at 1 and the record's index at 0. Only the first hero to level up
        // from this kill gets levelup(true).
        if (record.addQuestHeroExp(hero->getHeroData().heroNo - 1, exp)) {
            hero->levelup(first);
            first = false;
        }
    }
}
