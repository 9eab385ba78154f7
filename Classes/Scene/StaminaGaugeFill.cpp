/*
 * Moves the stamina gauge toward full by one step per call, either together with the held stamina
 * or as a shown value alone. The caller repeats one of the two fills each frame until it returns
 * true and must then stop, as a further call on a full gauge plays the effect and sound again.
 */
#include "Scene/StaminaGaugeFill.h"

#include "Scene/HbdSceneBase.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"

#include "engine/ProgressTimer.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kRestampStamina = 999; // the setter caps it at the maximum

void showFull(SceneBase& screen)
{
    screen.addStaminaFullEffect();
    playSe(SoundSeGaugeFull);
}

// 30 of 120 sets 25 percent; a value above the maximum is held at 100, and a maximum of 0 is not
// divided by.
void showShare(SceneBase& screen, float value, int max)
{
    engine::ProgressTimer* bar = screen.getStaminaBar();
    if (bar != nullptr && max > 0)
        bar->setPercentage(std::min(value / static_cast<float>(max), 1.0f) * 100.0f);
}

} // namespace

bool StaminaGaugeFill::fillStamina(SceneBase& screen, bool restampWhenFull)
{
    Playdata* pd = Playdata::getInstance();
    const int max = pd->getValStaminaMax();
    const int stamina = pd->getValStamina();
    if (stamina < max) {
        pd->setValStamina(ResultRules::staminaFillStep(stamina, max));
        showShare(screen, static_cast<float>(pd->getValStamina()), max);
        // False even when this step reached the maximum; the effect comes with the next call.
        return false;
    }
    if (engine::ProgressTimer* bar = screen.getStaminaBar())
        bar->setPercentage(100.0f);
    if (restampWhenFull)
        pd->setValStamina(kRestampStamina);
    showFull(screen);
    return true;
}

bool StaminaGaugeFill::fillShown(SceneBase& screen, int& shown, Pace pace)
{
    const int max = Playdata::getInstance()->getValStaminaMax();
    if (shown < max) {
        shown = pace == Pace::OnePoint ? shown + 1 : ResultRules::staminaFillStep(shown, max);
        showShare(screen, static_cast<float>(shown), max);
        return false;
    }
    if (engine::ProgressTimer* bar = screen.getStaminaBar())
        bar->setPercentage(100.0f);
    showFull(screen);
    return true;
}

} // namespace velorin
