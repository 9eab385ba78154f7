/*
 * Walks the other menu from the idle home and back by tapping nodes found by tag, then waiting for
 * the scene to reach a given sequence and step. playOtherMenu chains the legs with &&, so a failed
 * leg ends the walk. The legs between the first and the last enter through openEntry and leave
 * through backToMenu, which brings back SeqWelcome step 1 for the next leg. home() comes last
 * because it leaves the scene. Apart from the driver, the legs share no state; giftCode alone
 * records a result.
 */
#include "driver/RoadOther.h"

#include "driver/ScreenDriver.h"

#include "Scene/HbdSceneOther.h"
#include "System/HbdPlaydata.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Layout.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Widget.h"

#include <vector>

namespace driver {

namespace {

using velorin::SceneOther;

engine::MenuItem* itemBelow(engine::Node* root, int tag)
{
    return ScreenDriver::findItemBelow(root, tag);
}

} // namespace

void RoadOther::settle()
{
    // This is a fixed count, not a test of movement, so a window animation longer than 30 frames
    // would need a larger number here.
    m_Driver.step(30);
}

bool RoadOther::openEntry(int button, int sequence, int step)
{
    // The go-home item shares its tag with the help button: the entries' menu is the password's.
    engine::MenuItem* password = itemBelow(m_Driver.findTag(SceneOther::kMenuWindow), SceneOther::kPasswordButton);
    // The password item serves only to reach its parent menu; the wanted entry is then taken from
    // that menu's direct children. If the item or its menu is missing, the entry stays null and
    // that is what tapNode gets.
    engine::Node* menu = password != nullptr ? password->getParent() : nullptr;
    engine::Node* entry = menu != nullptr ? menu->getChildByTag(button) : nullptr;
    return m_Driver.tapNode(entry, "menu entry " + std::to_string(button)) &&
           m_Driver.waitFor<SceneOther>(sequence, step, kScreenFrames);
}

bool RoadOther::backToMenu(int window)
{
    // The back button is looked up and tapped only after the window has had its frames to come to
    // rest.
    settle();
    return m_Driver.tapNode(itemBelow(m_Driver.findTag(window), SceneOther::kBackButton), "back") &&
           m_Driver.waitFor<SceneOther>(SceneOther::SeqWelcome, 1, kScreenFrames);
}

bool RoadOther::toOtherMenu()
{
    // The name tells that the scene has changed, and the second wait that its menu has reached the
    // step from which openEntry can tap.
    return m_Driver.tapTab(5) && m_Driver.waitForScreen("SceneOther", kScreenFrames) &&
           m_Driver.waitFor<SceneOther>(SceneOther::SeqWelcome, 1, kScreenFrames);
}

bool RoadOther::options()
{
    if (!openEntry(SceneOther::kOptionButton, SceneOther::SeqOption, 2))
        return false;
    engine::Node* window = m_Driver.findTag(SceneOther::kOptionWindow);
    const struct {
        int tag, percent;
    } moves[] = {{SceneOther::kBgmSlider, 40}, {SceneOther::kSeSlider, 70}};
    for (const auto& move : moves) {
        // A missing node and a node that is no slider both give null here, and end the leg with
        // the slider's tag in the message.
        auto* slider = dynamic_cast<engine::Slider*>(m_Driver.findTag(move.tag, window));
        if (slider == nullptr || !engine::InputHooks::dragSlider(slider, move.percent))
            return m_Driver.fail("the slider " + std::to_string(move.tag) + " did not move");
        m_Driver.step();
    }
    return backToMenu(SceneOther::kOptionWindow);
}

bool RoadOther::switchBook(int window, int choice, int sequence)
{
    settle();
    // The switch is the item with tag 0. The password window uses the same tag for its decide
    // item, so the search is held to the given window.
    if (!m_Driver.tapNode(itemBelow(m_Driver.findTag(window), 0), "book switch"))
        return false;
    settle();
    engine::Node* popup = m_Driver.findTag(SceneOther::kBookSwitchPopup, m_Driver.findTag(window));
    // The popup's children are menus and their children the items, so the choices lie two levels
    // down. They are gathered in tree order, and that order is what the choice index counts.
    std::vector<engine::Node*> choices;
    if (popup != nullptr) {
        for (engine::Node* menu : popup->getChildren())
            for (engine::Node* item : menu->getChildren())
                if (dynamic_cast<engine::MenuItem*>(item) != nullptr)
                    choices.push_back(item);
    }
    // The exact count guards the index below: with three items, the choices 1 and 2 that books()
    // passes are in range.
    if (choices.size() != 3)
        return m_Driver.fail("the book switch has no three choices");
    return m_Driver.tapNode(choices[static_cast<size_t>(choice)], "book choice") &&
           m_Driver.waitFor<SceneOther>(sequence, SceneOther::ListShown, kScreenFrames);
}

bool RoadOther::books()
{
    if (!openEntry(SceneOther::kBookButton, SceneOther::SeqHeroBook, SceneOther::ListShown))
        return false;
    // The first known hero's detail.
    auto* view = dynamic_cast<engine::ScrollView*>(
        m_Driver.findTag(SceneOther::kBookScrollView, m_Driver.findTag(SceneOther::kHeroBookWindow)));
    engine::Node* known = nullptr;
    if (view != nullptr) {
        for (engine::Node* child : view->getInnerContainer()->getChildren()) {
            // The first child in container order that is a widget and can be reached is taken. If
            // there is none, the detail is skipped and the leg goes straight on to the book
            // switch.
            if (dynamic_cast<engine::Widget*>(child) != nullptr && ScreenDriver::reachable(child)) {
                known = child;
                break;
            }
        }
    }
    if (known != nullptr) {
        settle();
        if (!m_Driver.tapNode(known, "a known hero") ||
            !m_Driver.waitFor<SceneOther>(SceneOther::SeqHeroBook, SceneOther::DetailShown, kScreenFrames))
            return false;
        settle();
        if (!m_Driver.tapNode(itemBelow(m_Driver.findTag(SceneOther::kHeroDetail), SceneOther::kBackButton),
                              "the detail's back") ||
            !m_Driver.waitFor<SceneOther>(SceneOther::SeqHeroBook, SceneOther::ListShown, kScreenFrames))
            return false;
    }
    // Each call names the window now open and the book to come: choice 1 goes from the hero book
    // to the enemy book, choice 2 from there to the boss book, whose back button then ends the
    // leg.
    return switchBook(SceneOther::kHeroBookWindow, 1, SceneOther::SeqEnemyBook) &&
           switchBook(SceneOther::kEnemyBookWindow, 2, SceneOther::SeqBossBook) &&
           backToMenu(SceneOther::kBossBookWindow);
}

bool RoadOther::credits()
{
    return openEntry(SceneOther::kCreditButton, SceneOther::SeqCredit, SceneOther::ListShown) &&
           backToMenu(SceneOther::kCreditWindow);
}

bool RoadOther::webPages()
{
    const struct {
        int button, sequence, window;
    } pages[] = {{SceneOther::kHelpButton, SceneOther::SeqHelp, SceneOther::kHelpWindow},
                 {SceneOther::kInquiryButton, SceneOther::SeqInquiry, SceneOther::kInquiryWindow},
                 {SceneOther::kTermsButton, SceneOther::SeqTerms, SceneOther::kTermsWindow}};
    // Reaching step 1 does not yet prove that the page is there, so each round also waits for the
    // web view to exist before it goes back.
    for (const auto& page : pages)
        if (!openEntry(page.button, page.sequence, 1) ||
            !m_Driver.runUntil(
                [this] {
                    // The screen is fetched and cast anew at each check, so no scene pointer is
                    // kept across frames.
                    auto* other = dynamic_cast<SceneOther*>(m_Driver.screen());
                    return other != nullptr && other->getWebView() != nullptr;
                },
                kScreenFrames, "the web page") ||
            !backToMenu(page.window))
            return false;
    return true;
}

bool RoadOther::giftCode(const std::string& code)
{
    if (!openEntry(SceneOther::kPasswordButton, SceneOther::SeqPassword, -1))
        return false;
    settle();
    auto* other = dynamic_cast<SceneOther*>(m_Driver.screen());
    if (other == nullptr || !engine::InputHooks::typeInto(other->getCodeEditBox(), code))
        return m_Driver.fail("no gift-code box to type into");
    engine::Node* window = m_Driver.findTag(SceneOther::kPasswordWindow);
    if (!m_Driver.tapNode(itemBelow(window, 0), "decide") ||
        !m_Driver.runUntil([this] { return m_Driver.findTag(SceneOther::kMessage) != nullptr; }, kScreenFrames,
                           "the gift code's answer"))
        return false;
    // Read once the answer's message is up and before it is closed; a later call overwrites it.
    m_GiftReceived = Playdata::getInstance()->getNewInfoGift();
    settle();
    engine::Node* message = m_Driver.findTag(SceneOther::kMessage);
    // The message's button menu and the button inside it carry the same tag, so the menu is found
    // first and the button is then taken from its children.
    engine::Node* menu = m_Driver.findTag(NodeTagDialogButton, message);
    if (!m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(NodeTagDialogButton) : nullptr, "the message's yes") ||
        !m_Driver.runUntil([this] { return m_Driver.findTag(SceneOther::kMessage) == nullptr; }, kScreenFrames,
                           "the message closed"))
        return false;
    return backToMenu(SceneOther::kPasswordWindow);
}

bool RoadOther::home()
{
    settle();
    return m_Driver.tapNode(itemBelow(m_Driver.findTag(SceneOther::kMenuWindow), SceneOther::kGoHomeButton),
                            "go home") &&
           m_Driver.waitForScreen("SceneHome", kScreenFrames);
}

bool RoadOther::playOtherMenu(const std::string& code)
{
    return toOtherMenu() && options() && books() && credits() && webPages() && giftCode(code) && home();
}

} // namespace driver
