#include "System/Skill/HbdHeroSkill.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdCharacter.h"
#include "System/HbdEffect.h"
#include "VelorinEngine/VleIF.h"

#include <memory>

HeroSkill* HeroSkill::create(int skillNo, const engine::Size& size)
{
    if (skillNo <= 0)
        return nullptr;
    auto* skill = new HeroSkill();
    if (!skill->initWithRecord(velorinengine::VleIF::getInstance()->getHeroSkillInfo(skillNo))) {
        delete skill;
        return nullptr;
    }
    skill->setContentSize(size);
    skill->autorelease();
    return skill;
}

void HeroSkill::showSkillAura(Character* user, const std::function<void()>& callback)
{
    // The aura ends once: at the placement's duration, or at the end of the effect's run when
    // that comes first (the effect removes itself then) or the effect cannot be shown.
    auto fired = std::make_shared<bool>(false);
    auto finish = [fired, callback] {
        if (!*fired) {
            *fired = true;
            callback();
        }
    };
    const velorinengine::SSkillInfo* info = getSkillInfo();
    if (info->startSeNo > 0)
        BattleServices::current().playSe(static_cast<ESoundSe>(info->startSeNo));
    Effect* effect = user == nullptr
                         ? nullptr
                         : Effect::create(user, user->getContentSize(), info->startEffect,
                                          velorinengine::VleIF::getInstance()->getEffectInfo(info->startEffect.no),
                                          [finish](Effect*) { finish(); });
    if (effect == nullptr) {
        finish();
        return;
    }
    effect->start([effect, finish] {
        finish();
        effect->removeFromParent();
    });
}
