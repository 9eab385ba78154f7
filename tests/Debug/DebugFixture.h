#pragma once

// The debug tools on a menu screen of a player loaded from the local game server, with the
// overlay attached as a development build does when asked; every tap goes through touch dispatch.

#include "Scene/ScreenFixture.h"

#include "Debug/DebugOverlay.h"
#include "Debug/HbdLayerDebugTop.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItemLabel.h"

#include <fstream>
#include <string>

class DebugFixture : public ScreenFixture {
protected:
    // A player who has finished the tutorial: own hero, rental heroes, cleared quests.
    gameserver::GameServer::Options serverOptions() override
    {
        gameserver::GameServer::Options options = ScreenFixture::serverOptions();
        options.finishedTutorial = true;
        return options;
    }
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAndLoad();
        for (int se : {7, 15})
            std::ofstream(m_root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(se))) << "ogg";
        velorin::LayerDebugTop::resetSavedMenuPosition();
        m_screen = startScreen(velorin::SaveTypeHome, 0);
        ASSERT_NE(m_screen, nullptr);
        velorin::DebugOverlay::attach();
        m_driver.step();
        ASSERT_NE(overlay(), nullptr);
    }
    void TearDown() override
    {
        velorin::DebugOverlay::detach();
        ScreenFixture::TearDown();
    }

    velorin::LayerDebugTop* overlay() const { return velorin::DebugOverlay::current(); }

    bool tapDebugButton()
    {
        engine::Node* menu = overlay()->getDebugButton();
        return m_driver.tapNode(menu != nullptr && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr,
                                "the DEBUG button");
    }
    engine::Node* menu() const
    {
        engine::Node* open = overlay()->getOverlay();
        return open != nullptr ? open->getChildByTag(velorin::LayerDebugTop::kMenuTag) : nullptr;
    }
    engine::MenuItemLabel* entry(int i) const
    {
        return menu() != nullptr ? dynamic_cast<engine::MenuItemLabel*>(
                                       menu()->getChildByTag(velorin::LayerDebugTop::kFirstItemTag + i))
                                 : nullptr;
    }
    bool tapEntry(int i) { return m_driver.tapNode(entry(i), "debug menu entry " + std::to_string(i)); }
    std::string entryText(int i) const
    {
        auto* item = entry(i);
        auto* label = item != nullptr ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
        return label != nullptr ? label->getString() : std::string();
    }
    // How often the sound effect has played so far.
    static int plays(int se)
    {
        const std::string name = Sound::getSeFileName(static_cast<ESoundSe>(se));
        int count = 0;
        for (const auto& play : engine::AudioEngine::shared().effectPlays())
            count += play.path == name ? 1 : 0;
        return count;
    }

    TestScreen* m_screen = nullptr;
};
