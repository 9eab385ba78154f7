// Where the title sends a player by the tutorial steps done, and what it sets on the way.

#include "System/TitleRoute.h"

#include "System/HbdPlaydata.h"
#include "Tutorial/System/TutorialProgress.h"
#include "support/FreshState.h"

#include "engine/UserDefault.h"

#include <vector>

namespace {

class TitleRouteTest : public testing_support::FreshStateTest {};

// The lowest missing step decides, not the highest one done: {2, 3, 4} leads to the prologue just
// like an empty list. Step 13 finishes the tutorial even when it stands alone.
TEST_F(TitleRouteTest, TheFirstMissingStepPicksTheScreenAndItsSettings)
{
    const struct Case {
        std::vector<int> done;
        EScreen screen;
        int goldAfter; // from 5000
        bool goldShown;
        bool chargeShown;
        // Read only in rows with recovery off, where false means stamina filled to its maximum.
        bool staminaZero;
        int expCheck;
        // Doubles as the mark of an unfinished tutorial: the stamina and device checks below
        // branch on it too.
        bool recoveryOff;
    } cases[] = {
        {{}, EScreen::Prologue, 3000, false, false, false, 0, true},
        {{1}, EScreen::TutorialHome, 3000, false, false, false, 0, true},
        {{1, 2}, EScreen::TutorialMission, 3000, false, false, false, 0, true},
        {{1, 2, 3}, EScreen::TutorialHome, 3000, false, false, false, 5, true},
        {{1, 2, 3, 4}, EScreen::TutorialMission, 5000, true, false, true, 5, true},
        {{1, 2, 3, 4, 5}, EScreen::TutorialHome, 5000, true, false, false, 10, true},
        {{1, 2, 3, 4, 5, 6}, EScreen::TutorialHome, 5000, true, false, false, 10, true},
        {{1, 2, 3, 4, 5, 6, 7}, EScreen::TutorialBar, 5000, true, true, false, 10, true},
        {{1, 2, 3, 4, 5, 6, 7, 8}, EScreen::TutorialHome, 5000, true, true, false, 10, true},
        // 1 to 9 without 10 or 13: home, but with gold and gems hidden and recovery off.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, EScreen::Home, 5000, false, false, false, -1, true},
        // Finished: home, the player state as the server left it.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, EScreen::Home, 5000, true, true, false, 77, false},
        {{13}, EScreen::Home, 5000, true, true, false, 77, false},
        {{2, 3, 4}, EScreen::Prologue, 3000, false, false, false, 0, true},
    };
    for (const Case& c : cases) {
        // Steps and gold are added to what is there, so without a reset each row would inherit
        // those of the row before.
        testing_support::resetEverything();
        engine::UserDefault::shared().reset();
        Playdata* pd = Playdata::getInstance();
        for (int step : c.done)
            pd->compTutorial(step);
        pd->addValGold(5000);
        // A stamina of 1 and an experience check of 77 are values no route sets, so finding them
        // afterwards proves that a finished player was left alone.
        pd->setValStamina(1);
        pd->setUserExpPointCheck(77);
        pd->setIsGoldShow(true);
        pd->setIsChargeShow(true);
        // The route is worked out from the player data first and written back by a separate call,
        // so choosing a screen and changing the player stay two steps.
        const STitleRoute route = titleRouteFor(*pd);
        applyTitleRoute(route, *pd);
        SCOPED_TRACE(testing::PrintToString(c.done));
        EXPECT_EQ(route.screen, c.screen);
        EXPECT_EQ(pd->getValGold(), static_cast<unsigned>(c.goldAfter));
        EXPECT_EQ(pd->getIsGoldShow(), c.goldShown);
        EXPECT_EQ(pd->getIsChargeShow(), c.chargeShown);
        EXPECT_EQ(pd->getUserExpPointCheck(), c.expCheck);
        // Automatic recovery stays off until the tutorial is finished, even in the row that
        // already leads home after step 9.
        EXPECT_EQ(pd->getStaminaAutoRecovery(), !c.recoveryOff);
        if (c.recoveryOff)
            EXPECT_EQ(pd->getValStamina(), c.staminaZero ? 0 : pd->getValStaminaMax());
        else
            EXPECT_EQ(pd->getValStamina(), 1);
        // Only a finished tutorial (step 10 or 13) sets the device's mark.
        EXPECT_EQ(isFirstTutorialDone(), !c.recoveryOff);
    }
}

} // namespace
