/*
 * Makes an enemy's skill from its master record, or null for a number below 1 or a record the base
 * class refuses; its aura ends immediately.
 */
#include "System/Skill/HbdEnemySkill.h"

#include "VelorinEngine/VleIF.h"

EnemySkill* EnemySkill::create(int skillNo, const engine::Size& size)
{
    if (skillNo <= 0)
        return nullptr;
    auto* skill = new EnemySkill();
    if (!skill->initWithRecord(velorinengine::VleIF::getInstance()->getEnemySkillInfo(skillNo))) {
        delete skill;
        return nullptr;
    }
    skill->setContentSize(size);
    skill->autorelease();
    return skill;
}

void EnemySkill::showSkillAura(Character*, const std::function<void()>& callback)
{
    callback();
}
