#pragma once

// Shared set-up of the quest-run tests: the built content, a fresh player state and run, and
// the default battle host (the player state), as the quest scene has them.

#include "../../VelorinEngine/VleFixtures.h"
#include "System/HbdQuestManager.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace questtest {

class QuestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::Harness::resetAll();
        ASSERT_TRUE(std::filesystem::exists(vletest::packageRoot() + "Setting/setting.vle"))
            << "the content build has not run";
        vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
        Localization::setLanguage(Localization::Language::English);
        Localization::setCipher(velorinengine::VleManager::getArchivePassword(), "vle");
        Localization::deleteInstance();
    }
    void TearDown() override
    {
        QuestManager::deleteInstance();
        testing_support::Harness::resetAll();
        velorinengine::VleIF::deleteInstance();
        Localization::deleteInstance();
        Localization::setLanguage(Localization::Language::FromEnvironment);
        Localization::setCipher("", "");
        engine::AutoreleasePool::shared().drain();
    }
};

} // namespace questtest
