// The other menu against the local game server: the volumes kept over a relaunch, each gift
// code's answer and the code's bytes on the wire, the web pages, the known and unknown blocks of
// the three picture books with their details and the switch between them, the staff credits'
// rows and detail, and the Facebook log-in's listener after the scene has left.

#include "Scene/HomeMissionFixture.h"

#include "Platform/PifPost.h"
#include "Scene/HbdSceneOther.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/OtherMenuRules.h"
#include "System/SliderEx.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/WebView.h"

#include <rapidjson/document.h>

using namespace velorin;

namespace {

// Looks the text up by its key in the game's own table, so the tests name keys and keep working
// when the wording changes.
std::string text(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

engine::MenuItem* itemBelow(engine::Node* root, int tag)
{
    return driver::ScreenDriver::findItemBelow(root, tag);
}

} // namespace

TEST(OtherMenuRulesTest, BooksAndCreditRows)
{
    velorinengine::SSettingInfo settings;
    settings.heroMaxNo = 81;
    settings.enemyMaxNo = 12;
    settings.bossMaxNo = 103;
    const struct {
        // The book's kind decides how a block maps to a character: block 7 of the enemy book is
        // number 1007, while in the hero and boss books the block is the number itself.
        int book, count, block, no;
    } books[] = {{BookHero, 81, 7, 7}, {BookEnemy, 12, 7, 1007}, {BookBoss, 103, 7, 7}};
    for (const auto& row : books) {
        EXPECT_EQ(bookCount(&settings, row.book), row.count);
        EXPECT_EQ(bookCharacterNo(row.book, row.block), row.no);
    }
    // Without settings a book counts as empty.
    EXPECT_EQ(bookCount(nullptr, BookHero), 0);
    // A row holds five blocks. 103 make 20 full rows and one with three, so 21; 105 fill 21 rows
    // exactly and must not add an empty one.
    EXPECT_EQ(bookRows(103), 21) << "three blocks in the last row";
    EXPECT_EQ(bookRows(105), 21) << "a full last row";
    EXPECT_EQ(bookRows(0), 0);
    // The slide of each book by where the player comes from.
    const struct {
        // The books form a ring of heroes, enemies, bosses and heroes again. The offset is -640
        // when the player comes from the book that follows in the ring, as in going to the heroes
        // from the enemies. It is 640 in the other cases, including a book opened from itself.
        int book, from, offset;
    } slides[] = {{BookHero, BookHero, 640},  {BookHero, BookEnemy, -640}, {BookHero, BookBoss, 640},
                  {BookEnemy, BookHero, 640}, {BookEnemy, BookEnemy, 640}, {BookEnemy, BookBoss, -640},
                  {BookBoss, BookHero, -640}, {BookBoss, BookEnemy, 640},  {BookBoss, BookBoss, 640}};
    for (const auto& row : slides)
        EXPECT_EQ(bookSlideOffset(row.book, row.from), row.offset) << row.book << " from " << row.from;

    velorinengine::SCreditInfo spacer, heading, person;
    spacer.space = true;
    spacer.company = "credit_company_1"; // a spacer whatever else it holds
    heading.company = "credit_company_1";
    // A company of one space is not a heading. The row counts as a person and gets the tall height
    // of 102, so testing the field for being empty would not tell the two apart.
    person.company = " ";
    EXPECT_EQ(creditRowHeight(creditRowKind(spacer)), 20);
    EXPECT_EQ(creditRowHeight(creditRowKind(heading)), 40);
    EXPECT_EQ(creditRowHeight(creditRowKind(person)), 102);
}

// Each test opens the other menu directly with startOther and moves by pairs of sequence and step,
// which say which window is up and how far it has come. open and backToMenu wait for such a pair,
// so the next tap does not land in the middle of a slide.
class SceneOtherTest : public HomeMissionFixture {
protected:
    // Starts the scene without going through the home and waits for the menu's resting step. The
    // result is null if another screen is up.
    SceneOther* startOther()
    {
        EXPECT_TRUE(m_Driver.start([] { return SceneOther::createScene(CmMenuMenu, false); }));
        EXPECT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqWelcome, 1, 60));
        return dynamic_cast<SceneOther*>(m_Driver.screen());
    }

    // Asks the driver for the screen each time instead of keeping a pointer, so it gives null once
    // another scene has taken over.
    SceneOther* other() { return dynamic_cast<SceneOther*>(m_Driver.screen()); }

    // A button of the menu window (the go-home item shares tag 3 with the help button).
    engine::MenuItem* menuButton(int tag)
    {
        // Finds the password button first and takes its parent as the menu, then looks for the tag
        // among that menu's direct children. A search through the whole window could return the
        // go-home item when the help button is wanted.
        engine::MenuItem* password = itemBelow(findOnScreen(SceneOther::kMenuWindow), SceneOther::kPasswordButton);
        engine::Node* menu = password != nullptr ? password->getParent() : nullptr;
        return menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }

    // The step to wait for depends on the window: 2 for the options, -1 for the gift code and 1
    // for the web pages. A wrong step makes the wait run out even though the window has opened.
    bool open(int button, int sequence, int step)
    {
        return m_Driver.tapNode(menuButton(button), "menu button " + std::to_string(button)) &&
               m_Driver.waitFor<SceneOther>(sequence, step, 120);
    }

    bool tapBack(int window)
    {
        return m_Driver.tapNode(itemBelow(findOnScreen(window), SceneOther::kBackButton), "back");
    }

    bool backToMenu(int window)
    {
        // Reaching the menu's step is not enough; the closed window must also be gone from the
        // screen, so a window left behind makes this fail.
        return tapBack(window) && m_Driver.waitFor<SceneOther>(SceneOther::SeqWelcome, 1, 120) &&
               findOnScreen(window) == nullptr;
    }

    bool showsTalk(const std::string& key) { return m_Driver.showsText(text(key)); }
};

