#pragma once

#include "System/Character/Enemy/HbdEnemy.h"

// An enemy whose walk the scripted tutorial battle switches: it walks in, stands at walk step 2
// until the script writes step 3, then moves like any enemy; an active one moves at once.
class EnemyTutorial : public Enemy {
public:
    static EnemyTutorial* create(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed,
                                 int level);
    virtual bool init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);
    bool isBoss() const override { return false; }
    void initHpBar() override;
    void update(float dt) override;
    void moveUpdate() override;

    virtual bool getMoving() const { return m_Moving; }
    virtual void setMoving(bool on) { m_Moving = on; }
    virtual bool getIsActive() const { return m_IsActive; }
    virtual void setIsActive(bool on) { m_IsActive = on; }
    int getMovePhase() const { return m_MovePhase; }
    void setMovePhase(int phase) { m_MovePhase = phase; }
    engine::Vec2 m_MovePoint;

private:
    friend class Enemy;
    EnemyTutorial() = default;
    void normalMove();

    bool m_Moving = false;
    bool m_IsActive = false;
    int m_MovePhase = 0;
};
