#pragma once

// The developer overlay: a blinking red "DEBUG" button in the top-right corner that opens a
// scrollable menu of fifteen entries (restart at the boot scene, reset the player state, the
// cheat layers, the debug flags, the web-view test scene and the request tester). The flags it
// sets live in the player state's memory only. No screen of the game creates it; a development
// build attaches it on request (DebugOverlay), a release build has none of it.

#include "Debug/DebugWidgets.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"

#include <string>

namespace engine {
class Event;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Menu;
class Ref;
class Touch;
} // namespace engine

namespace velorin {

class LayerDebugTop : public engine::Layer, public debugtools::LoggingEditBoxDelegate {
public:
    static constexpr int kMenuTag = 3200001;
    static constexpr int kEntryCount = 15;
    static constexpr int kFirstItemTag = 100;
    static constexpr int kFirstEntryZ = 10000;
    static constexpr float kMenuHeight = 1440.0f;
    static constexpr int kSubLayerZ = 1000;

    // The entries by number, as the menu lists them.
    enum EEntry {
        EntryRestart = 0,
        EntryClearData = 1,
        EntryQuestMenu = 2,
        EntryItemMenu = 3,
        EntryHeroMenu = 4,
        EntryEnemyMenu = 5,
        EntryStats = 6,
        EntryGrid = 7,
        EntryHitRange = 8,
        EntryBattle = 9,
        EntryTitleSkip = 10,
        EntryTutorialSkip = 11,
        EntryPackageDownload = 12,
        EntryWebViewTest = 13,
        EntrySocketTest = 14,
    };

    static LayerDebugTop* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void viewTopMenu(bool open);
    void animeDebugButton(bool blink);
    void menuCallback(engine::Ref* sender);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onMouseScroll(engine::Event* event);
    void viewEditBox(const std::string& placeholder);

    void editBoxReturn(engine::EditBox* box) override;

    bool getIsMenuOpen() const { return m_MenuOpen; }
    engine::Node* getOverlay() const { return m_Overlay; }
    engine::Menu* getDebugButton() const { return m_DebugButton; }

    // The entry's first label, before the flag texts replace it.
    static const char* getEntryText(int entry);
    // The label of a flag entry when its flag is on or off; null for other entries.
    static const char* getFlagText(int entry, bool on);
    // The scroll position every overlay opens its menu at, kept between openings.
    static engine::Vec2 getSavedMenuPosition();
    static void resetSavedMenuPosition();

private:
    void debugButtonCb(engine::Ref* sender);
    void scrollMenuTo(float newY, bool followTouch, const engine::Vec2& touchAt);
    void runEntry(int entry);
    void toggleFlag(int flag);
    float scrollLimit() const;

    bool m_MenuOpen = false;
    engine::Vec2 m_TouchStart;
    engine::Node* m_Overlay = nullptr;
    engine::Menu* m_DebugButton = nullptr;
    engine::EventListenerTouchOneByOne* m_TouchListener = nullptr;
    engine::EventListenerMouse* m_MouseListener = nullptr;
};

} // namespace velorin
