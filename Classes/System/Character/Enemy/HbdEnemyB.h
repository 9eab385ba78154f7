#pragma once

// The enemy that closes a quest phase: attacks on a timer, moves by one of five boss patterns,
// is pushed back into its upper area and keeps its HP bar in view.

#include "System/Character/Enemy/HbdEnemy.h"
#include "VelorinEngine/VleQuestInfo.h"

class EnemyBoss : public Enemy {
public:
    static constexpr float kTopY = 686.0f;
    static constexpr float kBottomY = 372.0f;
    static constexpr float kPushBackDistance = 400.0f;

    static EnemyBoss* create(const velorinengine::SEnemyInfo& info, const velorinengine::SPhaseBoss* phaseBoss,
                             const engine::Vec2& point, float speed, int level);
    virtual bool init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);
    bool isBoss() const override { return true; }
    void initHpBar() override;
    void onEnter() override;
    void update(float dt) override;
    void moveUpdate() override;

    virtual bool getMoving() const { return m_Moving; }
    virtual void setMoving(bool on) { m_Moving = on; }
    virtual bool getTutorialStop() const { return m_TutorialStop; }
    virtual void setTutorialStop(bool on) { m_TutorialStop = on; }
    void setPhaseBoss(const velorinengine::SPhaseBoss* boss) { m_PhaseBoss = boss; }
    const velorinengine::SPhaseBoss* getPhaseBoss() const { return m_PhaseBoss; }

    bool isPast() const { return getPositionY() <= kBottomY; }
    void knockBackOnly(const engine::Vec2& direction);
    void timerAttack();
    void knockBackMove(EEnemyStatus status);
    void normalMove();
    void patternBossMove();
    engine::Vec2 getMovePoint() const;
    int64_t getAttackTimer() const { return m_AttackTimer; }
    float getAngle() const { return m_Angle; }
    int getCirclePhase() const { return m_CirclePhase; }

    // Written by the tutorial's battle script.
    int m_MovePhase = 0;
    engine::Vec2 m_MovePoint;

protected:
    void holdMovement() override;

private:
    EnemyBoss() = default;
    void setBossAction() {}
    void stepTowardsMovePoint() { setPosition(getPosition() + getMovePoint()); }
    bool reachedMovePoint() const;
    // A move phase's frame: the next phase once the turn is due, else one step on.
    void stepOrTurn(bool turn, int nextPhase);
    // The entry: down by the speed while at or above y, then the next phase.
    void descendTo(float y, int nextPhase);
    void diamondMove();
    void upDownMove();
    // Descending phases 5 (then up-left) and 6 (then up-right): the turn at the bottom.
    void turnAtBottom(bool upLeft);
    void pendulumMove();
    void circleStep(float delta);
    void logBottom() const;

    bool m_Moving = true;
    bool m_TutorialStop = false;
    int m_CirclePhase = 14;
    const velorinengine::SPhaseBoss* m_PhaseBoss = nullptr;
    int64_t m_LastTime = 0;
    int64_t m_AttackTimer = 0;
    float m_Angle = 270.0f;
};