TEST_F(SceneOtherTest, TheVolumesChangeAsTheFingerMovesAndAreKeptOverARelaunch)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kOptionButton, SceneOther::SeqOption, 2));
    engine::Node* window = findOnScreen(SceneOther::kOptionWindow);
    auto* music = dynamic_cast<SliderEx*>(findTag(window, SceneOther::kBgmSlider));
    auto* effects = dynamic_cast<SliderEx*>(findTag(window, SceneOther::kSeSlider));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(music->getPercent(), pd->getBgmVol());
    EXPECT_EQ(findTag(window, SceneOther::kMsgSpeedSlider), nullptr) << "no window builds the message speed";

    // The volume is checked before a frame has passed, so it has to follow the drag itself. The
    // navigator's line about the change is looked for one frame later. 30 percent becomes a volume
    // of 0.3.
    ASSERT_TRUE(engine::InputHooks::dragSlider(music, 30));
    EXPECT_FLOAT_EQ(Sound::getInstance()->getBgmVolume(), 0.3f);
    m_Driver.step();
    EXPECT_TRUE(showsTalk("comment_etc_navi_bgm_chg")) << "the finger lifted";
    ASSERT_TRUE(engine::InputHooks::dragSlider(effects, 80));
    EXPECT_FLOAT_EQ(Sound::getInstance()->getSeVolume(), 0.8f);
    m_Driver.step();
    EXPECT_TRUE(showsTalk("comment_etc_navi_se_chg"));
    EXPECT_EQ(pd->getBgmVol(), 30);
    EXPECT_EQ(pd->getSeVol(), 80);

    // The message-speed slider no window builds still reaches the player state.
    SliderEx* speed = SliderEx::create();
    // The slider belongs to no window, so the handler has nothing but its tag and its percentage
    // to go by.
    speed->setTag(SceneOther::kMsgSpeedSlider);
    speed->setPercent(70);
    other()->sliderEvent(speed, engine::Slider::EventType::ON_PERCENTAGE_CHANGED);
    EXPECT_EQ(pd->getMsgSpeed(), 70);

    // The review link opens the store page.
    ASSERT_TRUE(m_Driver.tapNode(itemBelow(window, 0), "review"));
    ASSERT_FALSE(m_Activity->browserUrls().empty());

    // Home through the go-home button: the scene change saves, and a fresh player state reads it.
    ASSERT_TRUE(backToMenu(SceneOther::kOptionWindow));
    ASSERT_TRUE(
        m_Driver.tapNode(itemBelow(findOnScreen(SceneOther::kMenuWindow), SceneOther::kGoHomeButton), "go home"));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 600));
    // Throwing the player state away makes the next instance start without the values in memory,
    // so the 30 and 80 below can only come from what was saved. The fixture's pd must be set again
    // as well, since the old pointer no longer refers to a living object.
    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getBgmVol(), 30);
    EXPECT_EQ(pd->getSeVol(), 80);
}

TEST_F(SceneOtherTest, MenuEntriesActOnlyInTheMenuAndBackWaitsForTheSlideAndATabDuringTheClose)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(menuButton(SceneOther::kOptionButton), "options"));
    // In the option sequence, step 1 is the window sliding in and step 2 the window at rest. Back
    // is tried at step 1, where it must be ignored, and the wait for step 2 shows that the slide
    // went on undisturbed.
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqOption, 1, 10));
    m_Driver.step();
    ASSERT_NE(findOnScreen(SceneOther::kOptionWindow), nullptr);
    // Back while the window still slides in changes nothing.
    other()->backButtonCb(nullptr);
    EXPECT_EQ(m_Driver.sequence(), SceneOther::SeqOption);
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqOption, 2, 60));
    // A menu entry under the open window: a finger cannot reach it, and its callback does nothing.
    EXPECT_FALSE(driver::ScreenDriver::reachable(menuButton(SceneOther::kCreditButton)));
    ASSERT_NE(menuButton(SceneOther::kCreditButton), nullptr);
    // Activating the item directly goes past the touch check just made, so this tests the guard in
    // the callback itself.
    menuButton(SceneOther::kCreditButton)->activate();
    EXPECT_EQ(m_Driver.sequence(), SceneOther::SeqOption);
    EXPECT_EQ(findOnScreen(SceneOther::kCreditWindow), nullptr);
    // A footer tab tapped while the window slides out keeps its scene change.
    ASSERT_TRUE(tapBack(SceneOther::kOptionWindow));
    m_Driver.step(10); // the slide's last frames
    // The tab is tapped while the close is still running. The end of the slide must not set the
    // scene back to the menu's sequence and lose the change to the home.
    ASSERT_TRUE(m_Driver.tapTab(0));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 600));
}

