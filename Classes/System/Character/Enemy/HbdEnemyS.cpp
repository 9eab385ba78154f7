/*
 * Sets up and runs a basic enemy through helpers shared with other enemies; in each frame it isn't
 * held, it moves before enemyFrame runs.
 */
#include "System/Character/Enemy/HbdEnemyS.h"

EnemySmall* EnemySmall::create(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    return createWalking<EnemySmall>(info, point, speed, level);
}

bool EnemySmall::init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    return initWithHpBar(info, point, speed, level);
}

void EnemySmall::initHpBar()
{
    buildHeadHpBar("quest_hero_barbg.png", "quest_hero_bar.png");
    // At 1 the bar starts hidden and shows only below full health; the base call reads this value.
    m_HpBarControl = 1.0f;
    Character::initHpBar();
}

void EnemySmall::update(float dt)
{
    if (isHeld())
        return;
    moveUpdate();
    enemyFrame(dt);
}
