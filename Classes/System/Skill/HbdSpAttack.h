#pragma once

#include "System/Skill/HbdSkill.h"

// The party's special attack. It shows no start aura, so its aura is over at once.
class SpAttack : public Skill {
public:
    static SpAttack* create(int spAttackNo, const engine::Size& size);
    void showSkillAura(Character* user, const std::function<void()>& callback) override;
    const velorinengine::SSpAtkInfo* getSpAtkInfo() const { return m_SpAtkInfo; }

private:
    SpAttack() = default;
    const velorinengine::SSpAtkInfo* m_SpAtkInfo = nullptr;
};
