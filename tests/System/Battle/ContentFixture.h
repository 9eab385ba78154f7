#pragma once

// The one content set-up of the battle and quest tests: a fresh state, the built content's
// archives and search paths (sprite sheets, effects, particles, master data) and, for tests
// that show texts, the English text tables; all of it let go at the end.

#include "../../VelorinEngine/VleFixtures.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace battletest {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::Harness::resetAll();
        ASSERT_TRUE(std::filesystem::exists(vletest::packageRoot() + "Setting/setting.vle"))
            << "the content build has not run";
        vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    }
    void TearDown() override
    {
        testing_support::Harness::resetAll();
        velorinengine::VleIF::deleteInstance();
        if (m_Texts) {
            Localization::deleteInstance();
            Localization::setLanguage(Localization::Language::FromEnvironment);
            Localization::setCipher("", "");
        }
        engine::AutoreleasePool::shared().drain();
    }
    void useEnglishTexts()
    {
        m_Texts = true;
        Localization::setLanguage(Localization::Language::English);
        Localization::setCipher(velorinengine::VleManager::getArchivePassword(), "vle");
        Localization::deleteInstance();
    }

private:
    bool m_Texts = false;
};

} // namespace battletest
