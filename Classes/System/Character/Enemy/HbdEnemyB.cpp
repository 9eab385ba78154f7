/*
 * Runs a boss from creation through its movement and timed attacks. create hands over the phase
 * data once init has succeeded; from then on update calls moveUpdate, which picks the frame's work
 * from m_EnemyData.status. In the normal status normalMove chooses a pattern and timerAttack may
 * then change the status. The larger patterns are small state machines over m_MovePhase, most of
 * them steering towards m_MovePoint, and a phase number without a case makes the boss stand until
 * something else writes the phase.
 */
#include "System/Character/Enemy/HbdEnemyB.h"

#include "System/Battle/HbdBattleServices.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleEnums.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"

#include <cmath>

using namespace velorinengine;

// phaseBoss may be null: normalMove and timerAttack then return at once, so the boss neither
// follows a pattern nor attacks on the timer. The pointer is stored, not copied, so the data must
// outlive the boss.
EnemyBoss* EnemyBoss::create(const SEnemyInfo& info, const SPhaseBoss* phaseBoss, const engine::Vec2& point,
                             float speed, int level)
{
    auto* boss = new EnemyBoss();
    if (!boss->init(info, point, speed, level)) {
        // autorelease has not been called yet on this path, so a plain delete is right here.
        delete boss;
        return nullptr;
    }
    boss->setPhaseBoss(phaseBoss);
    if (phaseBoss != nullptr) {
        if (phaseBoss->action == BossThrough || phaseBoss->action == BossPersistence)
            boss->setAction();
        else if (phaseBoss->action == BossDiamond || phaseBoss->action == BossUpDown)
            boss->setBossAction();
    }
    boss->m_Speed = boss->m_DefaultSpeed * boss->m_Movement.speed;
    boss->move();
    boss->autorelease();
    return boss;
}

bool EnemyBoss::init(const SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    return initWithHpBar(info, point, speed, level);
}

void EnemyBoss::initHpBar()
{
    buildHeadHpBar("quest_enemy_barbg.png", "quest_enemy_bar.png");
    // -1 selects the mode in which the bar is visible from the start and is not hidden at full
    // health. Character::initHpBar reads it, so it has to be set first.
    m_HpBarControl = -1.0f;
    Character::initHpBar();
}

void EnemyBoss::onEnter()
{
    Enemy::onEnter();
    // Starts the attack clock at entry; measured from the initial 0, the first elapsed time would
    // be the whole clock value and could fire an attack at once.
    m_LastTime = BattleServices::current().nowMillis();
}

void EnemyBoss::holdMovement()
{
    engine::Director::getInstance()->getActionManager()->pauseTarget(this);
}

void EnemyBoss::update(float dt)
{
    if (isHeld())
        return;
    if (m_Moving)
        moveUpdate();
    enemyFrame(dt);
}

void EnemyBoss::moveUpdate()
{
    // The attack timer advances only in the move status. At game over the pattern goes on without
    // attacks, and a status not listed here, such as the timer attack itself, leaves the position
    // alone.
    switch (m_EnemyData.status) {
    case EnemyStatusMove:
        normalMove();
        timerAttack();
        break;
    case EnemyStatusKnockBack: knockBackMove(EnemyStatusKnockBack); break;
    case EnemyStatusAttackRun:
    case EnemyStatusPiyo:
    case EnemyStatusReturn: Enemy::moveUpdate(); break;
    case EnemyStatusBossPushBack: knockBackMove(EnemyStatusBossPushBack); break;
    case EnemyStatusGameOver: normalMove(); break;
    default: break;
    }
}

void EnemyBoss::timerAttack()
{
    if (m_PhaseBoss == nullptr || m_PhaseBoss->attackCycle == 0.0f || m_TutorialStop)
        return;
    // A running millisecond count: the interval holds across second boundaries and pauses.
    const int64_t now = BattleServices::current().nowMillis();
    const int64_t elapsed = now - m_LastTime;
    // If the clock has stepped back, nothing is added, but m_LastTime still takes the new value so
    // that the next frame measures correctly again.
    if (elapsed < 0)
        KPLOG("Error! Acquisition process of time is messed!!");
    else
        m_AttackTimer += elapsed;
    // attackCycle is in seconds. With a cycle of 3 and frames of 16 ms the attack comes at 3008
    // ms, the first sum above 3000; the extra 8 ms are dropped by the reset.
    if (static_cast<double>(m_AttackTimer) > static_cast<double>(m_PhaseBoss->attackCycle) * 1000.0) {
        m_EnemyData.status = EnemyStatusTimerAttack;
        m_AttackTimer = 0;
    }
    m_LastTime = now;
}

