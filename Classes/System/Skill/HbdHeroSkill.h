#pragma once

#include "System/Skill/HbdSkill.h"

// The skill every battle hero owns; it shows its start aura over the hero.
class HeroSkill : public Skill {
public:
    static HeroSkill* create(int skillNo, const engine::Size& size);
    void showSkillAura(Character* user, const std::function<void()>& callback) override;
    void finishNormalAttak() {}

private:
    HeroSkill() = default;
};
