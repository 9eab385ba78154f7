// Tutorial home, visits 2 to 4: the gold present before the stamina lesson, the walk into the
// room that leads to the blacksmith, and the gem present that leads to the tavern.

#include "Tutorial/Scene/HbdSceneTutorialHome.h"

#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"

#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

namespace velorin {

namespace {

// Steps 8 and 9 are left out for the timed talk and the gold dialog, and 20 and 21 for the exit;
// the switch below handles them.
constexpr STutorialTalk kSecondTalks[] = {
    {1, "comment_tutorial_home_2_1_msg1_1", 2},  {2, "comment_tutorial_home_2_1_msg1_2", 3},
    {3, "comment_tutorial_home_2_1_msg2", 4},    {4, "comment_tutorial_home_2_2_msg1_1", 5},
    {5, "comment_tutorial_home_2_2_msg1_2", 6},  {6, "comment_tutorial_home_2_2_msg2", 7},
    {7, "comment_tutorial_home_2_3_msg1_1", 8},  {10, "comment_tutorial_home_2_4_msg1", 11},
    {11, "comment_tutorial_home_2_4_msg2", 12},  {12, "comment_tutorial_home_2_4_msg3", 13},
    {13, "comment_tutorial_home_2_4_msg4", 14},  {14, "comment_tutorial_home_2_4_msg5", 15},
    {15, "comment_tutorial_home_2_4_msg6", 16},  {16, "comment_tutorial_home_2_4_msg7", 17},
    {17, "comment_tutorial_home_2_4_msg8", 18},  {18, "comment_tutorial_home_2_4_msg9", 19},
    {19, "comment_tutorial_home_2_4_msg10", 20},
};

// Starts at 4 because steps 0 to 3 are the walk into the room, and ends by leading to 15, the exit
// tab.
constexpr STutorialTalk kFourthTalks[] = {
    {4, "comment_tutorial_home_3_1_msg2", 5},   {5, "comment_tutorial_home_3_1_msg3", 6},
    {6, "comment_tutorial_home_3_1_msg4", 7},   {7, "comment_tutorial_home_3_2_msg1", 8},
    {8, "comment_tutorial_home_3_2_msg2", 9},   {9, "comment_tutorial_home_3_2_msg3", 10},
    {10, "comment_tutorial_home_3_3_msg1", 11}, {11, "comment_tutorial_home_3_3_msg2", 12},
    {12, "comment_tutorial_home_3_3_msg3", 13}, {13, "comment_tutorial_home_3_4_msg1", 14},
    {14, "comment_tutorial_home_3_4_msg2", 15},
};

// Step 5 is missing because the gem dialog takes its place; row 4 leads to it and the dialog is
// given 6 as its next step.
constexpr STutorialTalk kFifthTalks[] = {
    {1, "comment_tutorial_home_7_1_msg1", 2}, {2, "comment_tutorial_home_7_1_msg2", 3},
    {3, "comment_tutorial_home_7_1_msg3", 4}, {4, "comment_tutorial_home_7_2_msg1", 5},
    {6, "comment_tutorial_home_7_3_msg1", 7},
};

constexpr int kPresentGold = 2000;
constexpr unsigned kPresentGems = 1000;
constexpr int kMissionTab = 1;
constexpr int kBarTab = 2;
constexpr int kBlacksmithTab = 3;
// Distance added on each pass, not per second, so the walking speed depends on how often the
// sequence is called.
constexpr float kWalk = 4.0f;

} // namespace

// ---- Visit 2: the gold present ----

void SceneTutorialHome::seqTutorialSecond()
{
    // Comes before the talk lookup, which returns early, so the map is updated during talks too.
    updateMap(true);
    if (const STutorialTalk* row = tutorialTalkAt(kSecondTalks, m_SeqStep)) {
        talkStep(row->key, row->next);
        return;
    }
    switch (m_SeqStep) {
    case 0: {
        const std::string corridor = "map_home_corridor.tmx";
        addCorridor({corridor, corridor, corridor, corridor});
        makeHero(engine::Vec2(320, 310));
        // Puts the guide to the left of the hero on the same height, leaving 10 between them: a
        // guide 100 wide is placed at x 210.
        if (Navigator* navigator = makeGuide(CharDirUp))
            navigator->setPosition(320 - navigator->getContentSize().width - 10, 310);
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    }
    case 8:
        if (m_SeqFrame == 0)
            showWaitingTalk("comment_tutorial_home_2_3_msg1_2");
        // Moves on by counting passes, not by a callback: the count goes above 20 on the 21st
        // pass, and step 9 then opens the dialog.
        if (++m_SeqFrame > 20) {
            m_SeqStep = 9;
            m_SeqFrame = 0;
        }
        break;
    case 9:
        if (m_SeqFrame != 0)
            break;
        // Set before the dialog and the gold, so that a later pass in this step cannot add the
        // 2000 again. The gold is added as the dialog is opened; the callback handed to the dialog
        // only turns the gold display on.
        m_SeqFrame = 1;
        showPresentDialog("comment_tutorial_home_2_3_msg2", 10, SoundSeComplete,
                          [] { Playdata::getInstance()->setIsGoldShow(true); });
        Playdata::getInstance()->addValGold(kPresentGold);
        break;
    case 20:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        enableExitTab(kMissionTab, 50);
        break;
    case 21:
        // Step 4 is marked and saved on the first pass; the scene changes on a later one, when
        // getIsPossibleSceneNext allows it.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            Playdata::getInstance()->compTutorial(4);
            doSave();
            break;
        }
        if (getIsPossibleSceneNext())
            changeTo(EScreen::TutorialMission);
        break;
    default: break;
    }
}