// Only sets up the push: the new status makes moveUpdate call knockBackMove on the following
// frames. That method moves along y alone and does not read the direction. The boss's running
// actions are paused so they don't compete with it.
void EnemyBoss::knockBackOnly(const engine::Vec2& direction)
{
    m_EnemyData.status = EnemyStatusBossPushBack;
    m_KnockBackSpeed = kKnockBackSpeed;
    m_KnockBackDistance = kPushBackDistance;
    m_KnockBackDirection = direction;
    engine::Director::getInstance()->getActionManager()->pauseTarget(this);
}

void EnemyBoss::knockBackMove(EEnemyStatus status)
{
    const float next = getPositionY() + m_KnockBackSpeed;
    // The step that would reach the limit is not applied, so the boss ends less than one step
    // below it.
    const bool finished = next >= m_HeadrY + m_KnockBackDistance;
    if (!finished) {
        setPositionY(next);
        return;
    }
    m_EnemyData.knockBackEndTime = nowMillis();
    // The push back is tested first because it ends in resetMotion whatever the distance or
    // counter flag. Of the ordinary knock-backs, a distance of exactly 300 takes precedence over a
    // counter-attack.
    if (status == EnemyStatusBossPushBack) {
        resetMotion();
    } else if (m_KnockBackDistance == 300.0f) {
        KPLOG("3:敵のノックバックが完了！");
        m_EnemyData.status = EnemyStatusKnockBackEnd;
    } else if (m_CounterAttack) {
        aura();
    } else {
        resetMotion();
    }
}

void EnemyBoss::normalMove()
{
    if (m_PhaseBoss == nullptr)
        return;
    switch (m_PhaseBoss->action) {
    case BossThrough: patternMove(m_EnemyData.status); break;
    case BossPersistence:
        // Unlike BossThrough, this pattern never steps on from kBottomY or below: the boss is
        // pushed up again instead.
        if (isPast())
            knockBackOnly(engine::Vec2());
        else
            patternMove(m_EnemyData.status);
        break;
    case BossDiamond:
    case BossUpDown:
    case BossPendulum: patternBossMove(); break;
    default: break;
    }
}

// Returns one frame's step, not a point: a vector of length m_Speed towards m_MovePoint. At (320,
// 686) with the target (320, 372) and speed 2 it is about (0, -2). The step isn't shortened near
// the target, so callers test for an edge or a tolerance, not for equality.
engine::Vec2 EnemyBoss::getMovePoint() const
{
    const float angle = std::atan2(m_MovePoint.y - getPositionY(), m_MovePoint.x - getPositionX());
    return engine::Vec2(m_Speed * std::cos(angle), m_Speed * std::sin(angle));
}

void EnemyBoss::descendTo(float y, int nextPhase)
{
    // The boss ends below y, not on it. From 688 to 686 at speed 2 it steps to 686 and 684, and
    // the frame after that changes the phase.
    if (getPositionY() >= y)
        setPositionY(getPositionY() - m_Speed);
    else
        m_MovePhase = nextPhase;
}

void EnemyBoss::stepOrTurn(bool turn, int nextPhase)
{
    if (turn)
        m_MovePhase = nextPhase;
    else
        stepTowardsMovePoint();
}

bool EnemyBoss::reachedMovePoint() const
{
    return std::fabs(getPositionX() - m_MovePoint.x) <= 5.0f && std::fabs(getPositionY() - m_MovePoint.y) <= 5.0f;
}

void EnemyBoss::patternBossMove()
{
    switch (m_PhaseBoss->action) {
    case BossDiamond: diamondMove(); break;
    case BossUpDown: upDownMove(); break;
    case BossPendulum: pendulumMove(); break;
    default: break;
    }
}

// After the entry the phases cycle 10, 11, 12, 9: left side, bottom, right side, top. mid is 529.
// For a boss 100 high the left target is at y 479 and the right one at 579. The side turns come
// when the sprite's edge crosses the screen edge, well before its x reaches the target's 0 or 640.
void EnemyBoss::diamondMove()
{
    const float mid = kBottomY + (kTopY - kBottomY) * 0.5f;
    const float halfW = getContentSize().width * 0.5f;
    const float halfH = getContentSize().height * 0.5f;
    switch (m_MovePhase) {
    case 0: m_MovePhase = 1; break;
    // Phase 2 has no case, so a boss under tutorial stop waits there until m_MovePhase is written
    // from outside.
    case 1: descendTo(kTopY, m_TutorialStop ? 2 : 10); break;
    case 9:
        m_MovePoint = engine::Vec2(320.0f, kTopY);
        stepOrTurn(getPositionY() > kTopY, 10);
        break;
    case 10:
        m_MovePoint = engine::Vec2(0.0f, mid - halfH);
        stepOrTurn(getPositionX() - halfW < 0.0f, 11);
        break;
    case 11:
        m_MovePoint = engine::Vec2(320.0f, kBottomY);
        stepOrTurn(isPast(), 12);
        break;
    case 12:
        m_MovePoint = engine::Vec2(640.0f, mid + halfH);
        stepOrTurn(getPositionX() + halfW > 640.0f, 9);
        break;
    default: break;
    }
}

