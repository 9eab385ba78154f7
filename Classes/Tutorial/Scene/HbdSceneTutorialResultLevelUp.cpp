// The tutorial result's second sequence: the heroes' experience in the shared level-up window,
// explained at the first result, and written into the player state at its "next".

#include "Tutorial/Scene/HbdSceneTutorialResult.h"

#include "System/HbdPlaydata.h"
#include "System/WindowLabels.h"

namespace velorin {

namespace {

constexpr int kTalkZ = 6000;
// Compared with > after the increment, so step 1 lasts 31 updates: the window is made in the
// first, and the step changes when the count reaches 31.
constexpr int kWindowFrames = 30;

} // namespace

void SceneTutorialResult::seqLevelUp()
{
    // Growth alternates between step 5, which calls grow each frame, and steps 6 and 7, which show
    // an effect and wait for its end. A touch jumps to 8, where settle decides between one more
    // effect and the settled view in 9. Step 9 then waits for the window's next button.
    switch (m_SeqStep) {
    case 0:
        m_GrowthShow.prepare();
        setStep(1);
        break;
    case 1:
        if (m_SeqFrame++ == 0)
            showLevelupWindow();
        if (m_SeqFrame > kWindowFrames)
            setStep(firstResult() ? 2 : 5);
        break;
    case 2:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_2_msg1_1", 3, true, kTalkZ);
        break;
    case 3:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_2_msg1_2", 4, false, kTalkZ);
        break;
    case 4:
        talk("comment_tutorial_result_2_msg1_3", -1, false, kTalkZ);
        setStep(5);
        break;
    case 5:
        if (m_SeqFrame++ == 0 && !m_GrowthShow.finished())
            ResultWindows::addTouchSkip(this, [this] {
                m_GrowthShow.removeEffects();
                setStep(8);
            });
        if (m_GrowthShow.grow())
            setStep(6);
        break;
    case 6:
        // Step 7 is set before the effect starts because finishEffectCb accepts the end only in
        // that step.
        setStep(7);
        if (!m_GrowthShow.showEffect([this] { finishEffectCb(); }))
            setStep(9);
        break;
    case 8:
        if (m_SeqFrame++ == 0)
            setStep(m_GrowthShow.settle() ? 6 : 9);
        break;
    case 9:
        if (m_SeqFrame++ == 0)
            m_GrowthShow.showSettled();
        break;
    case 10:
        applyExperience();
        setSequence(SeqMaterial);
        break;
    default: break; // 7: the effect's end moves on
    }
}

void SceneTutorialResult::showLevelupWindow()
{
    m_GrowthShow.showWindow(
        this, WindowLabels::localized("title_hero_status"), false,
        [this] {
            ResultWindows::disableNextButton(getChildByTag(TagLevelUpWindow));
            playSe(SoundSeDecide);
            setStep(10);
        });
}

void SceneTutorialResult::finishEffectCb()
{
    if (m_Sequence != SeqLevelUp || m_SeqStep != 7)
        return;
    if (m_GrowthShow.skipped()) {
        setStep(9);
        return;
    }
    m_GrowthShow.refreshStatus();
    // Goes back to growing. The count is still 0 from setStep(7), so step 5 does its first-frame
    // work again and renews the touch skip if growth is unfinished.
    m_SeqStep = 5;
}

void SceneTutorialResult::applyExperience()
{
    // The flag keeps the gains from being added twice. Empty party slots and heroes without a gain
    // are passed over.
    if (m_ExperienceApplied)
        return;
    m_ExperienceApplied = true;
    Playdata* pd = Playdata::getInstance();
    for (int slot = 0; slot < ResultGrowth::kSlots; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        if (owned != nullptr && m_GrowthShow.gain(slot) > 0)
            pd->addDataHeroExp(owned->trnHeroId, m_GrowthShow.gain(slot));
    }
}

} // namespace velorin
