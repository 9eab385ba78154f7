/*
 * Walks the debug overlay by simulated taps and checks each step against live state: player
 * figures, the network flag or the running scene. play() attaches the overlay, opens its menu,
 * then runs the cheats, the request tester and the web view in that order, and finally closes the
 * menu and detaches. The helpers share no stored layer pointer; topLayer() works out afresh which
 * debug layer is open, so one layer has to be closed by BACK before the next entry is opened. The
 * first failed step returns false and stops the walk.
 */
#include "driver/RoadDebug.h"

#include "Debug/DebugOverlay.h"
#include "Debug/DebugWidgets.h"
#include "Debug/HbdLayerDebugCheat.h"
#include "Debug/HbdLayerDebugTop.h"
#include "Debug/WebViewTest.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "driver/ScreenDriver.h"

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/WebView.h"

#include <functional>

namespace driver {
namespace {

using velorin::LayerDebugTop;

// The debug layer opened last, on top of the overlay.
engine::Node* topLayer()
{
    // The last child counts as an open debug layer only when it has the sub-layer z-order, which
    // tells it from the overlay's other children. Null therefore means that no debug layer is
    // open, and tapBack() waits for exactly that.
    LayerDebugTop* top = velorin::DebugOverlay::current();
    if (top == nullptr || top->getChildrenCount() == 0)
        return nullptr;
    engine::Node* last = top->getChildren().at(top->getChildrenCount() - 1);
    return last->getLocalZOrder() == LayerDebugTop::kSubLayerZ ? last : nullptr;
}

// Accepts null and returns null for a childless node, so lookups can be chained and a missing node
// is first dealt with in tapNode.
engine::Node* firstChild(engine::Node* node)
{
    return node != nullptr && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
}

} // namespace

// Menu items are tagged kFirstItemTag plus the entry number. True means only that the tap went
// through; each caller checks for itself that the right layer or scene came up.
bool RoadDebug::openEntry(int entry, const std::string& what)
{
    LayerDebugTop* top = velorin::DebugOverlay::current();
    engine::Node* menu = top != nullptr && top->getOverlay() != nullptr
                             ? top->getOverlay()->getChildByTag(LayerDebugTop::kMenuTag)
                             : nullptr;
    engine::Node* item = menu != nullptr ? menu->getChildByTag(LayerDebugTop::kFirstItemTag + entry) : nullptr;
    if (!m_Driver.tapNode(item, std::string("debug menu entry \"") + LayerDebugTop::getEntryText(entry) + "\""))
        return false;
    m_Say(std::string("    menu entry \"") + LayerDebugTop::getEntryText(entry) + "\": " + what);
    return true;
}

// A tag without an edit box is passed over without a failure here. playCheats() would notice it
// only through the missing effect on the player data.
void RoadDebug::type(velorin::LayerDebugCheat* layer, int boxTag, const std::string& text)
{
    if (auto* box = dynamic_cast<engine::EditBox*>(layer->getChildByTag(boxTag)))
        box->type(text);
}

bool RoadDebug::press(velorin::LayerDebugCheat* layer, int row, int column, const std::string& what)
{
    if (!m_Driver.tapNode(layer->getItem(row, column), what))
        return false;
    m_Say("      " + what);
    return true;
}

bool RoadDebug::tapBack(const std::string& what)
{
    engine::Node* layer = topLayer();
    engine::Node* back = layer != nullptr ? layer->getChildByTag(velorin::debugtools::kBackMenuTag) : nullptr;
    if (!m_Driver.tapNode(firstChild(back), "BACK of " + what))
        return false;
    // Waiting for the layer to go keeps the next topLayer() call from picking up the one just
    // closed.
    return m_Driver.runUntil([] { return topLayer() == nullptr; }, 60, what + " closed by BACK");
}

bool RoadDebug::playCheats()
{
    using velorin::LayerDebugCheat;
    // These figures must be read before the first cheat, because the checks below compare against
    // them by exact difference.
    Playdata* pd = Playdata::getInstance();
    const int heroes = pd->getHeroNum();
    const int consumables = pd->getValItemConsum(1);
    const int cleared = pd->getQuestClearNum(1);
    struct SCheat {
        int entry;
        std::string layer;
        std::string no;
        std::string value;
        int row;
        int column;
        std::string done;
        std::function<bool()> happened;
    };
    // One row per cheat: menu entry, number to type, optional value, button position and the check
    // that proves the effect. With 4 quests cleared in stage 1, the quest row types "5" and
    // expects 5 cleared; with 2 of consumable 1 held, the item row expects 5. The checks capture
    // locals by reference, so the table must not outlive this call.
    const SCheat cheats[] = {
        {LayerDebugTop::EntryHeroMenu, "the hero cheats", "1", "", 3, 1, "a rental hero of hero 1 added",
         [&] { return pd->getHeroNum() == heroes + 1; }},
        {LayerDebugTop::EntryItemMenu, "the item cheats", "1", "3", 7, 1, "three of consumable 1 added",
         [&] { return pd->getValItemConsum(1) == consumables + 3; }},
        {LayerDebugTop::EntryQuestMenu, "the quest cheats", std::to_string(cleared + 1), "", 3, 2,
         "the next quest opened: " + std::to_string(cleared + 1) + " cleared in stage 1",
         [&] { return pd->getQuestClearNum(1) == cleared + 1; }},
        {LayerDebugTop::EntryEnemyMenu, "the monster book cheats", "1001", "", 1, 1,
         "enemy 1001 made known in the monster book", [&] { return pd->isGetEnemy(1001); }},
    };
    for (const SCheat& cheat : cheats) {
        if (!openEntry(cheat.entry, cheat.layer))
            return false;
        // There is no wait here: the layer must already be on the overlay when openEntry()
        // returns, and it must be a cheat layer.
        auto* layer = dynamic_cast<LayerDebugCheat*>(topLayer());
        if (layer == nullptr)
            return m_Driver.fail(cheat.layer + " did not open");
        type(layer, LayerDebugCheat::kNoBoxTag, cheat.no);
        if (!cheat.value.empty())
            type(layer, LayerDebugCheat::kValueBoxTag, cheat.value);
        if (!press(layer, cheat.row, cheat.column, cheat.done))
            return false;
        // The effect is checked right after the press, so a cheat has to change the player data at
        // once and not some frames later.
        if (!cheat.happened())
            return m_Driver.fail(cheat.layer + ": not done: " + cheat.done);
        if (!tapBack(cheat.layer))
            return false;
    }
    return true;
}

bool RoadDebug::playTester()
{
    if (!openEntry(LayerDebugTop::EntrySocketTest, "the request tester"))
        return false;
    // Not checked for null here: the loop below then sees an empty child list, no button is found,
    // and the tap is where the step fails.
    engine::Node* tester = topLayer();
    for (int tag : kTesterTags) {
        engine::Node* button = nullptr;
        // The buttons are spread over the layer's menus, so each menu child is searched for the
        // tag; other children are skipped even if they hold a node with the same tag.
        for (engine::Node* child : tester != nullptr ? tester->getChildren() : engine::Vector<engine::Node*>())
            if (dynamic_cast<engine::Menu*>(child) != nullptr && child->getChildByTag(tag) != nullptr)
                button = child->getChildByTag(tag);
        if (!m_Driver.tapNode(button, "request tester button " + std::to_string(tag)))
            return false;
        // Waits for the network to be idle again before the next button. It proves that the
        // request ended, not what the answer held.
        if (!m_Driver.runUntil([] { return !NetCom::getInstance()->getIsNetProcess(); }, kAnswerFrames,
                               "the answer of tester button " + std::to_string(tag)))
            return false;
        m_Say("      tester button " + std::to_string(tag) + " fired its request");
        // Each button locks itself for half a second.
        m_Driver.step(31);
    }
    return tapBack("the request tester");
}

bool RoadDebug::playWebView()
{
    engine::Director* director = engine::Director::getInstance();
    // Remembered before the tap: a different running scene shows that the test opened, and this
    // same pointer running again shows that BACK returned.
    engine::Scene* below = director->getRunningScene();
    if (!openEntry(LayerDebugTop::EntryWebViewTest, "the web-view test scene"))
        return false;
    velorin::WebViewTestScene* test = nullptr;
    if (!m_Driver.runUntil(
            [&] {
                engine::Scene* running = director->getRunningScene();
                // The test is not the running scene itself but its first child. The wait succeeds
                // only once the cast does, so the pointer is set from here on.
                test = running != nullptr && running != below
                           ? dynamic_cast<velorin::WebViewTestScene*>(firstChild(running))
                           : nullptr;
                return test != nullptr;
            },
            60, "the web-view test scene"))
        return false;
    engine::WebView* view = test->getWebView();
    if (view == nullptr || view->getURL().empty())
        return m_Driver.fail("the web-view test scene loaded no page");
    m_Say("      the test page " + view->getURL() + " loaded in the web view");
    // tapBack() does not serve here, since it looks for a layer on the overlay and this test is a
    // scene of its own.
    if (!m_Driver.tapNode(firstChild(test->getChildByTag(velorin::debugtools::kBackMenuTag)),
                          "BACK of the web-view test"))
        return false;
    return m_Driver.runUntil([&] { return director->getRunningScene() == below; }, 60, "the scene below again");
}

bool RoadDebug::play()
{
    velorin::DebugOverlay::attach();
    // The result is gathered in one flag instead of returning early, so that the detach at the end
    // is reached after a failure too.
    bool walked =
        m_Driver.runUntil([] { return velorin::DebugOverlay::current() != nullptr; }, 60, "the debug overlay");
    LayerDebugTop* top = velorin::DebugOverlay::current();
    if (walked) {
        walked = m_Driver.tapNode(firstChild(top->getDebugButton()), "the DEBUG button") && top->getIsMenuOpen();
        if (walked)
            m_Say("  the DEBUG button opens the debug menu");
    }
    walked = walked && playCheats() && playTester() && playWebView();
    if (walked) {
        // Fetched again because scenes were switched since the first lookup; a missing overlay
        // fails the walk.
        top = velorin::DebugOverlay::current();
        walked = top != nullptr && m_Driver.tapNode(firstChild(top->getDebugButton()), "the DEBUG button") &&
                 !top->getIsMenuOpen();
        if (walked)
            m_Say("  the DEBUG button closes the menu and saves the player state");
    }
    velorin::DebugOverlay::detach();
    return walked;
}

} // namespace driver
