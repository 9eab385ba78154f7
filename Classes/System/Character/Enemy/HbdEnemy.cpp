/*
 * Runs one enemy's fight as a status machine. Outside calls such as knockBack, aura or piyo only
 * set the status and its data; after that, moveUpdate shifts the position and actionUpdate runs
 * the timed steps and picks the next status. The two share m_ActionCount as the step number inside
 * a status, so a status that counts steps relies on it being zero when it begins. An attack goes
 * from the aura through procReaction to a run at the target point, and ends in resetMotion, which
 * puts the enemy back on its movement pattern. Damage comes separately, from a queue that
 * damageUpdate works through frame by frame.
 */
#include "System/Character/Enemy/HbdEnemy.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/HbdHero.h"
#include "System/HbdEffect.h"
#include "System/HbdMotion.h"
#include "System/HbdParticleSystemFix.h"
#include "System/Skill/HbdEnemySkill.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

using namespace velorinengine;

namespace {

void playSe(int se)
{
    BattleServices::current().playSe(static_cast<ESoundSe>(se));
}

engine::ActionManager* actions()
{
    return engine::Director::getInstance()->getActionManager();
}

engine::ParticleSystem* selfRemovingParticle(const std::string& file)
{
    // The result is null when the particle file can't be turned into a system, so callers test it
    // before placing it. A finished particle takes itself off its parent, so nobody has to keep a
    // pointer to it.
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
    if (particle != nullptr)
        particle->setAutoRemoveOnFinish(true);
    return particle;
}

} // namespace

Enemy::~Enemy()
{
    // The movement action holds callbacks that capture this enemy, so it has to leave the action
    // manager before the object goes; releasing the reference alone would leave the manager
    // running it.
    if (m_MovementAction != nullptr) {
        actions()->removeAction(m_MovementAction);
        m_MovementAction->release();
    }
    if (m_ActionCallBack != nullptr)
        m_ActionCallBack->release();
}

bool Enemy::init(const SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    m_FileName = "enemy_no" + std::to_string(info.no);
    if (!Character::init(info, m_FileName, CharDirDown))
        return false;
    // Only the address is kept, and reactions handed out later point into the same record, so the
    // info must outlive the enemy.
    m_EnemyInfo = &info;
    setPosition(point);
    m_EnemyData = SEnemyData();
    m_DefaultSpeed = m_Speed = speed;
    m_Movement = info.action;
    m_LastPushTime = nowMillis();
    VleManager* vle = VleManager::getInstance();
    // Each value for the level is capped by the record's own limit: a computed 1200 with a limitHp
    // of 1000 gives 1000. The shown and current hit points then start from the capped value.
    m_MaxHitPoint = std::min(vle->getMax(StatusHp, &info, level), info.limitHp);
    m_AttackPoint = std::min(vle->getMax(StatusAtk, &info, level), info.limitAtk);
    m_DeffencePoint = std::min(vle->getMax(StatusDef, &info, level), info.limitDef);
    m_CriticalRate = info.criticalRate;
    m_ShownHitPoint = m_NowHitPoint = m_MaxHitPoint;
    m_Skill = EnemySkill::create(info.skillNo, getContentSize());
    // The child list keeps the skill alive; m_Skill is a plain pointer beside it and stays null
    // for an enemy without one.
    if (m_Skill != nullptr)
        addChild(m_Skill);
    return true;
}

bool Enemy::initWithHpBar(const SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    if (!Enemy::init(info, point, speed, level))
        return false;
    initHpBar();
    return true;
}

int Enemy::getMyCost() const
{
    return m_EnemyInfo != nullptr ? m_EnemyInfo->cost : 0;
}

bool Enemy::isSettled() const
{
    // A dead enemy settles only when its picture has faded out completely and no action is left
    // running, so a death callback inside the sequence still gets its turn.
    if (m_EnemyData.status == EnemyStatusDeadAction)
        return getOpacity() == 0 && getNumberOfRunningActions() == 0;
    // The top edge counts, not the feet: a figure 100 high is gone once its y drops below -668.
    return m_EnemyData.status == EnemyStatusGameOver && getPositionY() + getContentSize().height < kWalkedOffY;
}

bool Enemy::isHeld() const
{
    return BattleServices::current().isSpecialAttackRunning() || isSettled();
}

void Enemy::leaveField()
{
    // The marker sits on the field and not under the enemy, so it is found by tag and removed
    // while getParent still answers. Taking the enemy itself off must stay last, because that can
    // drop the final reference to it.
    if (engine::Node* parent = getParent(); parent != nullptr && m_TagIndex >= 0)
        parent->removeChildByTag(m_TagIndex + kMarkerTagBase);
    if (m_EnemyData.skillWindowNode != nullptr)
        m_EnemyData.skillWindowNode->removeFromParent();
    removeFromParent();
}