TEST_F(SceneOtherTest, ATabTappedWhileAWindowSlidesInChangesTheSceneOnce)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(menuButton(SceneOther::kCreditButton), "credits"));
    ASSERT_TRUE(
        m_Driver.runUntil([this] { return findOnScreen(SceneOther::kCreditWindow) != nullptr; }, 10, "the credits"));
    // Cleared just before the tab, so what follows is the home's own traffic.
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.tapTab(0));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 600));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, 600));
    // A second change of scene would bring a second home, which would send its four requests again
    // within these frames and make the list below longer.
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.serverPaths(),
              (std::vector<std::string>{"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"}))
        << "one home";
}

TEST_F(SceneOtherTest, EachGiftCodeGetsItsAnswerAndAPresentOnlyOnce)
{
    const struct {
        const char* code;
        // The fifth row enters the first code once more and expects a refusal, because this player
        // has already received it. The order of the rows therefore matters.
        bool received;
    } cases[] = {{"VELORIN-GEMS", true}, {"SALVE-3", true},       {"LAUNCH-DAY", false},
                 {"WINTER-2025", false}, {"VELORIN-GEMS", false}, {"NO-SUCH-CODE", false}};
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kPasswordButton, SceneOther::SeqPassword, -1));
    ASSERT_NE(other()->getCodeEditBox(), nullptr);
    engine::MenuItem* decide = itemBelow(findOnScreen(SceneOther::kPasswordWindow), 0);
    ASSERT_NE(decide, nullptr);

    // An empty code sends nothing.
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.tapNode(decide, "decide"));
    m_Driver.step(10);
    EXPECT_TRUE(m_Server->paths().empty());

    // The mark for new gifts is taken off here, so finding it set after the loop shows that a
    // received code put it there.
    pd->setNewInfoGift(false);
    size_t presents = 0;
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        // The number of presents the player already has on the server is the starting point; the
        // loop adds to it instead of assuming an empty box.
        presents = users.at(pd->getUserUUID()).presents.size();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_Server->clearRequests();
        ASSERT_TRUE(engine::InputHooks::typeInto(other()->getCodeEditBox(), c.code));
        // The button takes no second press for a while. Tapping sooner would send nothing, and the
        // wait for an answer would run out.
        m_Driver.step(31); // the decide button's lock
        ASSERT_TRUE(m_Driver.tapNode(decide, "decide"));
        ASSERT_TRUE(
            m_Driver.runUntil([this] { return findOnScreen(SceneOther::kMessage) != nullptr; }, 300, "the answer"));
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/giftcode/receive"});
        EXPECT_TRUE(
            m_Driver.showsText(text(c.received ? "comment_etc_password_get_item" : "comment_etc_password_failure")));
        // The expected number grows by one for a code that is received and stays for a refused
        // one. It is compared with the server's own state, so a present given in spite of a
        // refusal would be noticed.
        presents += c.received ? 1 : 0;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            EXPECT_EQ(users.at(pd->getUserUUID()).presents.size(), presents);
        });
        ASSERT_TRUE(tapMessageButton());
        ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneOther::kMessage) == nullptr; }, 120,
                                      "the message closed"));
        EXPECT_NE(findOnScreen(SceneOther::kPasswordWindow), nullptr) << "the window stays for another code";
    }
    EXPECT_TRUE(pd->getNewInfoGift());
    // The gift box shows the two presents the codes gave.
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const auto& box = users.at(pd->getUserUUID()).presents;
        // An assertion that fails here leaves the lambda and not the test; its place before the
        // two reads keeps them from reaching outside a box that is too short. The 50 gems come
        // from the first code and the consumable from the second, so they are the last two entries
        // in that order.
        ASSERT_GE(box.size(), 2u);
        EXPECT_EQ(box[box.size() - 2].gem, 50);
        EXPECT_EQ(box.back().consumeId, 23);
    });
}

