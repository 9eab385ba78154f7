#pragma once

// The one content set-up of the battle and quest tests: a fresh state, the built content's
// archives and search paths (sprite sheets, effects, particles, master data) and, for tests
// that show texts, the English text tables; all of it let go at the end. A test that plays
// on a field has it made by runField.

#include "../../VelorinEngine/VleFixtures.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace battletest {

class ContentTest : public ::testing::Test {
protected:
    explicit ContentTest(bool texts = false) : m_Texts(texts) {}

    void SetUp() override
    {
        testing_support::Harness::resetAll();
        ASSERT_TRUE(std::filesystem::exists(vletest::packageRoot() + "Setting/setting.vle"))
            << "the content build has not run";
        vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
        if (m_Texts) {
            Localization::setLanguage(Localization::Language::English);
            Localization::setCipher(velorinengine::VleManager::getArchivePassword(), "vle");
            Localization::deleteInstance();
        }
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
    // A running scene holding a bare field layer of the screen's size (the scene owns it).
    static engine::Layer* runField(engine::Scene*& scene)
    {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Layer* field = engine::Layer::create();
        field->setContentSize(engine::Size(640, 1136));
        scene->addChild(field);
        return field;
    }

private:
    bool m_Texts;
};

} // namespace battletest