void Enemy::onEnter()
{
    Character::onEnter();
    scheduleUpdate();
}

void Enemy::onExit()
{
    unscheduleUpdate();
    Character::onExit();
}

void Enemy::update(float dt)
{
    // A held enemy skips the whole frame, so its counters, its damage queue and its push-back
    // stand still and go on later where they stopped.
    if (!isHeld())
        enemyFrame(dt);
}

void Enemy::enemyFrame(float dt)
{
    // The order matters: damageUpdate may push the figure up, and the skill window, banner and
    // marker are placed after it so that they follow the new position within the same frame.
    Character::update(dt);
    actionUpdate();
    damageUpdate();
    if (m_EnemyData.skillWindowNode != nullptr)
        m_EnemyData.skillWindowNode->setPosition(getPosition());
    effectUpdate();
}

void Enemy::effectUpdate()
{
    // Without an index there is no tag of its own to look up beside it on the field.
    if (m_TagIndex < 0)
        return;
    if (engine::Node* banner = criticalBanner())
        banner->setPosition(getPositionX(), getPositionY() + getContentSize().height);
    if (engine::Node* shown = marker())
        shown->setPosition(getPositionX(), getPositionY() - 30.0f);
}

// --- status operations ---

void Enemy::aura()
{
    playSe(23);
    m_EnemyData.status = EnemyStatusAura;
    // Zero makes actionUpdate show the skill name and the aura on the next pass, and just once,
    // since it counts up from there.
    m_ActionCount = 0;
}

void Enemy::finishSkill()
{
    m_EnemyData.hitSts = HitStsFinish;
    // AttackOver lasts until the next actionUpdate, which turns it into walking through
    // resetMotion. White undoes the red that auraFinish put on.
    m_EnemyData.status = EnemyStatusAttackOver;
    setColor(engine::Color3B(255, 255, 255));
    stopActionByTag(kAuraTag);
}

void Enemy::attackReaching()
{
    m_ActionCount = 0;
    m_EnemyData.hitSts = HitStsReach;
    setColor(engine::Color3B(255, 255, 255));
    // The tag also marks the delayed call to auraFinish. Stopping it keeps a pending aura from
    // starting a second reaction after the hit has landed.
    stopActionByTag(kAuraTag);
}

void Enemy::piyo()
{
    // HitStsBack stays set through the rise and the wait, and is what later lets the Return status
    // walk the enemy to its start point.
    m_EnemyData.hitSts = HitStsBack;
    m_EnemyData.status = EnemyStatusPiyo;
}

void Enemy::attackFinish()
{
    m_EnemyData.hitSts = HitStsFinish;
    m_EnemyData.status = EnemyStatusAttackOver;
}

void Enemy::moveResume()
{
    setEnemyMove();
    m_EnemyData.status = EnemyStatusMove;
}

void Enemy::moveGameOver()
{
    // The enemy walks on at its unscaled default speed. Once the status is GameOver, a later
    // setEnemyMove from the movement action sets the speed to zero instead.
    setEnemyWait();
    m_EnemyData.status = EnemyStatusGameOver;
}

void Enemy::setActionCallBack(engine::FiniteTimeAction* callback)
{
    // The new callback is retained before the old one is released, so passing the one already held
    // doesn't destroy it in between.
    if (callback != nullptr)
        callback->retain();
    if (m_ActionCallBack != nullptr)
        m_ActionCallBack->release();
    m_ActionCallBack = callback;
}

void Enemy::setEnemySpeed(float speed)
{
    m_DefaultSpeed = speed;
    // The pattern's factor applies only in the moving phase: speed 2 with a factor of 1.5 gives 3
    // while moving and 2 while waiting.
    m_Speed = m_Movement.pattern != EnemyActionStop && m_MovingFactor ? speed * m_Movement.speed : speed;
}

// --- movement ---