TEST_F(SceneOtherTest, ATypedCodeReachesTheServerAsTyped)
{
    // Holds a quote and a backslash, which JSON has to escape, signs with a meaning in URL-encoded
    // text, a space, and bytes outside ASCII. A missing or doubled encoding changes at least one
    // of them.
    const std::string typed = "a\"b\\c&d%e+f=g \xC3\xA9\xE6\x97\xA5";
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kPasswordButton, SceneOther::SeqPassword, -1));
    ASSERT_TRUE(engine::InputHooks::typeInto(other()->getCodeEditBox(), typed));
    EXPECT_EQ(other()->getGiftCode(), typed);
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.tapNode(itemBelow(findOnScreen(SceneOther::kPasswordWindow), 0), "decide"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneOther::kMessage) != nullptr; }, 300, "the answer"));
    ASSERT_EQ(m_Server->requests().size(), 1u);
    rapidjson::Document body;
    // The body is parsed rather than searched as text, so the comparison is with the decoded
    // value. An unescaped quote would already make the parse fail.
    body.Parse(m_Server->requests().back().jsonData.c_str());
    ASSERT_TRUE(body.IsObject()) << m_Server->requests().back().jsonData;
    ASSERT_TRUE(body.HasMember("code") && body["code"].IsString());
    EXPECT_EQ(std::string(body["code"].GetString()), typed);
    EXPECT_EQ(body.MemberCount(), 2u) << "nothing but the token and the code";
    EXPECT_TRUE(m_Driver.showsText(text("comment_etc_password_failure")));
}

TEST_F(SceneOtherTest, AFailedGiftCodeRequestShowsTheErrorAndMarksNoGift)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kPasswordButton, SceneOther::SeqPassword, -1));
    // This code would be accepted, so the mark for new gifts stays off because of the failed
    // request and not because of a bad code.
    ASSERT_TRUE(engine::InputHooks::typeInto(other()->getCodeEditBox(), "VELORIN-GEMS"));
    pd->setNewInfoGift(false);
    failOnce("/giftcode/receive");
    ASSERT_TRUE(m_Driver.tapNode(itemBelow(findOnScreen(SceneOther::kPasswordWindow), 0), "decide"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    EXPECT_EQ(m_Driver.seqStep(), -1);
    EXPECT_FALSE(pd->getNewInfoGift());
}

TEST_F(SceneOtherTest, HelpInquiryAndTermsShowTheirPageInTheWebViewUntilBack)
{
    const struct {
        int button, sequence, window;
        const char* path;
    } pages[] = {{SceneOther::kHelpButton, SceneOther::SeqHelp, SceneOther::kHelpWindow, "/public/help/"},
                 {SceneOther::kInquiryButton, SceneOther::SeqInquiry, SceneOther::kInquiryWindow, "/public/contact/"},
                 {SceneOther::kTermsButton, SceneOther::SeqTerms, SceneOther::kTermsWindow, "/public/terms/"}};
    ASSERT_NE(startOther(), nullptr);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        ASSERT_TRUE(open(page.button, page.sequence, 1));
        // The web view appears later than the step that open waits for, so it needs a wait of its
        // own.
        ASSERT_TRUE(m_Driver.runUntil([this] { return other()->getWebView() != nullptr; }, 60, "the web view"));
        engine::WebView* view = other()->getWebView();
        EXPECT_EQ(view->getURL(), net->getServerUrl() + page.path);
        EXPECT_TRUE(view->isVisible());
        // A view can be marked visible and still have no size, so the width is checked as well.
        EXPECT_NE(view->getFrame().width, 0);
        ASSERT_TRUE(backToMenu(page.window));
        EXPECT_EQ(other()->getWebView(), nullptr);
        // The scene's pointer and the list of open views are checked separately: a pointer that
        // was cleared without closing the view would pass the first check and fail this one.
        EXPECT_TRUE(engine::WebView::openViews().empty());
    }
    // Back while the window still slides in: no page opens over the menu afterwards.
    ASSERT_TRUE(open(SceneOther::kHelpButton, SceneOther::SeqHelp, 1));
    // After two frames the window exists while its page does not yet. Leaving now tests that the
    // opening still to come is dropped; the 30 frames after the return to the menu would show a
    // page that opened late.
    m_Driver.step(2);
    ASSERT_NE(findOnScreen(SceneOther::kHelpWindow), nullptr);
    other()->backButtonCb(nullptr);
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqWelcome, 1, 120));
    m_Driver.step(30);
    EXPECT_TRUE(engine::WebView::openViews().empty());
    EXPECT_EQ(other()->getWebView(), nullptr);

    // A message from the page closes the view as well.
    ASSERT_TRUE(open(SceneOther::kHelpButton, SceneOther::SeqHelp, 1));
    ASSERT_TRUE(m_Driver.runUntil([this] { return other()->getWebView() != nullptr; }, 60, "the web view"));
    // The message comes from the page and not from a button of the scene. The view has to be gone
    // two frames later, both for the scene and in the list of open views.
    other()->getWebView()->pushMessageFromPage("close");
    m_Driver.step(2);
    EXPECT_EQ(other()->getWebView(), nullptr);
    EXPECT_TRUE(engine::WebView::openViews().empty());
}

