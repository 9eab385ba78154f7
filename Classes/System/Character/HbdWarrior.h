#pragma once

#include "System/Character/HbdHero.h"

// The concrete hero: four fight in a quest; menus and dialogs show others as animated portraits.
class Warrior : public Hero {
public:
    static Warrior* create(const velorinengine::SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow);
    static Warrior* create(const velorinengine::SHeroInfo& info, ECharDirection direction);
    virtual bool init(const velorinengine::SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow);
    void initHpBar() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    Warrior() = default;
};