void Enemy::moveUpdate()
{
    switch (m_EnemyData.status) {
    case EnemyStatusMove: patternMove(EnemyStatusMove); break;
    case EnemyStatusKnockBack: {
        const SEnemyReaction* mimic = m_EnemyInfo != nullptr ? QuestUtility::isMimic(m_EnemyInfo->reactions) : nullptr;
        // A mimic takes this branch only on the knock-back whose number equals its reaction value.
        // The move is then an action: step 0 starts it, step 1 waits, and the sequence's closing
        // call brings the count to 2.
        if (mimic != nullptr && m_EnemyData.knockBackCount == static_cast<int>(mimic->value)) {
            if (m_ActionCount == 0) {
                setKnockBackAction();
                m_ActionCount = 1;
            } else if (m_ActionCount == 2) {
                KPLOG("2:敵のノックバックが完了！");
                m_EnemyData.status = EnemyStatusKnockBackEnd;
                m_EnemyData.knockBackEndTime = nowMillis();
                setIsEnableHpBar(true);
                m_ActionCount = 0;
            }
        } else if (getPositionY() + 25.0f < m_HeadrY + m_KnockBackDistance) {
            setPositionY(getPositionY() + m_KnockBackSpeed);
        } else if (m_KnockBackDistance == 300.0f) {
            m_EnemyData.status = EnemyStatusKnockBackEnd;
            KPLOG("1:敵のノックバックが完了！");
            m_EnemyData.knockBackEndTime = nowMillis();
        } else {
            m_EnemyData.knockBackEndTime = nowMillis();
            if (!m_CounterAttack) {
                resetMotion();
            } else {
                // Movement is held before the aura, or the pattern's action would go on shifting
                // the enemy while it charges its counter.
                holdMovement();
                aura();
            }
        }
        break;
    }
    case EnemyStatusAttackRun:
        m_ActionCount = 0;
        if (m_EnemyData.hitSts == HitStsRun) {
            procAttackBeforeMove();
        } else if (m_EnemyData.hitSts == HitStsBack) {
            // Sent back after its hit: it walks back to its start point, where the run ends the
            // attack. Standing still it would never get there.
            procAttackAfterMove();
        }
        break;
    case EnemyStatusPiyo: procPiyoMove(); break;
    case EnemyStatusReturn:
        // The walk back needs the hit status that piyo left behind; with another one the enemy
        // stands where it is.
        if (m_EnemyData.hitSts == HitStsBack)
            procAttackAfterMove();
        break;
    case EnemyStatusGameOver: patternMove(EnemyStatusGameOver); break;
    default: break;
    }
}

void Enemy::holdMovement()
{
    stopMovementAction();
}

void Enemy::patternMove(EEnemyStatus status)
{
    switch (m_Movement.pattern) {
    case EnemyActionStraight:
        // The sideways step is m_StepX, whose sign getAction picked; rangeX only tells whether
        // there is one.
        if (m_Movement.rangeX != 0.0f)
            setPositionX(getPositionX() + m_StepX);
        setPositionY(getPositionY() - m_Speed);
        break;
    case EnemyActionSoftWave:
    // Only the way down is stepped here, since the wave patterns get an action of their own from
    // getAction.
    case EnemyActionSharpWave: setPositionY(getPositionY() - m_Speed); break;
    default:
        // Patterns without a case above walk down only in normal movement, so at game over they
        // stay in place.
        if (status == EnemyStatusMove)
            setPositionY(getPositionY() - m_Speed);
        break;
    }
}

void Enemy::procAttackBeforeMove()
{
    // The run goes down the screen, so a y below the target means the last step overshot, and the
    // enemy is set exactly on the point. The way back mirrors this, with the start point as its
    // upper limit.
    if (getPositionY() < m_EnemyData.targetPoint.y)
        setPosition(m_EnemyData.targetPoint);
    else
        setPosition(getPosition() + m_EnemyData.moveSpeed);
}

void Enemy::procAttackAfterMove()
{
    if (m_AttackStartPos.y < getPositionY())
        setPosition(m_AttackStartPos);
    else
        setPosition(getPosition() + m_EnemyData.backSpeed);
}

void Enemy::procPiyoMove()
{
    if (m_ActionCount == 0) {
        m_PiyoRise = 180.0f;
        m_ActionCount = 1;
    } else if (m_ActionCount == 1) {
        // 180 in steps of 15 makes twelve rising frames. One more frame notices the end and
        // another switches to PiyoWait, with the counter back at zero for the wait.
        if (m_PiyoRise > 0.0f) {
            setPositionY(getPositionY() + 15.0f);
            m_PiyoRise -= 15.0f;
        } else {
            m_ActionCount = 2;
        }
    } else if (m_ActionCount == 2) {
        m_ActionCount = 0;
        m_EnemyData.status = EnemyStatusPiyoWait;
    }
}

// --- actions by status ---

