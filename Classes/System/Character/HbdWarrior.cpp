/*
 * Builds heroes in two ways and drives them frame by frame. The quest path places the figure on a
 * line and then gives it an HP bar; the portrait path stops at Hero::init and does not ask for
 * one. Both schedule their updates in onEnter and stop them in onExit.
 */
#include "System/Character/HbdWarrior.h"

Warrior* Warrior::create(const velorinengine::SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow)
{
    auto* warrior = new Warrior();
    if (!warrior->init(info, line, point, startBelow)) {
        delete warrior;
        return nullptr;
    }
    warrior->autorelease();
    return warrior;
}

Warrior* Warrior::create(const velorinengine::SHeroInfo& info, ECharDirection direction)
{
    auto* warrior = new Warrior();
    // Qualified because Warrior::init hides the Hero overloads; going straight to Hero also skips
    // initHpBar().
    if (!warrior->Hero::init(info, direction)) {
        delete warrior;
        return nullptr;
    }
    warrior->autorelease();
    return warrior;
}

bool Warrior::init(const velorinengine::SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow)
{
    if (!Hero::init(info, line, point, startBelow))
        return false;
    initHpBar();
    return true;
}

void Warrior::initHpBar()
{
    // An existing frame makes a second call do nothing.
    if (m_HpBarFrame != nullptr || !buildHpBar("quest_hero_barbg.png", "quest_hero_bar.png"))
        return;
    m_HpBarFrame->setPosition((getContentSize().width + m_HpBarFrame->getContentSize().width) * 0.5f,
                              getContentSize().height * 0.5f);
    Character::initHpBar();
}

void Warrior::onEnter()
{
    Hero::onEnter();
    scheduleUpdate();
}

void Warrior::onExit()
{
    unscheduleUpdate();
    Hero::onExit();
}

void Warrior::update(float dt)
{
    Character::update(dt);
    heroFrame(dt);
}