void EnemyBoss::logBottom() const
{
    KPLOG("敵POS:%.1f   敵SIZE:%.1f  TOTAL:%.1f", getPositionX(), getContentSize().width,
          getPositionX() + getContentSize().width);
}

// Sinks straight down to kBottomY, then picks the next point at the top. With a half width of 60,
// an up-right turn at x 320 aims at 426; at x 500 it would leave the screen, so it aims at 580,
// where the right edge touches 640.
void EnemyBoss::turnAtBottom(bool upLeft)
{
    if (!isPast()) {
        setPositionY(getPositionY() - m_Speed);
        return;
    }
    logBottom();
    const float x = getPositionX();
    const float halfW = getContentSize().width * 0.5f;
    const bool atEdge = upLeft ? x - halfW < 0.0f : x + halfW > 640.0f;
    // Already over the edge: aim 106 back inwards and switch to the rising phase of the other
    // direction, which reverses the whole zigzag.
    if (atEdge) {
        m_MovePoint = engine::Vec2(upLeft ? x + 106.0f : x - 106.0f, kTopY);
        m_MovePhase = upLeft ? 8 : 7;
        return;
    }
    // The up-right turn is held inside the screen as the up-left one is.
    float pointX = 0.0f;
    if (upLeft) {
        pointX = x + halfW - 106.0f < 0.0f ? static_cast<float>(static_cast<int>(halfW))
                                           : static_cast<float>(static_cast<int>(x - 106.0f));
    } else {
        pointX = x + halfW + 106.0f > 640.0f ? static_cast<float>(static_cast<int>(640.0f - halfW)) : x + 106.0f;
    }
    m_MovePoint = engine::Vec2(pointX, kTopY);
    m_MovePhase = upLeft ? 7 : 8;
}

// Phases 5 and 7 alternate while drifting left, 6 and 8 while drifting right; the entry leads to
// 6, so the first drift is to the right. The rising phases rely on the m_MovePoint that
// turnAtBottom has set.
void EnemyBoss::upDownMove()
{
    switch (m_MovePhase) {
    case 0: m_MovePhase = 1; break;
    case 1: descendTo(kTopY, 6); break;
    case 5: turnAtBottom(true); break;
    case 6: turnAtBottom(false); break;
    case 7: stepOrTurn(getPositionY() > kTopY, 5); break;
    case 8: stepOrTurn(getPositionY() > kTopY, 6); break;
    default: break;
    }
}

// m_Angle is in degrees on a circle of radius 150 around (320, 568). The initial 270 is its lowest
// point, about (320, 418).
void EnemyBoss::circleStep(float delta)
{
    m_Angle += delta;
    const float a = m_Angle * 3.14f / 180.0f;
    setPosition(320.0f + 150.0f * std::cos(a), 568.0f + 150.0f * std::sin(a));
}

// Phases 13 and 14 swing along the lower half of the circle, one degree a frame, turning past 360
// and below 180. Phase 3 walks to m_MovePoint and rejoins the swing; 4 walks there and then waits
// in 2, which has no case. The swing is entered only from 3 or by an outside write.
void EnemyBoss::pendulumMove()
{
    switch (m_MovePhase) {
    case 0: m_MovePhase = 1; break;
    case 1: descendTo(486.0f, 2); break;
    case 3:
        stepTowardsMovePoint();
        if (reachedMovePoint())
            m_MovePhase = m_CirclePhase;
        break;
    case 4:
        stepTowardsMovePoint();
        if (reachedMovePoint())
            m_MovePhase = 2;
        break;
    case 13:
        circleStep(1.0f);
        // m_CirclePhase is changed along with the phase so that phase 3 can later resume the swing
        // in the same direction.
        if (m_Angle > 360.0f)
            m_MovePhase = m_CirclePhase = 14;
        break;
    case 14:
        circleStep(-1.0f);
        if (m_Angle < 180.0f)
            m_MovePhase = m_CirclePhase = 13;
        break;
    default: break;
    }
}