void Enemy::actionUpdate()
{
    switch (m_EnemyData.status) {
    case EnemyStatusMove:
        m_ActionCount = 0;
        // Walking ends the confusion, so its marker is hidden. The test for an existing marker
        // matters because visibleWarningMarker would otherwise create one just to hide it.
        if (m_TagIndex >= 0 && marker() != nullptr)
            visibleWarningMarker(false);
        break;
    case EnemyStatusKnockBackEnd:
    case EnemyStatusReactionEnd: m_ActionCount = 0; break;
    case EnemyStatusReaction: mimicUpdate(); break;
    case EnemyStatusAura:
        if (m_ActionCount == 0) {
            // A skill counts only if the drawn reaction asks for it and the enemy has a skill
            // number; otherwise the name window gets null and the aura takes its plain look.
            const bool isSkill =
                m_Reaction != nullptr && m_Reaction->pattern == ReactionSkill && m_CharInfo.skillNo > 0;
            showSkillName(isSkill ? m_Skill : nullptr);
            showAuraEffect(isSkill);
        }
        ++m_ActionCount;
        break;
    case EnemyStatusAttackRun:
    case EnemyStatusReturn:
        // Both vectors are worked out again from the current position every frame, and moveUpdate
        // adds one of them depending on the hit status.
        m_EnemyData.moveSpeed = getAttackSpeed(getPosition(), m_EnemyData.targetPoint);
        m_EnemyData.backSpeed = getAttackSpeed(getPosition(), m_AttackStartPos);
        break;
    case EnemyStatusAttackOver:
        m_EnemyData.status = EnemyStatusMove;
        resetMotion();
        break;
    // Called on each frame of the rise, which is harmless because the marker and its particle are
    // only made when absent.
    case EnemyStatusPiyo: visibleWarningMarker(true); break;
    case EnemyStatusPiyoWait:
        // The count starts from zero, so the 101st pass ends the wait and piyoFinish sends the
        // enemy back.
        if (++m_ActionCount > 100) {
            m_ActionCount = 0;
            piyoFinish();
        }
        break;
    case EnemyStatusDead: {
        // Everything still running must stop first, or a movement action would compete with the
        // death sequence. The switch to DeadAction below makes this case run once.
        stopAllActions();
        engine::FiniteTimeAction* death = isBoss()
                                              ? Motion::makeActionToBossEnemyDead(m_ActionCallBack, this, getParent())
                                              : Motion::makeActionToEnemyDead(m_ActionCallBack, this);
        if (death != nullptr)
            runAction(death);
        endSkillName();
        m_EnemyData.status = EnemyStatusDeadAction;
        break;
    }
    default: break;
    }
}

void Enemy::mimicUpdate()
{
    const SEnemyReaction* mimic = m_EnemyInfo != nullptr ? QuestUtility::isMimic(m_EnemyInfo->reactions) : nullptr;
    switch (m_ActionCount) {
    case 0:
        if (mimic != nullptr)
            reactionEffect();
        m_Count = 0;
        m_ActionCount = 1;
        break;
    case 1:
        // The picture changes on the fifth pass of this step, when m_Count has reached 4, so the
        // effect already covers the figure.
        if (m_Count > 3 && mimic != nullptr) {
            imageUpdate();
            ++m_ActionCount;
        }
        ++m_Count;
        break;
    case 2:
        // Kept at zero while the effect plays, so that the pause in step 3 is measured from the
        // effect's end.
        m_Count = 0;
        // The reaction effect's end (or its absence) moves the sequence on.
        if (m_ReactionEffectDone)
            ++m_ActionCount;
        break;
    case 3:
        // With m_Count starting at 0 this is the 37th pass. Only now does the movement pattern of
        // the transformed enemy replace the old one, after the old action has been removed.
        if (m_Count > 35 && mimic != nullptr) {
            m_EnemyData.status = EnemyStatusReactionEnd;
            stopMovementAction();
            m_Movement = mimic->action;
            // A boss gets its new action right away but paused, because resetMotion merely resumes
            // a boss. Other enemies have theirs built by setAction at that point.
            if (isBoss()) {
                if (engine::Action* action = getAction()) {
                    action->retain();
                    m_MovementAction = action;
                    actions()->addAction(action, this, true);
                }
                actions()->pauseTarget(this);
            }
            ++m_ActionCount;
        }
        ++m_Count;
        break;
    default: break;
    }
}

void Enemy::reactionEffect()
{
    // Assumed done from the start, so that an enemy without an effect, or one whose effect can't
    // be created, doesn't block mimicUpdate in step 2.
    m_ReactionEffectDone = true;
    if (m_EnemyInfo == nullptr)
        return;
    const auto found = std::find_if(m_EnemyInfo->reactions.begin(), m_EnemyInfo->reactions.end(),
                                    [](const SEnemyReaction& r) { return r.effect.no > 0; });
    if (found == m_EnemyInfo->reactions.end())
        return;
    Effect* effect = Effect::create(this, getContentSize(), found->effect,
                                    VleIF::getInstance()->getEffectInfo(found->effect.no), [this](Effect* ended) {
                                        ended->removeFromParent();
                                        m_ReactionEffectDone = true;
                                    });
    if (effect != nullptr) {
        // Cleared before the start, so an effect that ended within start would still leave the
        // flag true.
        m_ReactionEffectDone = false;
        effect->start(nullptr);
    }
}