TEST_F(SceneOtherTest, ATabChangeWhileAPageIsShownClosesTheWebViewBeforeTheFade)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kTermsButton, SceneOther::SeqTerms, 1));
    ASSERT_TRUE(m_Driver.runUntil([this] { return other()->getWebView() != nullptr; }, 60, "the web view"));
    engine::Node* tabs = m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagTabHome});
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(
        engine::InputHooks::activateMenuItem(dynamic_cast<engine::MenuItem*>(tabs->getChildByTag(NodeTagTabHome))));
    // The wait ends at the change of scene, and the list of views is read right after it. A view
    // that was closed only when the home is fully up would still be in the list here.
    ASSERT_EQ(framesUntilSceneChange(600) > 0, true);
    EXPECT_TRUE(engine::WebView::openViews().empty()) << "closed before the fade";
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 300));
}

// Adds the picture books to the tests of the menu. SetUp makes one enemy and one boss known, and
// the helpers read the open book's grid by the kind of its nodes: a button is a known character,
// and a label is the number of a block.
class SceneOtherBookTest : public SceneOtherTest {
protected:
    void SetUp() override
    {
        SceneOtherTest::SetUp();
        // The calls are made for their effect on the player data, and the results are not used.
        // They give the enemy book and the boss book one known block each; the test class that
        // leaves them out finds both books without any.
        pd->getEnemy(1003); // enemy block 3
        pd->getEnemy(2);    // boss block 2
    }

    // The blocks of the open book's grid: buttons for known characters, placeholders for the rest.
    static std::vector<int> knownBlocks(engine::Node* window)
    {
        // Collects the tags in the order of the grid's children. In the enemy book the tag is the
        // character's number, 1003 for block 3, and not the block. A window without a grid gives
        // an empty list.
        std::vector<int> tags;
        auto* view = dynamic_cast<engine::ScrollView*>(findTag(window, SceneOther::kBookScrollView));
        if (view == nullptr)
            return tags;
        for (engine::Node* child : view->getInnerContainer()->getChildren())
            if (dynamic_cast<engine::Button*>(child) != nullptr)
                tags.push_back(child->getTag());
        return tags;
    }

    static int numberLabels(engine::Node* window)
    {
        auto* view = dynamic_cast<engine::ScrollView*>(findTag(window, SceneOther::kBookScrollView));
        int count = 0;
        // Known and unknown blocks both have a number, so this count is the length of the whole
        // book and does not depend on what the player has met.
        for (engine::Node* child : view->getInnerContainer()->getChildren())
            count += dynamic_cast<engine::Label*>(child) != nullptr ? 1 : 0;
        return count;
    }

    // A known block's detail opened by a tap and closed by its back button.
    bool detailAndBack(engine::Node* window, int block, int sequence, int detailTag)
    {
        auto* view = dynamic_cast<engine::ScrollView*>(findTag(window, SceneOther::kBookScrollView));
        if (view == nullptr || !m_Driver.tapNode(view->getChildByTag(block), "block " + std::to_string(block)) ||
            !m_Driver.waitFor<SceneOther>(sequence, SceneOther::DetailShown, 10))
            return false;
        if (findOnScreen(detailTag) == nullptr)
            return m_Driver.fail("no detail " + std::to_string(detailTag));
        // The detail gets time to settle before its back button is tapped. Afterwards the grey
        // layer must be gone as well as the detail, because one left behind would lie over the
        // list.
        m_Driver.step(30);
        return m_Driver.tapNode(itemBelow(findOnScreen(detailTag), SceneOther::kBackButton), "detail back") &&
               m_Driver.waitFor<SceneOther>(sequence, SceneOther::ListShown, 60) &&
               findOnScreen(detailTag) == nullptr && findTag(window, CmUtil::kGrayoutTag) == nullptr;
    }

    bool switchTo(int window, int choice, int sequence)
    {
        if (!m_Driver.tapNode(itemBelow(findOnScreen(window), 0), "switch button"))
            return false;
        // The popup is looked for inside the book's window after it has had time to open.
        m_Driver.step(20);
        engine::Node* popup = findTag(findOnScreen(window), SceneOther::kBookSwitchPopup);
        if (popup == nullptr)
            return m_Driver.fail("no switch popup");
        // The three choices, in the order heroes, enemies, bosses.
        std::vector<engine::MenuItem*> items;
        for (engine::Node* menu : popup->getChildren())
            for (engine::Node* item : menu->getChildren())
                if (auto* menuItem = dynamic_cast<engine::MenuItem*>(item))
                    items.push_back(menuItem);
        // The count is checked before the choice is used as an index, which also keeps the indices
        // 0 to 2 tied to heroes, enemies and bosses.
        if (items.size() != 3)
            return m_Driver.fail("not three choices");
        return m_Driver.tapNode(items[static_cast<size_t>(choice)], "choice") &&
               m_Driver.waitFor<SceneOther>(sequence, SceneOther::ListShown, 120);
    }
};

