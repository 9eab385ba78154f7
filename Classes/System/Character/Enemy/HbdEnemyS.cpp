#include "System/Character/Enemy/HbdEnemyS.h"

EnemySmall* EnemySmall::create(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    auto* enemy = new EnemySmall();
    if (!enemy->init(info, point, speed, level)) {
        delete enemy;
        return nullptr;
    }
    enemy->autorelease();
    enemy->setAction();
    enemy->move();
    return enemy;
}

bool EnemySmall::init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    if (!Enemy::init(info, point, speed, level)) {
        return false;
    }
    initHpBar();
    return true;
}

void EnemySmall::initHpBar()
{
    buildHeadHpBar("quest_hero_barbg.png", "quest_hero_bar.png");
    m_HpBarControl = 1.0f;
    Character::initHpBar();
}

void EnemySmall::update(float dt)
{
    if (isHeld()) {
        return;
    }
    moveUpdate();
    enemyFrame(dt);
}