void Enemy::imageUpdate()
{
    if (m_EnemyInfo == nullptr)
        return;
    for (const SEnemyReaction& r : m_EnemyInfo->reactions) {
        // The first reaction that names a picture decides; the rest are ignored.
        if (!r.after.empty()) {
            setupChar(m_FileName, r.after);
            return;
        }
    }
}

void Enemy::showAuraEffect(bool isSkill)
{
    // Without a skill, or with a number above 1999, there is no aura to wait for and the reaction
    // runs at once.
    if (m_Skill == nullptr || m_Skill->getSkillInfo()->no > 1999) {
        procReaction();
        return;
    }
    engine::ParticleSystem* particle =
        selfRemovingParticle(isSkill ? "particle_enemy_attack00.plist" : "particle_enemy_attack01.plist");
    if (particle != nullptr) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(getContentSize().width * 0.5f, getContentSize().height / 3.0f);
        const engine::Size texture = ParticleSystemFix::textureSize(particle);
        // A particle without a texture keeps its own scale.
        if (texture.width > 0.0f && texture.height > 0.0f) {
            const float byWidth = getContentSize().width / texture.width;
            const float byHeight = getContentSize().height / texture.height;
            // Five times the smaller ratio, so the shape is kept. A figure of 100 by 200 with a
            // texture of 50 by 50 has ratios 2 and 4 and gets scale 10.
            particle->setScale(byWidth < byHeight ? 5.0f * byWidth : 5.0f * byHeight);
        }
        addChild(particle, -1, kAuraTag);
    }
    auto* finish =
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { auraFinish(); }));
    // The tag lets finishSkill and attackReaching cancel this delayed call.
    finish->setTag(kAuraTag);
    runAction(finish);
}

void Enemy::auraFinish()
{
    setColor(engine::Color3B(255, 0, 0));
    m_CounterAttack = false;
    procReaction();
}

void Enemy::showSkillName(Skill* skill)
{
    if (m_SkillWindowNode == nullptr)
        setSkillWindowNode(m_EnemyData.skillWindowNode);
    // Null stands for an ordinary attack and shows the default name key. The height is cut to a
    // whole number: a figure 101 high gives 121.
    showSkillNameWindow(skill != nullptr ? skill->getSkillInfo()->name : std::string("enemy_skill_name_no0"),
                        static_cast<float>(static_cast<int>(getContentSize().height * 1.2f)));
}

// --- attack run and reactions ---

void Enemy::setTargetHeroPoint()
{
    Hero* hero = m_EnemyData.targetHero;
    if (hero == nullptr)
        return;
    const float dx = getPositionX() - hero->getPositionX();
    const float dy = getPositionY() - hero->getPositionY();
    const float angle = Math::getInstance()->getAngleDegree(dx, dy);
    const float h = static_cast<float>(4 - hero->getLine()) * 64.0f;
    float w = h / std::atan(angle);
    if (dx < 0.0f)
        w = -w;
    // Straight above the hero on its back line the quotient is 0 / 0: no side offset then.
    w = std::isnan(w) ? 0.0f : std::clamp(w, -640.0f, 640.0f);
    m_EnemyData.targetPoint = hero->getPosition() - engine::Vec2(w, h);
}

void Enemy::attack()
{
    // With nobody to run at, the attack counts as over and the next actionUpdate resumes walking.
    if (m_EnemyData.targetHero == nullptr) {
        m_EnemyData.status = EnemyStatusAttackOver;
        return;
    }
    setTargetHeroPoint();
    m_EnemyData.status = EnemyStatusAttackRun;
    m_EnemyData.hitSts = HitStsRun;
    // Remembered because the way back ends here; resetMotion clears it again.
    m_AttackStartPos = getPosition();
    m_AttackEndPos = m_EnemyData.targetPoint;
}

void Enemy::runSkill()
{
    if (m_EnemyData.targetHero == nullptr) {
        // The turn is reported to the skill even though it did not run.
        finishSkill();
        if (m_Skill != nullptr)
            m_Skill->noticeTurn();
        return;
    }
    attack();
    // attack has set the target point, start point and hit status; only the status is replaced
    // afterwards, so this line must follow it.
    m_EnemyData.status = EnemyStatusSkillRun;
}

void Enemy::procReaction()
{
    if (m_Reaction == nullptr)
        return;
    if (m_Reaction->pattern == ReactionAttack) {
        attack();
    } else if (m_Reaction->pattern == ReactionSkill) {
        if (m_CharInfo.skillNo > 0)
            runSkill();
        else
            attack();
    } else {
        // A reaction with nothing to run after its aura (an item reaction drawn as the counter):
        // the enemy goes back to walking instead of standing in its aura for the rest of the
        // quest, where it would also keep the boss from ever finding room.
        attackFinish();
        setColor(engine::Color3B(255, 255, 255));
    }
}

