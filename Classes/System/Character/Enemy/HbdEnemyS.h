#pragma once

#include "System/Character/Enemy/HbdEnemy.h"

// The ordinary enemy the quest run spawns; menus create one only for its picture names.
class EnemySmall : public Enemy {
public:
    static EnemySmall* create(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);
    virtual bool init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);
    bool isBoss() const override { return false; }
    void initHpBar() override;
    void update(float dt) override;

private:
    friend class Enemy;
    EnemySmall() = default;
};
