/*
 * Creates a skill from its master record, returning null for a number below 1 or a failed
 * initialisation.
 */
#include "System/Skill/HbdSpAttack.h"

#include "VelorinEngine/VleIF.h"

SpAttack* SpAttack::create(int spAttackNo, const engine::Size& size)
{
    if (spAttackNo <= 0)
        return nullptr;
    auto* skill = new SpAttack();
    const velorinengine::SSpAtkInfo* info = velorinengine::VleIF::getInstance()->getSpAtkInfo(spAttackNo);
    if (!skill->initWithRecord(info)) {
        delete skill;
        return nullptr;
    }
    skill->m_SpAtkInfo = info;
    skill->setContentSize(size);
    skill->autorelease();
    return skill;
}

void SpAttack::showSkillAura(Character*, const std::function<void()>& callback)
{
    // Runs before this method returns; an empty function would throw here.
    callback();
}
