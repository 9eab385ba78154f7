#pragma once

// The debug tools on a menu screen of a player loaded from the local game server, with the
// overlay attached as a development build does when asked; every tap goes through touch dispatch.

#include "Layer/PopupFixture.h"

#include "Debug/DebugOverlay.h"
#include "Debug/HbdLayerDebugTop.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/MenuItemLabel.h"

#include <fstream>
#include <string>

class DebugFixture : public PopupFixture {
protected:
    // A player who has finished the tutorial: own hero, rental heroes, cleared quests.
    gameserver::GameServer::Options serverOptions() override
    {
        gameserver::GameServer::Options options = PopupFixture::serverOptions();
        options.finishedTutorial = true;
        return options;
    }
    void SetUp() override
    {
        PopupFixture::SetUp();
        std::ofstream(m_Root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(15))) << "ogg";
        engine::FileUtils::shared().noteFilesChanged(); // as an installed package does
        velorin::LayerDebugTop::resetSavedMenuPosition();
        velorin::DebugOverlay::attach();
        m_Driver.step();
        ASSERT_NE(debugTop(), nullptr);
    }
    void TearDown() override
    {
        velorin::DebugOverlay::detach();
        PopupFixture::TearDown();
    }

    velorin::LayerDebugTop* debugTop() const { return velorin::DebugOverlay::current(); }

    bool tapDebugButton()
    {
        engine::Node* menu = debugTop()->getDebugButton();
        return m_Driver.tapNode(menu != nullptr && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr,
                                "the DEBUG button");
    }
    engine::Node* menu() const
    {
        engine::Node* open = debugTop()->getOverlay();
        return open != nullptr ? open->getChildByTag(velorin::LayerDebugTop::kMenuTag) : nullptr;
    }
    engine::MenuItemLabel* entry(int i) const
    {
        return menu() != nullptr ? dynamic_cast<engine::MenuItemLabel*>(
                                       menu()->getChildByTag(velorin::LayerDebugTop::kFirstItemTag + i))
                                 : nullptr;
    }
    bool tapEntry(int i) { return m_Driver.tapNode(entry(i), "debug menu entry " + std::to_string(i)); }
    std::string entryText(int i) const
    {
        auto* item = entry(i);
        auto* label = item != nullptr ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
        return label != nullptr ? label->getString() : std::string();
    }
};
