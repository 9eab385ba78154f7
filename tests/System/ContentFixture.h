#pragma once

// Screens' building blocks on the sample content: the built packages on the search paths, the
// English text tables, a fresh player state with its save kept in memory and a pinned server
// time, and a running scene to put nodes on.

#include "../VelorinEngine/VleFixtures.h"
#include "support/Harness.h"

#include "System/HbdPlaydata.h"
#include "System/Network/NetTimeSource.h"
#include "Utility/kputil/Localization.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <vector>

class ContentTest : public testing_support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(vletest::packageRoot() + "Setting/setting.vle"))
            << "the content build has not run";
        vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
        Localization::setLanguage(Localization::Language::English);
        Localization::setCipher(velorinengine::VleManager::getArchivePassword(), "vle");
        Localization::deleteInstance();
        Playdata::deleteInstance();
        Playdata::setSaveStorage([](const char*, size_t) { return true; }, [](std::vector<char>&) { return false; });
        setNetTimeSource([this] { return now; });
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        testing_support::Harness::tick();
    }
    void TearDown() override
    {
        Playdata::deleteInstance();
        Playdata::setSaveStorage({}, {});
        setNetTimeSource({});
        velorinengine::VleIF::deleteInstance();
        Localization::deleteInstance();
        Localization::setLanguage(Localization::Language::FromEnvironment);
        Localization::setCipher("", "");
        EngineTest::TearDown();
    }
    static std::string text(const char* key) { return Localization::getInstance()->getString(key); }

    engine::Scene* scene = nullptr;
    int64_t now = 1700000000;
};
