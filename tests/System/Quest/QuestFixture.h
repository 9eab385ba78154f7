#pragma once

// Shared set-up of the quest-run tests: the built content, a fresh player state and run, and
// the default battle host (the player state), as the quest scene has them.

#include "../Battle/ContentFixture.h"
#include "System/HbdQuestManager.h"

namespace questtest {

class QuestTest : public battletest::ContentTest {
protected:
    QuestTest() : ContentTest(true) {}

    void TearDown() override
    {
        QuestManager::deleteInstance();
        ContentTest::TearDown();
    }
};

} // namespace questtest