// ---- Visit 3: into the room, then the blacksmith ----

void SceneTutorialHome::seqTutorialFourth()
{
    if (const STutorialTalk* row = tutorialTalkAt(kFourthTalks, m_SeqStep)) {
        talkStep(row->key, row->next);
        return;
    }
    Warrior* walker = hero();
    Navigator* navigator = guide();
    switch (m_SeqStep) {
    case 0:
        Playdata::getInstance()->setStaminaAutoRecovery(true);
        buildRoom(engine::Vec2(200, -1136), engine::Vec2(200, 510), CharDirUp);
        showWaitingTalk("comment_tutorial_home_3_1_msg1");
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 1:
    case 2: {
        // Without a hero there is nothing to walk, so the script goes straight to the first talk
        // instead of waiting for a position that never comes.
        if (walker == nullptr) {
            m_SeqStep = 4;
            break;
        }
        walker->setPositionY(walker->getPositionY() + kWalk);
        const float height = walker->getContentSize().height;
        // The walk has two stages. From y -1136 at 4 a pass, 284 passes reach 0 and the 285th
        // passes it, which starts stage 2. That ends when the hero is less than its own height
        // below 510: with a height of 100, once y is above 410.
        if (m_SeqStep == 1 && walker->getPositionY() > 0)
            m_SeqStep = 2;
        else if (m_SeqStep == 2 && walker->getPositionY() > 510 - height)
            m_SeqStep = 3;
        break;
    }
    case 3: {
        // Hero and guide move in the same pass here, the hero finishing its way while the guide
        // makes room above.
        if (walker != nullptr && walker->getPositionY() < 510)
            walker->setPositionY(walker->getPositionY() + kWalk);
        // The guide decides when the step ends. From y 510 it takes 23 moves to reach 602, and the
        // next pass turns it to face down and starts the talks. With no guide the talks start at
        // once.
        if (navigator != nullptr && navigator->getPositionY() <= 600) {
            navigator->setPositionY(navigator->getPositionY() + kWalk);
            break;
        }
        if (navigator != nullptr)
            navigator->setCharDirection(CharDirDown);
        m_SeqStep = 4;
        m_SeqFrame = 0;
        break;
    }
    case 15:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        enableExitTab(kBlacksmithTab, 50);
        break;
    // Leaves directly: this visit marks no tutorial step as done, so there is no save to wait for.
    case 16: changeTo(EScreen::TutorialBlacksmith); break;
    default: break;
    }
}

// ---- Visit 4: the gem present, then the tavern ----

void SceneTutorialHome::seqTutorialFifth()
{
    if (const STutorialTalk* row = tutorialTalkAt(kFifthTalks, m_SeqStep)) {
        // Step 3 is a talk row, so the switch never sees it; the gems have to be set here, before
        // talkStep. They stay undisplayed until step 5 calls setIsChargeShow.
        if (m_SeqStep == 3 && m_SeqFrame == 0)
            Playdata::getInstance()->setValCharge(kPresentGems);
        talkStep(row->key, row->next);
        return;
    }
    switch (m_SeqStep) {
    case 0:
        buildRoom(engine::Vec2(200, 510), engine::Vec2(200, 600), CharDirDown);
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 5:
        if (m_SeqFrame != 0)
            break;
        // Keeps later passes from opening the dialog again while the player has yet to answer it.
        m_SeqFrame = 1;
        showPresentDialog("comment_tutorial_home_7_2_msg2", 6, SoundSeMaterialDone, {});
        Playdata::getInstance()->setIsChargeShow(true);
        break;
    case 7:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        showClosingTalk("comment_tutorial_home_7_3_msg2", 8);
        break;
    case 8:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        enableExitTab(kBarTab, 50);
        break;
    case 9:
        // Saves first and leaves on a later pass. Step 7 is also what makes phaseByStage give 5
        // instead of 4, so it is marked before the scene changes.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            Playdata::getInstance()->compTutorial(7);
            doSave();
            break;
        }
        if (getIsPossibleSceneNext())
            changeTo(EScreen::TutorialBar);
        break;
    default: break;
    }
}

} // namespace velorin