TEST_F(SceneOtherBookTest, EachBookShowsItsKnownBlocksWithTheirDetailAndTheRestAsPlaceholders)
{
    const velorinengine::SSettingInfo* settings = velorinengine::VleIF::getInstance()->getSettingInfo();
    ASSERT_NE(startOther(), nullptr);
    // A block touched while the list still slides in asks for no detail.
    ASSERT_TRUE(m_Driver.tapNode(menuButton(SceneOther::kBookButton), "books"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneOther::kHeroBookWindow) != nullptr; }, 10,
                                  "the hero book"));
    engine::Node* heroes = findOnScreen(SceneOther::kHeroBookWindow);
    auto* sliding = dynamic_cast<engine::ScrollView*>(findTag(heroes, SceneOther::kBookScrollView));
    ASSERT_NE(sliding, nullptr);
    auto* early = dynamic_cast<engine::Button*>(sliding->getChildByTag(5));
    ASSERT_NE(early, nullptr);
    // The touch means something only while the list is still opening. Once the list is at rest,
    // the same touch on hero 5 would rightly open the detail.
    ASSERT_EQ(m_Driver.seqStep(), SceneOther::ListOpening);
    // Both halves of the touch are given to the button directly, so it is the scene's step that
    // has to turn it away.
    ASSERT_TRUE(engine::InputHooks::fireButton(early, engine::Widget::TouchEventType::BEGAN));
    ASSERT_TRUE(engine::InputHooks::fireButton(early, engine::Widget::TouchEventType::ENDED));
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqHeroBook, SceneOther::ListShown, 60));
    m_Driver.step(5);
    EXPECT_EQ(m_Driver.seqStep(), SceneOther::ListShown);
    EXPECT_EQ(findOnScreen(SceneOther::kHeroDetail), nullptr);
    // The whole book is numbered, while buttons stand for the three heroes the player owns and
    // nothing else.
    EXPECT_EQ(numberLabels(heroes), settings->heroMaxNo);
    EXPECT_EQ(knownBlocks(heroes), (std::vector<int>{1, 5, 26})) << "the heroes the player owns";
    EXPECT_NE(findTag(heroes, SceneOther::kScrollBar), nullptr) << "81 heroes are more than the view";

    // A known block opens its detail; blocks beneath the popup take no touch until it closes.
    auto* view = dynamic_cast<engine::ScrollView*>(findTag(heroes, SceneOther::kBookScrollView));
    ASSERT_TRUE(m_Driver.tapNode(view->getChildByTag(5), "hero 5"));
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqHeroBook, SceneOther::DetailShown, 10));
    EXPECT_EQ(other()->getSelectedEntry(), 5);
    engine::Node* detail = findOnScreen(SceneOther::kHeroDetail);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(m_Driver.showsText(": 5"));
    EXPECT_TRUE(m_Driver.showsText(text("title_hero_book_detail")));
    m_Driver.step(30);
    // Hero 26 is also known and has a button that could be tapped, so it is the popup above it
    // that keeps the finger away.
    EXPECT_FALSE(driver::ScreenDriver::reachable(view->getChildByTag(26)));
    ASSERT_TRUE(m_Driver.tapNode(itemBelow(detail, SceneOther::kBackButton), "detail back"));
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqHeroBook, SceneOther::ListShown, 60));
    EXPECT_EQ(findOnScreen(SceneOther::kHeroDetail), nullptr);
    EXPECT_EQ(findTag(heroes, CmUtil::kGrayoutTag), nullptr);

    // Forward to the enemies: block 3 is enemy 1003.
    ASSERT_TRUE(switchTo(SceneOther::kHeroBookWindow, 1, SceneOther::SeqEnemyBook));
    // The new book can be at rest before the old one has been removed, so some frames pass before
    // the old window is checked.
    m_Driver.step(20);
    EXPECT_EQ(findOnScreen(SceneOther::kHeroBookWindow), nullptr) << "the old book left";
    engine::Node* enemies = findOnScreen(SceneOther::kEnemyBookWindow);
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(numberLabels(enemies), settings->enemyMaxNo);
    EXPECT_EQ(knownBlocks(enemies), std::vector<int>{1003});
    EXPECT_EQ(findTag(enemies, SceneOther::kScrollBar), nullptr) << "12 enemies fit the view";
    // A grid shorter than the view starts at the view's top.
    auto* grid = dynamic_cast<engine::ScrollView*>(findTag(enemies, SceneOther::kBookScrollView));
    ASSERT_NE(grid, nullptr);
    engine::Label* first = nullptr;
    // Keeps the first label among the children, which must be the one of block 1. Its height shows
    // where the grid begins.
    for (engine::Node* child : grid->getInnerContainer()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label != nullptr && first == nullptr)
            first = label;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(), "No.1");
    const float cell = CmUtil::getSprite("commn_black_bg_00.png")->getContentSize().height;
    // The label sits six sevenths of a cell below the top of the view; with a cell 70 high that is
    // 60. A short grid laid out from the bottom of the view would put it lower.
    EXPECT_FLOAT_EQ(first->getPositionY(), grid->getContentSize().height - cell / 7 * 6);
    EXPECT_TRUE(detailAndBack(enemies, 1003, SceneOther::SeqEnemyBook, SceneOther::kEnemyDetail));

    // The bosses: block 2 is enemy 2.
    ASSERT_TRUE(switchTo(SceneOther::kEnemyBookWindow, 2, SceneOther::SeqBossBook));
    m_Driver.step(20);
    engine::Node* bosses = findOnScreen(SceneOther::kBossBookWindow);
    ASSERT_NE(bosses, nullptr);
    EXPECT_EQ(findOnScreen(SceneOther::kEnemyBookWindow), nullptr);
    EXPECT_EQ(knownBlocks(bosses), std::vector<int>{2});
    EXPECT_TRUE(detailAndBack(bosses, 2, SceneOther::SeqBossBook, SceneOther::kBossDetail));

    // Choosing the book shown only closes the popup; the ring goes on to the heroes, once.
    ASSERT_TRUE(switchTo(SceneOther::kBossBookWindow, 2, SceneOther::SeqBossBook));
    m_Driver.step(30);
    EXPECT_NE(findOnScreen(SceneOther::kBossBookWindow), nullptr);
    EXPECT_EQ(findTag(findOnScreen(SceneOther::kBossBookWindow), SceneOther::kBookSwitchPopup), nullptr);
    ASSERT_TRUE(switchTo(SceneOther::kBossBookWindow, 0, SceneOther::SeqHeroBook));
    m_Driver.step(20);
    int heroWindows = 0;
    // Counts the scene's direct children, since findOnScreen gives back a single node and would
    // not reveal a second hero window under the same tag.
    for (engine::Node* child : other()->getChildren())
        heroWindows += child->getTag() == SceneOther::kHeroBookWindow ? 1 : 0;
    EXPECT_EQ(heroWindows, 1) << "the switch opens no second list";
    EXPECT_TRUE(backToMenu(SceneOther::kHeroBookWindow));
}

