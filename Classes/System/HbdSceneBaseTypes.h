#pragma once

// The tables every screen shares: chrome kinds, scene-change targets, save types, modes and
// kinds, and the node tags used across screens and popups. Plain values, no engine.

#include <cstdint>

// Chrome of a screen.
enum ECmMenu : int32_t {
    CmMenuNone = 0,         // boot and title
    CmMenuCommonWindow = 1, // the common window only, added hidden (prologue)
    CmMenuMenu = 2,         // footer tabs, header and status windows (menu screens, results)
    CmMenuQuest = 3,        // quest cockpit (quest and town)
    CmMenuQuestNoPause = 4, // quest cockpit without the pause button (tutorial quest and town)
    CmMenuQuestNoParty = 5, // quest cockpit without the party strip
    CmMenuQuestLower = 6,   // the lower quest cockpit
};

// Where a footer tab leads.
enum ENextScene : int32_t {
    NextSceneNone = 0,
    NextSceneHome = 1,
    NextSceneBar = 2, // tavern: party and friends
    NextSceneBlacksmith = 3,
    NextSceneMission = 4, // quest selection
    NextSceneShop = 5,
    NextSceneOther = 6,
};

enum ESaveType : int32_t {
    SaveTypeNone = 0, // the screen never saves
    SaveTypeHome = 1,
    SaveTypeMission = 2,
    SaveTypeBar = 3,
    SaveTypeBlacksmith = 4,
    SaveTypeShop = 5,
    SaveTypeOther = 6,
    SaveTypeFirstQuest = 7,
    SaveTypeQuestResult = 8,
};

enum ESaveMode : int32_t {
    SaveModeNormal = 0,
    SaveModePrologue = 1,
    SaveModeTutorial = 2,
};

// Which base sequence the scene base runs.
enum ESaveKind : int32_t {
    SaveKindNone = 0,
    SaveKindForeground = 1, // the time check after a return from the background
    SaveKindRequested = 2,
    SaveKindHome = 3,
    SaveKindMission = 4,
    SaveKindEdit = 5, // the tavern's deck save
    SaveKindCustom = 6,
    SaveKindShop = 7,
    SaveKindEtc = 8,
    SaveKindGameBasic = 9,
    SaveKindGameResult = 10,
    SaveKindPrologue = 11,
    SaveKindTutoHome = 12,
    SaveKindTutoMission = 13,
    SaveKindTutoEdit = 14,
    SaveKindTutoCustom = 15,
    SaveKindTutoShop = 16,
    SaveKindTutoEtc = 17,
    SaveKindTutoGameBasic = 18,
    SaveKindTutoGameResult = 19,
    SaveKindFinished = 20,
};

// Node tags shared across screens; each screen and popup keeps its own block of 100000.
enum ENodeTag : int32_t {
    NodeTagScoreFrame = 11,
    NodeTagPartyStrip = 12,
    NodeTagCommonWindow = 13, // "commn_window_01"
    NodeTagGaugeGlow = 15,
    NodeTagGaugeFrame = 16,
    NodeTagGaugeBar = 17,
    NodeTagSpAtkGuide = 19,
    NodeTagPauseButton = 46,
    NodeTagTabHome = 47, // also the tab menu
    NodeTagTabMission = 48,
    NodeTagTabBar = 49,
    NodeTagTabBlacksmith = 50,
    NodeTagTabShop = 51,
    NodeTagTabOther = 52,
    NodeTagTodayGoldWindow = 53,
    NodeTagUserStatusWindow = 55,
    NodeTagPartyWindow = 62,
    NodeTagRetireButton = 72,
    NodeTagPauseBackButton = 73,
    NodeTagDeckPageView = 74,
    NodeTagDeckCaption = 75,
    NodeTagDeckLabel = 76,
    NodeTagDeckArrowLeft = 77,
    NodeTagDeckArrowRight = 78,
    NodeTagConnecting = 79,        // network-wait layer on the overlay layer
    NodeTagBuyDetail = 400020,     // the purchase detail window
    NodeTagBuyYesNo = 400023,      // the purchase's yes/no layer
    NodeTagGemShop = 1100001,      // the gem shop popup on the overlay layer
    NodeTagWindowText = 1200003,   // the text of a story or tutorial talk window
    NodeTagConfirmPopup = 1500001, // a purchase or exchange confirmation popup
    NodeTagYesNoWindow = 2800001,
    NodeTagTalkDialog = 2800007,
    NodeTagDialog = 2800008,
    NodeTagDialogWindow = 2800009,
    NodeTagDialogFace = 2800010,
    NodeTagDialogNextIcon = 2800011,
    NodeTagDialogText = 2800012,
    NodeTagDialogButton = 2800013,
    NodeTagTutorialHelp = 3000002,
    NodeTagTutorialTalk = 3000016,
};
