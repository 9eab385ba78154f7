#pragma once

// The tutorial's battle runner. For now only its life cycle: the application object destroys it
// at teardown; the scripted battles join it with the tutorial screens.

class TutorialManager {
public:
    static TutorialManager* getInstance();
    // Destroys the runner when there is one; the next getInstance builds a new one.
    static void deleteInstance();
    static bool hasInstance();

private:
    TutorialManager() = default;
};