// No enemy or boss met yet: both books are all placeholders.
class SceneOtherEmptyBookTest : public SceneOtherBookTest {
protected:
    // Calls the menu fixture's SetUp directly and passes over that of the book fixture, so no
    // enemy and no boss is made known.
    void SetUp() override { SceneOtherTest::SetUp(); }
};

TEST_F(SceneOtherEmptyBookTest, WithNothingMetEveryBlockIsAPlaceholder)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kBookButton, SceneOther::SeqHeroBook, SceneOther::ListShown));
    ASSERT_TRUE(switchTo(SceneOther::kHeroBookWindow, 1, SceneOther::SeqEnemyBook));
    EXPECT_TRUE(knownBlocks(findOnScreen(SceneOther::kEnemyBookWindow)).empty());
    ASSERT_TRUE(switchTo(SceneOther::kEnemyBookWindow, 2, SceneOther::SeqBossBook));
    engine::Node* bosses = findOnScreen(SceneOther::kBossBookWindow);
    EXPECT_TRUE(knownBlocks(bosses).empty());
    // The numbers show that the grid was built in full. Without this check, an empty list of known
    // blocks could also mean that there was no grid at all.
    EXPECT_EQ(numberLabels(bosses), velorinengine::VleIF::getInstance()->getSettingInfo()->bossMaxNo);
}

