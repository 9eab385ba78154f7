/*
 * Turns the tutorial progress into a route row, then writes that row into the player state.
 * titleRouteFor only reads; applyTitleRoute makes the changes, first the finished mark, then the
 * tutorial settings, then the music. The settings are reset first and adjusted afterwards, so the
 * row's flags have the last word.
 */
#include "System/TitleRoute.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/System/TutorialProgress.h"

namespace {

constexpr int kTutorialGoldCost = 2000;
constexpr int kMenuMusic = 2;

// By the first of steps 1 to 9 not done (the tutorial's progress).
const STitleRoute kTutorialRoutes[] = {
    {EScreen::Prologue, 0, true, true, false, false, false, 0},
    {EScreen::TutorialHome, kMenuMusic, true, true, false, false, false, 0},
    {EScreen::TutorialMission, kMenuMusic, true, true, false, false, false, 0},
    {EScreen::TutorialHome, kMenuMusic, true, true, false, false, false, 5},
    {EScreen::TutorialMission, kMenuMusic, true, false, true, false, true, 5},
    {EScreen::TutorialHome, kMenuMusic, true, false, true, false, false, 10},
    {EScreen::TutorialHome, kMenuMusic, true, false, true, false, false, 10},
    {EScreen::TutorialBar, kMenuMusic, true, false, true, true, false, 10},
    {EScreen::TutorialHome, kMenuMusic, true, false, true, true, false, 10},
};
// Still applies the tutorial settings, with -1 passed to setUserExpPointCheck, since -1 is above
// kExpCheckUntouched (-2).
constexpr STitleRoute kAllStepsDone = {EScreen::Home, kMenuMusic, true, false, false, false, false, -1};
// With tutorialSettings false, only the mark and the music are touched.
constexpr STitleRoute kFinished = {EScreen::Home, kMenuMusic,         false, false, false, false,
                                   false,         kExpCheckUntouched, true};

} // namespace

STitleRoute titleRouteFor(const Playdata& playdata)
{
    const STutorialProgress progress = tutorialProgress(playdata);
    // Steps count from 1 and rows from 0: with step 5 missing, row 4 is taken, the TutorialMission
    // row that empties the stamina.
    if (!progress.finished())
        return kTutorialRoutes[progress.firstMissing - 1];
    if (playdata.isCompTutorial(10) || playdata.isCompTutorial(13))
        return kFinished;
    return kAllStepsDone;
}

STitleRoute titleRouteHome()
{
    return kAllStepsDone;
}

void applyTitleRoute(const STitleRoute& route, Playdata& playdata)
{
    if (route.finished)
        markFirstTutorialDone();
    if (route.tutorialSettings) {
        // Common start of every row with tutorial settings; the flags below override it, so they
        // must come after.
        playdata.setStaminaAutoRecovery(false);
        playdata.setIsGoldShow(false);
        playdata.setIsChargeShow(false);
        playdata.setValStamina(playdata.getValStaminaMax());
        if (route.goldCost)
            playdata.addValGold(-kTutorialGoldCost);
        if (route.goldShown)
            playdata.setIsGoldShow(true);
        if (route.chargeShown)
            playdata.setIsChargeShow(true);
        if (route.staminaZero)
            playdata.setValStamina(0);
        if (route.expCheck > kExpCheckUntouched)
            playdata.setUserExpPointCheck(route.expCheck);
    }
    if (route.music > 0)
        Sound::getInstance()->playBgm(static_cast<ESoundBgm>(route.music));
    else
        Sound::getInstance()->stopBgm();
}
