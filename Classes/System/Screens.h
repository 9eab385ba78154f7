#pragma once

// The game's screens by name, for the routes that pick one without making it (the title's route,
// the save sequences); the scene factory makes them.

enum class EScreen {
    Boot,
    Title,
    Home,
    Mission,
    Bar,
    Blacksmith,
    Shop,
    Other,
    GameResult,
    GameBasic,
    GameRetireResult,
    Prologue,
    TutorialHome,
    TutorialMission,
    TutorialBar,
    TutorialBasic,
    TutorialBlacksmith,
    TutorialResult,
    TutorialTown,
};