TEST_F(SceneOtherTest, TheCreditsShowHeadingsPersonsAndSpacersAndADetail)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_EQ(other()->getCreditCount(), 8);
    ASSERT_TRUE(open(SceneOther::kCreditButton, SceneOther::SeqCredit, SceneOther::ListShown));
    engine::Node* window = findOnScreen(SceneOther::kCreditWindow);
    auto* table = dynamic_cast<engine::TableView*>(findTag(window, SceneOther::kCreditTable));
    ASSERT_NE(table, nullptr);
    std::vector<float> heights;
    for (ssize_t row = 0; row < table->getNumberOfRows(); ++row)
        heights.push_back(table->rowRect(row).size.height);
    // The eight rows are a heading, three persons, a spacer, a heading and two persons. Together
    // they are 610 high, which is less than the table, so no scroll bar is shown.
    EXPECT_EQ(heights, (std::vector<float>{40, 102, 102, 102, 20, 40, 102, 102}));
    EXPECT_EQ(findTag(window, SceneOther::kScrollBar), nullptr) << "the list fits the table";

    // A missing cell or label gives "(none)" instead of a null access, so a comparison that fails
    // prints something readable.
    auto label = [table](ssize_t row, int tag) {
        engine::TableViewCell* cell = table->cellAtIndex(row);
        auto* found = dynamic_cast<engine::Label*>(cell != nullptr ? findTag(cell, tag) : nullptr);
        return found != nullptr ? found->getString() : std::string("(none)");
    };
    EXPECT_EQ(label(0, SceneOther::kCreditHeading), text("credit_company_1"));
    EXPECT_EQ(label(1, SceneOther::kCreditName), text("credit_name_1"));
    EXPECT_EQ(label(1, SceneOther::kCreditClass), text("credit_class_1"));
    EXPECT_EQ(label(1, SceneOther::kCreditDegree), text("credit_degree_1"));
    EXPECT_NE(findTag(table->cellAtIndex(1), SceneOther::kCreditPicture), nullptr);
    EXPECT_TRUE(table->cellAtIndex(4)->getChildren().empty()) << "a spacer shows nothing";
    // No character other than a space may be found, which holds for an empty text and for one made
    // of spaces. The "(none)" of a missing label would fail, so the label itself has to be there.
    EXPECT_EQ(label(7, SceneOther::kCreditName).find_first_not_of(' '), std::string::npos)
        << "an entry without a name shows a blank one";

    // The detail no row opens, called as its button would be.
    other()->detailinfoButtonCb(nullptr, 2);
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqCredit, SceneOther::DetailShown, 10));
    engine::Node* detail = findOnScreen(SceneOther::kCreditDetail);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(m_Driver.showsText(text("credit_comment_2")));
    EXPECT_NE(findTag(window, CmUtil::kGrayoutTag), nullptr);
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.tapNode(itemBelow(detail, SceneOther::kBackButton), "detail back"));
    ASSERT_TRUE(m_Driver.waitFor<SceneOther>(SceneOther::SeqCredit, SceneOther::ListShown, 60));
    EXPECT_EQ(findOnScreen(SceneOther::kCreditDetail), nullptr);
    EXPECT_EQ(findTag(window, CmUtil::kGrayoutTag), nullptr);

    // Back and in again: a window built anew.
    ASSERT_TRUE(backToMenu(SceneOther::kCreditWindow));
    ASSERT_TRUE(open(SceneOther::kCreditButton, SceneOther::SeqCredit, SceneOther::ListShown));
    EXPECT_NE(findOnScreen(SceneOther::kCreditWindow), window);
}

TEST_F(SceneOtherTest, TheFacebookToggleFollowsTheLogInAndALateAnswerReachesNoLeftScene)
{
    ASSERT_NE(startOther(), nullptr);
    ASSERT_TRUE(open(SceneOther::kOptionButton, SceneOther::SeqOption, 2));
    // Logged out: the toggle logs in, and the answer places the toggle in its switched-on look.
    m_Activity->setFacebookLoggedIn(false);
    other()->facebookButtonCb(nullptr);
    // The slot is taken from the moment of the request until the answer arrives. Checking it on
    // both sides of the five frames shows that the answer came and freed it.
    EXPECT_TRUE(pif::PifPost::isPending(pif::EPifSlot::Sns));
    m_Driver.step(5);
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Sns));
    auto* toggle = dynamic_cast<engine::MenuItemSprite*>(
        CmUtil::getSwfConvBtn(findOnScreen(SceneOther::kOptionWindow), SceneOther::kFacebookToggle));
    ASSERT_NE(toggle, nullptr);
    auto* look = dynamic_cast<engine::Sprite*>(toggle->getNormalImage());
    ASSERT_NE(look, nullptr);
    // The picture's frame name is compared because the look is what the player sees; the toggle
    // being there would not show that it was switched.
    EXPECT_EQ(look->getSpriteFrameName(), "etc_chkbox_fb_on.png") << "the switched-on look";
    // The Twitter post goes out with the basic text.
    other()->twitterButtonCb(nullptr);
    m_Driver.step(5);
    ASSERT_FALSE(m_Activity->snsPosts().empty());
    EXPECT_EQ(m_Activity->snsPosts().back().text, text("sns_post_twitter_basic"));

    // A log-out whose answer comes after the scene has left.
    m_Activity->settings().answerDelayFrames = 600;
    other()->facebookButtonCb(nullptr);
    ASSERT_TRUE(pif::PifPost::isPending(pif::EPifSlot::Sns));
    // Starting the home replaces the other menu while the request is open. The slot must be free
    // right afterwards, long before the 600 frames are over, so the answer finds no listener
    // belonging to a scene that has left.
    ASSERT_TRUE(m_Driver.start([] { return SceneHome::createScene(CmMenuMenu, false); }));
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Sns)) << "the scene let go of its slot";
}
