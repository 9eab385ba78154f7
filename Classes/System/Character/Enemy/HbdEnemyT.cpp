#include "System/Character/Enemy/HbdEnemyT.h"

EnemyTutorial* EnemyTutorial::create(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed,
                                     int level)
{
    return createWalking<EnemyTutorial>(info, point, speed, level);
}

bool EnemyTutorial::init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
{
    return initWithHpBar(info, point, speed, level);
}

void EnemyTutorial::initHpBar()
{
    // As the ordinary enemy's bar, keeping the hide threshold it has.
    buildHeadHpBar("quest_hero_barbg.png", "quest_hero_bar.png");
    Character::initHpBar();
}

void EnemyTutorial::moveUpdate()
{
    if (m_EnemyData.status == EnemyStatusMove)
        normalMove();
}

void EnemyTutorial::normalMove()
{
    switch (m_MovePhase) {
    case 0: m_MovePhase = 1; break;
    case 1:
        if (getPositionY() < 606.0f)
            m_MovePhase = 2;
        else
            setPositionY(getPositionY() - m_Speed);
        break;
    case 2: m_Moving = false; break;
    case 3: m_Moving = true; break;
    default: break;
    }
}

void EnemyTutorial::update(float dt)
{
    if (isHeld())
        return;
    if (m_IsActive) {
        Enemy::moveUpdate();
    } else {
        moveUpdate();
        // Knocked back or reacting on its walk in (a hero with a long reach hits it before it
        // stops), it recovers as any enemy does and then walks on; left in that state it would
        // stand where the hit left it for ever, and the script waiting for it with it.
        if (m_Moving || m_EnemyData.status != EnemyStatusMove)
            Enemy::moveUpdate();
    }
    enemyFrame(dt);
}