void Enemy::knockBack(const engine::Vec2& direction)
{
    const EEnemyStatus s = m_EnemyData.status;
    // Knock-backs in other statuses are dropped, including one during a running knock-back. They
    // don't raise knockBackCount, on which the mimic's trigger depends.
    if (s != EnemyStatusMove && s != EnemyStatusPiyoWait && s != EnemyStatusReturn)
        return;
    m_EnemyData.status = EnemyStatusKnockBack;
    m_KnockBackSpeed = kKnockBackSpeed;
    visibleWarningMarker(false);
    m_KnockBackDistance = m_EnemyData.isTarget ? 300.0f : 200.0f;
    m_KnockBackDirection = direction;
    ++m_EnemyData.knockBackCount;
    playSe(20);
}

void Enemy::setKnockBackAction()
{
    float y = m_HeadrY + m_KnockBackDistance;
    if (isBoss())
        y = std::min(y, kBossPushBackCeiling);
    runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(0.5f, engine::Vec2(getPositionX(), y)), 2.5f),
        engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { incrementActionCount(); })));
}

const SEnemyReaction* Enemy::getTriggerReaction(EEnemyReactionTrigger trigger)
{
    if (m_EnemyInfo == nullptr)
        return nullptr;
    std::vector<const SEnemyReaction*> candidates;
    std::vector<float> rates;
    for (const SEnemyReaction& r : m_EnemyInfo->reactions) {
        if (r.trigger == trigger) {
            // Both lists grow together, so the index drawn from the rates also picks the reaction.
            candidates.push_back(&r);
            rates.push_back(r.rate);
        }
    }
    if (candidates.empty())
        return nullptr;
    const int index = Math::getInstance()->getRandomValueIndex(rates);
    if (index < 0)
        return nullptr;
    const SEnemyReaction* drawn = candidates[static_cast<size_t>(index)];
    if (drawn->pattern != ReactionSkill)
        return drawn;
    if (trigger == TriggerAutoAttack) {
        // An automatic attack takes precedence: the skill is stopped and the reaction stands. For
        // other triggers a skill already in use cancels the draw, and no second one is made.
        if (m_Skill != nullptr)
            m_Skill->stopSkill(true, false);
        return drawn;
    }
    return m_Skill != nullptr && m_Skill->isUseSkill() ? nullptr : drawn;
}

std::pair<int, int> Enemy::getDeadItem(const SItemRate& rates)
{
    std::vector<float> weights;
    float sum = 0.0f;
    size_t consumCount = 0;
    bool full = false;
    auto add = [&](const SItemDrop& drop) {
        float w = drop.rate;
        // The weights never add up to more than 100; the entry that crosses the limit gets the
        // remainder and later ones are left out. Consumables of 60 and 30 and a material of 30
        // become 60, 30 and 10.
        if (sum + w > 100.0f) {
            w = 100.0f - sum;
            full = true;
        }
        weights.push_back(w);
        sum += w;
        full = full || sum >= 100.0f;
    };
    for (const SItemDrop& drop : rates.consums) {
        if (full)
            break;
        add(drop);
        ++consumCount;
    }
    for (const SItemDrop& drop : rates.materials) {
        if (full || sum >= 100.0f)
            break;
        add(drop);
    }
    const int index = Math::getInstance()->getRandomValueIndex(weights);
    if (index < 0)
        return {0, -1};
    // Consumables come first in the weights, so a higher index is a material once their count is
    // taken off. In the example above index 2 is material 0.
    if (static_cast<size_t>(index) < consumCount)
        return {1, rates.consums[static_cast<size_t>(index)].no};
    return {2, rates.materials[static_cast<size_t>(index) - consumCount].no};
}

// --- markers and hits ---

void Enemy::visibleWarningMarker(bool show)
{
    engine::Node* parent = getParent();
    if (parent == nullptr)
        return;
    const int tag = m_TagIndex + kMarkerTagBase;
    // The local variable hides the method of the same name, hence the explicit this.
    engine::Node* marker = this->marker();
    if (marker == nullptr) {
        marker = engine::Sprite::createWithSpriteFrameName("quest_miss.png");
        if (marker == nullptr)
            return;
        marker->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        marker->setPosition(getPositionX(), getPositionY() - 30.0f);
        marker->setVisible(false);
        parent->addChild(marker, 5004, tag);
        m_Marker.reset(marker);
    }
    if (show) {
        // The particle removes itself when it ends, so a repeated call replaces a finished one but
        // never stacks a second on a running one.
        if (marker->getChildByTag(kMarkerParticleTag) == nullptr) {
            if (engine::ParticleSystem* particle = selfRemovingParticle("particle_konran.plist")) {
                particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                particle->setPosition(marker->getContentSize().width * 0.5f, getContentSize().height);
                marker->addChild(particle, 0, kMarkerParticleTag);
            }
        }
    } else if (marker->getChildByTag(kMarkerParticleTag) != nullptr) {
        marker->removeChildByTag(kMarkerParticleTag);
    }
    marker->setVisible(show);
}

