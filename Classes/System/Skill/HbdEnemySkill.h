#pragma once

#include "System/Skill/HbdSkill.h"

// The skill every enemy owns. It shows no start aura, so its aura is over at once.
class EnemySkill : public Skill {
public:
    static EnemySkill* create(int skillNo, const engine::Size& size);
    void showSkillAura(Character* user, const std::function<void()>& callback) override;

private:
    EnemySkill() = default;
};