engine::Node* Enemy::marker() const
{
    // The reference keeps the node alive even after it was taken off the field, so the parent is
    // compared to tell whether it is still shown there.
    return m_Marker && m_Marker->getParent() == getParent() ? m_Marker.get() : nullptr;
}

engine::Node* Enemy::criticalBanner()
{
    if (m_CriticalBanner && m_CriticalBanner->getParent() != getParent()) {
        // The oldest one has gone: the next still shown, if any, takes its place.
        m_CriticalBanner.reset(parentChild(m_TagIndex + kCriticalBannerTagBase));
    }
    return m_CriticalBanner.get();
}

void Enemy::showHitPointEffect(int value, bool critical)
{
    if (!isDead())
        Character::showHitPointEffect(value, critical);
}

void Enemy::showDamageEffect(bool critical)
{
    if (isDead())
        return;
    engine::Sprite* holder = engine::Sprite::create();
    const engine::Size& size = getContentSize();
    BattleServices& host = BattleServices::current();
    if (critical) {
        holder->setPosition(size.width * 0.5f, size.height * 0.5f);
    } else {
        const int halfW = static_cast<int>(size.width / 2);
        const int halfH = static_cast<int>(size.height / 2);
        holder->setPosition(static_cast<float>(host.cosmeticInt(halfW)) + size.width / 4,
                            static_cast<float>(host.cosmeticInt(halfH)) + size.height / 4);
    }
    // A killing blow gets no hit particle and no red flash, but a critical one still shows its
    // banner and plays its sound.
    const bool killing = m_NowHitPoint < 1;
    engine::ParticleSystem* particle = nullptr;
    if (critical) {
        if (!killing)
            particle = selfRemovingParticle("particle_hit_critical.plist");
        engine::Node* parent = getParent();
        if (parent != nullptr && m_TagIndex >= 0) {
            if (engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("quest_critical.png")) {
                banner->setPosition(getPositionX(), getPositionY() + size.height);
                parent->addChild(banner, 5004, m_TagIndex + kCriticalBannerTagBase);
                // Banners of quick criticals share one tag. criticalBanner may already have found
                // this new one by tag after the old one left; only when it has nothing is the
                // banner stored here. It removes itself after 0.7 seconds.
                if (criticalBanner() == nullptr)
                    m_CriticalBanner.reset(banner);
                banner->runAction(
                    engine::Sequence::create(engine::ScaleBy::create(0.2f, 1.5f), engine::DelayTime::create(0.3f),
                                             engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
            }
        }
        host.playSe(static_cast<ESoundSe>(25));
        m_CriticalEffect = true;
    } else if (!killing) {
        particle = selfRemovingParticle(getMyCost() > 2 || isBoss() ? "particle_hit_big.plist"
                                                                    : "particle_normalslash00.plist");
    }
    if (!killing) {
        runAction(engine::Sequence::create(engine::TintTo::create(0.05f, 255, 0, 0),
                                           engine::TintTo::create(0.05f, 255, 255, 255)));
    }
    if (particle != nullptr)
        holder->addChild(particle);
    Character::showDamageEffect(holder);
}

void Enemy::damageUpdate()
{
    // Once the hit points are gone the rest of the queue is left alone, so a beaten enemy takes no
    // more hits or push-back.
    if (isDead() || m_NowHitPoint < 1)
        return;
    // Each pushing hit adds 20 but a step is 25, and the excess stays as a negative rest. Hits
    // spaced apart leave -5, -10, -15 and -20, and the fifth then gives 0 and no step: five hits,
    // 100 in all.
    if (m_PushBackLeft > 0.0f) {
        const float next = getPositionY() + 25.0f;
        if (isBoss() && next >= kBossPushBackCeiling) {
            setPositionY(kBossPushBackCeiling);
            m_PushBackLeft = 0.0f;
        } else {
            setPositionY(next);
            m_PushBackLeft -= 25.0f;
        }
    }
    if (m_DamageQueue.due()) {
        const SDamageData entry = m_DamageQueue.take(DamageQueue::kEnemyInterval);
        applyDamageEntry(entry);
        // Negative values are damage, so healing and hits on an invincible enemy show no hit
        // effect, though the entry's sound still plays.
        if (entry.value < 0 && !getNowInvincibles())
            showDamageEffect(entry.critical);
        if (!entry.noPushBack) {
            m_PushBackLeft += 20.0f;
            m_LastPushTime = nowMillis();
        }
        BattleServices::current().playSe(entry.se);
    }
    m_DamageQueue.countDown();
}

// --- movement actions ---

engine::Action* Enemy::getAction()
{
    auto onMove = [this] { setEnemyMove(); };
    auto onWait = [this] { setEnemyWait(); };
    engine::Action* action = nullptr;
    switch (m_Movement.pattern) {
    // Returned before the speed is scaled below, so a standing pattern leaves m_Speed and the
    // moving factor alone.
    case EnemyActionStop: return Motion::makeEnemyActionToStop(m_Movement);
    case EnemyActionStraight:
        action = Motion::makeEnemyActionToStraigh(m_Movement, onMove, onWait);
        m_StepX = m_Movement.rangeX;
        // With startRandom the first direction is drawn, and half the outcomes go the other way.
        if (m_Movement.startRandom && Math::getInstance()->getRandomInt(0, 1) == 1)
            m_StepX = -m_StepX;
        break;
    case EnemyActionSoftWave: action = Motion::makeEnemyActionToSoftWave(m_Movement, onMove, onWait); break;
    case EnemyActionSharpWave: action = Motion::makeEnemyActionToSharpWave(m_Movement, onMove, onWait); break;
    default: return nullptr;
    }
    m_Speed = m_DefaultSpeed * m_Movement.speed;
    m_MovingFactor = true;
    if (action != nullptr)
        action->setTag(m_Movement.pattern);
    return action;
}

void Enemy::stopMovementAction()
{
    if (m_MovementAction != nullptr) {
        actions()->removeAction(m_MovementAction);
        m_MovementAction->release();
        m_MovementAction = nullptr;
    }
}

void Enemy::setAction()
{
    stopMovementAction();
    m_MovementAction = getAction();
    if (m_MovementAction != nullptr) {
        // The member needs its own reference, because stopMovementAction uses the pointer even if
        // the manager has dropped the action in the meantime.
        m_MovementAction->retain();
        actions()->addAction(m_MovementAction, this, true);
    }
    // The action was added paused, so this is what starts it. It also wakes other actions of the
    // enemy that were paused.
    actions()->resumeTarget(this);
}

void Enemy::setEnemyMove()
{
    if (m_EnemyData.status == EnemyStatusGameOver) {
        m_Speed = 0.0f;
    } else if (m_Movement.pattern == EnemyActionStop) {
        m_Speed = m_DefaultSpeed;
    } else {
        m_Speed = m_DefaultSpeed * m_Movement.speed;
        m_MovingFactor = true;
    }
}

void Enemy::setEnemyWait()
{
    m_Speed = m_DefaultSpeed;
    if (m_Movement.pattern != EnemyActionStop)
        m_MovingFactor = false;
}

void Enemy::resetMotion()
{
    // Must come before setEnemyMove, which would set the speed to zero while the status is still
    // GameOver.
    m_EnemyData.status = EnemyStatusMove;
    m_EnemyData.hitSts = HitStsNone;
    m_EnemyData.isTarget = false;
    m_EnemyData.targetHero = nullptr;
    m_EnemyData.targetPoint = engine::Vec2();
    m_AttackStartPos = engine::Vec2();
    m_AttackEndPos = engine::Vec2();
    setEnemyMove();
    // A boss's actions were only paused and go on where they stopped; other enemies lost theirs
    // and start the pattern afresh.
    if (isBoss())
        actions()->resumeTarget(this);
    else
        setAction();
}

// --- pictures ---

std::string Enemy::getFaceFileName(EFaceType type) const
{
    if (type != FaceNormal && type != FaceBook)
        return "";
    // Enemy number 12 gives enemy_no12_face_normal.png or enemy_no12_face_book.png; other face
    // types have no picture and give an empty name.
    return m_FileName + "_face" + (type == FaceNormal ? "_normal" : "_book") + ".png";
}

std::string Enemy::getBookFileName() const
{
    return m_EnemyInfo == nullptr ? "" : m_FileName + "_book.png";
}

void Enemy::buildHeadHpBar(const char* frameName, const char* gaugeName)
{
    // An existing bar is kept, so a second call changes nothing. The frame is centred over the
    // head: a figure 200 wide and a frame 80 wide put it at x 60.
    if (m_HpBarFrame != nullptr || !buildHpBar(frameName, gaugeName))
        return;
    m_HpBarFrame->setPosition((getContentSize().width - m_HpBarFrame->getContentSize().width) * 0.5f,
                              getContentSize().height);
}
