// The friend list popup: its kinds and talks, the rows over the table view, the detail a row
// opens and the answers behind their yes/no, the ids handed back, and lists that change or hold
// heroes the master data does not know.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/MasterLookup.h"
#include "System/ScrollBar.h"

#include "engine/Button.h"
#include "engine/InputHooks.h"
#include "engine/MenuItem.h"

#include <set>

using namespace velorin;

namespace {

// Opens the friend list popup over a test screen and plays the part of its opener. Friends and
// requests come from the local game server through the client's network object, and the popup
// turns them into rows. A row's button opens the hero detail, whose button asks a yes/no question,
// and a yes stores the user id and runs a callback. The fixture's helpers find these stages by
// their tag paths. The callbacks only record their index, and removing the popup is left to the
// test.
constexpr int kOverlay = SceneBase::kOverlayLayerTag;
constexpr int kPopup = LayerFriend::kLayerTag;

// What the tavern and the home pass.
const SFriendInfo kTavernFriends{SFriendInfo::KindFriends,
                                 2,
                                 {"comment_edit_navi_alone", "comment_edit_navi_friend_list",
                                  "comment_edit_navi_friend_detail", "comment_edit_navi_friend_release", "", ""}};
// The number after the kind picks the guide, 2 here and 1 for the home, and the guide's face
// picture carries the same number; 0 means no guide. The six keys are, in order, the texts for an
// empty list, the list, the detail, the release question, the accept question and the refuse
// question.
const SFriendInfo kTavernRequests{SFriendInfo::KindReceivedRequests,
                                  2,
                                  {"", "comment_edit_navi_friend_agree_list", "comment_edit_navi_friend_detail", "",
                                   "comment_edit_navi_friend_agree", "comment_edit_navi_friend_reject"}};
const SFriendInfo kHomeRequests{SFriendInfo::KindReceivedRequests,
                                1,
                                {"", "comment_home_navi_friend_list", "comment_home_navi_friend_detail", "",
                                 "comment_home_navi_friend_agree", "comment_home_navi_friend_reject"}};

} // namespace

// Adds the steps a player takes in the friend list: open it, tap a row's detail, tap a button of
// the detail, answer the question. The tap helpers run 30 steps after the tap, so that what it
// opens or closes has settled before the next lookup.
class LayerFriendTest : public PopupFixture {
protected:
    // Each callback records its own index: 0 is back, 1 release or refuse, 2 accept. A test can
    // pass fewer to see how the popup copes without them, for example 1 for only back. The result
    // may be null, so tests check it before use.
    LayerFriend* open(const SFriendInfo& info, size_t callbacks = 3)
    {
        LayerFriend::Callbacks list;
        for (size_t i = 0; i < callbacks; ++i)
            list.push_back([this, i] { m_Calls.push_back(static_cast<int>(i)); });
        LayerFriend* popup = LayerFriend::create(info, list, overlay(), kPopup);
        if (popup != nullptr)
            overlay()->addChild(popup, 4, kPopup);
        m_Driver.step(30);
        return popup;
    }
    // The talk is a child of the overlay and not of the popup, so it needs its own removal. The
    // recorded calls go too, so the next case in the same test starts from nothing.
    void closeAll()
    {
        overlay()->removeChildByTag(kPopup);
        overlay()->removeChildByTag(LayerFriend::kTalkTag);
        m_Calls.clear();
        m_Driver.step(1);
    }

    // The friends the server holds for the player (other players by user id, name and hero),
    // fetched anew by the client as the tavern does before it opens the list.
    void setFriends(const std::vector<std::pair<std::string, int>>& friends)
    {
        // All users lose their friends first, so the list afterwards holds exactly the given ones.
        // A friend has to exist as a player and also be named by id in the user's friends. For the
        // name Ghost that id is user-Ghost.
        m_Server->withState([&](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
            for (auto& [device, user] : users)
                user.friends.clear();
            for (const auto& [name, heroId] : friends) {
                gameserver::Player player;
                player.userId = "user-" + name;
                player.name = name;
                player.hero = {"trn-" + name, 0, heroId, 7, 0, 0, 1001, 2001};
                seed.players.push_back(player);
                for (auto& [device, user] : users)
                    user.friends.insert(player.userId);
            }
        });
        // The change above reaches only the server; the client's own copy is replaced once this
        // answer has been pumped.
        ASSERT_TRUE(net->getFriendList(FriendStatusFriend));
        ASSERT_TRUE(pump());
        ASSERT_TRUE(net->getIsNetResult());
        ASSERT_EQ(net->getMyFriend().size(), friends.size());
    }

    // The text the guide says now, empty without a talk.
    std::string talk() const
    {
        engine::Node* node = overlay()->getChildByTag(LayerFriend::kTalkTag);
        if (node == nullptr)
            return "";
        const std::vector<std::string> texts = m_Driver.labelTexts(node);
        return texts.empty() ? "" : texts.front();
    }
    static std::string text(const std::string& key) { return Localization::getInstance()->getString(key, ""); }

    LayerFriend* list() const { return dynamic_cast<LayerFriend*>(overlay()->getChildByTag(kPopup)); }
    engine::TableView* table() const
    {
        return dynamic_cast<engine::TableView*>(
            m_Driver.find({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kTableTag}));
    }
    // Only live rows have cells, so a row scrolled out of view gives null, as does a missing
    // table.
    engine::Node* row(ssize_t index) const
    {
        engine::TableView* t = table();
        return t != nullptr ? t->cellAtIndex(index) : nullptr;
    }
    // The result tells only that the touch got through, not that a detail opened: a row whose
    // friend is gone takes the tap and opens nothing. Callers look at detail() for that.
    bool tapDetail(ssize_t index)
    {
        engine::Node* cell = row(index);
        bool tapped = m_Driver.tapNode(cell != nullptr ? cell->getChildByTag(LayerFriend::kDetailButtonTag) : nullptr,
                                       "detail of row " + std::to_string(index));
        m_Driver.step(30);
        return tapped;
    }
    LayerHeroDetail* detail() const
    {
        return dynamic_cast<LayerHeroDetail*>(m_Driver.find({kOverlay, kPopup, LayerFriend::kDetailTag}));
    }
    // A button of the open hero detail: the release widget, or the refuse (first) and accept
    // (second) items.
    bool tapDetailButton(int tag)
    {
        // In a release detail the button is a direct child of the window. In a request detail
        // kActionTag names a node that holds two items, so refuse is reached as kActionTag under
        // kActionTag and accept as kSecondActionTag under kActionTag. The tag alone cannot tell
        // release from refuse, hence the look at the kind.
        const bool release =
            tag == LayerHeroDetail::kActionTag && detail() != nullptr && detail()->getKind() == HeroDetailKindFriendRel;
        bool tapped = release
                          ? m_Driver.tap({kOverlay, kPopup, LayerFriend::kDetailTag, LayerHeroDetail::kWindowTag, tag})
                          : m_Driver.tap({kOverlay, kPopup, LayerFriend::kDetailTag, LayerHeroDetail::kWindowTag,
                                          LayerHeroDetail::kActionTag, tag});
        m_Driver.step(30);
        return tapped;
    }
    engine::Node* question() const { return m_Driver.find({kOverlay, kPopup, LayerFriend::kYesNoTag}); }
    bool answer(bool yes)
    {
        // kYesNoTag stands twice in the path, because the outer node and the one inside it that
        // holds the menu carry the same tag.
        bool tapped = m_Driver.tap({kOverlay, kPopup, LayerFriend::kYesNoTag, LayerFriend::kYesNoTag,
                                    LayerYesNo::kMenuTag, yes ? LayerYesNo::kYesTag : LayerYesNo::kNoTag});
        m_Driver.step(30);
        return tapped;
    }

    // Indexes of the callbacks run so far, oldest first. Tests compare the whole list, so an extra
    // call fails as well as a missing one.
    std::vector<int> m_Calls;
};

TEST_F(LayerFriendTest, EachKindShowsItsTitleRowsAndTalk)
{
    // An empty talkKey expects no text from the guide, and a null guideFace leaves the picture
    // unchecked.
    struct Case {
        const char* what;
        SFriendInfo info;
        bool noFriends;
        const char* title;
        int rows;
        std::string talkKey;
        const char* guideFace;
    };
    SFriendInfo silent = kTavernFriends;
    // The keys stay filled in, so the missing talk can come only from the guide number 0.
    silent.navigator = 0;
    SFriendInfo sent = kTavernFriends;
    sent.kind = SFriendInfo::KindSentRequests;
    const Case cases[] = {
        {"sent requests: only the title", sent, false, "Sent Requests", 0, "", nullptr},
        {"requests from the home", kHomeRequests, false, "Friend Requests", 1, "comment_home_navi_friend_list",
         "people_no1_face_normal.png"},
        {"requests from the tavern", kTavernRequests, false, "Friend Requests", 1,
         "comment_edit_navi_friend_agree_list", "people_no2_face_normal.png"},
        {"friends", kTavernFriends, false, "Friends", 2, "comment_edit_navi_friend_list", "people_no2_face_normal.png"},
        {"no guide: no talk", silent, false, "Friends", 2, "", nullptr},
        {"no friends", kTavernFriends, true, "Friends", 0, "comment_edit_navi_alone", "people_no2_face_normal.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the server's list lasts for the rest of the test, so the case that does it has
        // to be the last in the table.
        if (c.noFriends)
            setFriends({});
        LayerFriend* popup = open(c.info);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(shows(m_Driver.find({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kTitleTag}), c.title));
        EXPECT_EQ(popup->getRowCount(), c.rows);
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(table()->getNumberOfRows(), c.rows);
        EXPECT_EQ(talk(), c.talkKey.empty() ? "" : text(c.talkKey));
        if (c.guideFace != nullptr) {
            EXPECT_NE(m_Driver.findPicture(c.guideFace), nullptr);
        }
        EXPECT_TRUE(refusedTap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}))
            << "modal";
        closeAll();
    }
}

TEST_F(LayerFriendTest, ARowShowsTheFriendsHeroNameLevelHitPointsAndSkill)
{
    ASSERT_NE(open(kTavernFriends), nullptr);
    // The record comes from the client's list, so the expected hit points are worked out from the
    // friend's own level, weapon and armor instead of being a fixed number that changes with the
    // master data.
    const SPlaydataFriend maple = net->getMyFriend().at(0);
    engine::Node* cell = row(0);
    ASSERT_NE(cell, nullptr);
    const auto* info = MasterLookup::current().hero(maple.hero.heroId);
    ASSERT_NE(info, nullptr);
    const int hp =
        MasterLookup::current().heroStatusMax(1, *info, maple.hero.lv, maple.hero.weaponId, maple.hero.armorId);
    EXPECT_EQ(labelText(cell, LayerFriend::kNameTag), "Maple");
    EXPECT_EQ(labelText(cell, LayerFriend::kLevelTag), "Lv:12");
    EXPECT_EQ(labelText(cell, LayerFriend::kHitPointTag), "HP:" + std::to_string(hp));
    const auto* skill = velorinengine::VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(labelText(cell, LayerFriend::kSkillTag), text(skill->name));
    EXPECT_NE(cell->getChildByTag(LayerFriend::kHeroTag), nullptr);
    EXPECT_NE(cell->getChildByTag(LayerFriend::kFaceTag), nullptr);
    EXPECT_NE(cell->getChildByTag(LayerFriend::kRowPictureTag), nullptr);
    EXPECT_EQ(labelText(row(1), LayerFriend::kNameTag), "Quill");
}

TEST_F(LayerFriendTest, AReleaseIsAskedFirstAndHandsBackTheFriendsId)
{
    LayerFriend* popup = open(kTavernFriends);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tapDetail(1));
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->getKind(), HeroDetailKindFriendRel);
    EXPECT_EQ(detail()->getHero().heroId, 55) << "Quill's hero";
    EXPECT_EQ(popup->getChosenRow(), 1);
    EXPECT_EQ(talk(), text("comment_edit_navi_friend_detail"));
    EXPECT_TRUE(refusedTap({kOverlay, kPopup, LayerFriend::kBackTag})) << "the detail covers the list";

    ASSERT_TRUE(tapDetailButton(LayerHeroDetail::kActionTag));
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(talk(), text("comment_edit_navi_friend_release"));
    // A no must leave nothing behind: the talk goes back to the detail's text, no id is set, no
    // callback runs, and the same button can ask again below.
    ASSERT_TRUE(answer(false));
    EXPECT_EQ(talk(), text("comment_edit_navi_friend_detail"));
    EXPECT_EQ(popup->getReleaseUserID(), "");
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_NE(detail(), nullptr) << "a no keeps the detail open";

    ASSERT_TRUE(tapDetailButton(LayerHeroDetail::kActionTag));
    ASSERT_TRUE(answer(true));
    EXPECT_EQ(popup->getReleaseUserID(), "seed-friend-2");
    EXPECT_EQ(popup->getAgreeUserID(), "");
    EXPECT_EQ(m_Calls, (std::vector<int>{1}));
    // After a yes the state is -1 with the detail still open; a detail closed by its own back
    // button leaves 0 instead.
    EXPECT_EQ(popup->getDetailState(), -1);

    // The opener, its request done, closes the detail.
    bool ran = false;
    // The callback waits until the detail has gone, so it has not run right after the call. With
    // nothing to close it runs before removeDetail returns, and an opener must be ready for both.
    popup->removeDetail([&] { ran = true; });
    EXPECT_FALSE(ran);
    m_Driver.step(30);
    EXPECT_TRUE(ran);
    EXPECT_EQ(detail(), nullptr);
    bool ranAtOnce = false;
    popup->removeDetail([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce) << "without a detail";
}

TEST_F(LayerFriendTest, ARequestIsRefusedOrAcceptedBehindItsQuestion)
{
    struct Case {
        const char* what;
        int button;
        size_t callbacks;
        const char* questionKey;
        std::string agreed, rejected;
        // The expected callback indexes. With one callback passed, indexes 1 and 2 have no entry:
        // the id is still set, and nothing is called.
        std::vector<int> calls;
    };
    const Case cases[] = {
        {"refuse", LayerHeroDetail::kActionTag, 3, "comment_home_navi_friend_reject", "", "seed-request-1", {1}},
        {"accept", LayerHeroDetail::kSecondActionTag, 3, "comment_home_navi_friend_agree", "seed-request-1", "", {2}},
        {"accept with only the back callback",
         LayerHeroDetail::kSecondActionTag,
         1,
         "comment_home_navi_friend_agree",
         "seed-request-1",
         "",
         {}},
        {"refuse with only the back callback",
         LayerHeroDetail::kActionTag,
         1,
         "comment_home_navi_friend_reject",
         "",
         "seed-request-1",
         {}},
    };
    // The callbacks send no answer to the server, so seed-request-1 is in the list again for the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerFriend* popup = open(kHomeRequests, c.callbacks);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(tapDetail(0));
        ASSERT_NE(detail(), nullptr);
        EXPECT_EQ(detail()->getKind(), HeroDetailKindFriendReq);
        ASSERT_TRUE(tapDetailButton(c.button));
        EXPECT_EQ(talk(), text(c.questionKey));
        EXPECT_TRUE(popup->getAgreeUserID().empty() && popup->getRejectUserID().empty()) << "nothing before the yes";
        ASSERT_TRUE(answer(true));
        EXPECT_EQ(popup->getAgreeUserID(), c.agreed);
        EXPECT_EQ(popup->getRejectUserID(), c.rejected);
        EXPECT_EQ(popup->getReleaseUserID(), "");
        EXPECT_EQ(m_Calls, c.calls);
        closeAll();
    }
}

TEST_F(LayerFriendTest, ClosingTheDetailLetsAnotherRowBeChosen)
{
    LayerFriend* popup = open(kTavernFriends);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tapDetail(0));
    ASSERT_NE(detail(), nullptr);
    // Another row's detail button while a detail is open: the detail covers it, and even a touch
    // that got through changes nothing.
    auto* other = dynamic_cast<engine::Button*>(row(1)->getChildByTag(LayerFriend::kDetailButtonTag));
    ASSERT_NE(other, nullptr);
    // The hook respects the covering detail and refuses. The direct event below skips that check,
    // so the popup itself has to ignore a second row while row 0 is chosen.
    EXPECT_FALSE(engine::InputHooks::fireButton(other, engine::Widget::TouchEventType::ENDED));
    other->fireTouchEvent(engine::Widget::TouchEventType::ENDED);
    m_Driver.step(2);
    EXPECT_EQ(popup->getChosenRow(), 0);
    EXPECT_EQ(detail()->getHero().heroId, 15);

    ASSERT_TRUE(m_Driver.tap({kOverlay, kPopup, LayerFriend::kDetailTag, LayerHeroDetail::kWindowTag,
                              LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
    m_Driver.step(30);
    EXPECT_EQ(detail(), nullptr);
    // -1 means that no row is chosen, which lets the later tap on row 1 open its detail.
    EXPECT_EQ(popup->getChosenRow(), -1);
    EXPECT_EQ(popup->getDetailState(), 0);
    EXPECT_EQ(talk(), text("comment_edit_navi_friend_list"));
    EXPECT_TRUE(m_Calls.empty()) << "the detail's close is the popup's own";

    ASSERT_TRUE(tapDetail(1));
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->getHero().heroId, 55);
}

// The list is read afresh: a row the list no longer has opens nothing and can be chosen again.
TEST_F(LayerFriendTest, ARowTheListNoLongerHasOpensNothing)
{
    LayerFriend* popup = open(kTavernFriends);
    ASSERT_NE(popup, nullptr);
    // The popup is already open and keeps its two rows, while the client's list shrinks to one.
    // Row 1 can still be tapped, but its index is past the end of a list of size 1.
    setFriends({{"Maple", 15}});
    ASSERT_TRUE(tapDetail(1));
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(popup->getChosenRow(), -1);
    ASSERT_TRUE(tapDetail(0));
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->getHero().heroId, 15);
}

TEST_F(LayerFriendTest, AHeroWithoutMasterRecordKeepsItsRowAndCanBeReleased)
{
    // The two heroes differ at the detail: 9999 lacks a master record but opens one, while 0 opens
    // none.
    setFriends({{"Ghost", 9999}, {"Nobody", 0}});
    LayerFriend* popup = open(kTavernFriends);
    ASSERT_NE(popup, nullptr);
    for (ssize_t index : {0, 1}) {
        SCOPED_TRACE(index);
        engine::Node* cell = row(index);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->getChildByTag(LayerFriend::kDetailButtonTag), nullptr);
        // The name and level are left out together with the hero's pictures and values, but the
        // detail button checked above remains, since the release starts from it.
        for (int tag : {LayerFriend::kHeroTag, LayerFriend::kFaceTag, LayerFriend::kNameTag, LayerFriend::kLevelTag,
                        LayerFriend::kHitPointTag, LayerFriend::kSkillTag})
            EXPECT_EQ(cell->getChildByTag(tag), nullptr) << tag;
    }
    // A hero number below 1: the detail refuses it, and the row can be chosen again.
    ASSERT_TRUE(tapDetail(1));
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(popup->getChosenRow(), -1);

    ASSERT_TRUE(tapDetail(0));
    ASSERT_NE(detail(), nullptr);
    ASSERT_TRUE(tapDetailButton(LayerHeroDetail::kActionTag));
    ASSERT_TRUE(answer(true));
    EXPECT_EQ(popup->getReleaseUserID(), "user-Ghost");
    EXPECT_EQ(m_Calls, (std::vector<int>{1}));
}

// Many friends: the rows in view have cells, scrolling reuses them for the rows coming in, each
// showing its own friend, and the scroll bar follows.
TEST_F(LayerFriendTest, ALongListReusesItsCellsAndTheBarFollows)
{
    std::vector<std::pair<std::string, int>> many;
    // The index in the name shows whose data a cell carries, so a reused cell that kept its former
    // friend is noticed.
    for (int i = 0; i < 25; ++i)
        many.emplace_back("Friend" + std::to_string(i), i % 2 == 0 ? 15 : 55);
    setFriends(many);
    LayerFriend* popup = open(kTavernFriends);
    ASSERT_NE(popup, nullptr);
    engine::TableView* t = table();
    ASSERT_NE(t, nullptr);
    auto* bar = dynamic_cast<ScrollBar*>(
        m_Driver.find({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kScrollBarTag}));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionTop);
    const std::vector<ssize_t> firstRows = t->getLiveRows();
    ASSERT_FALSE(firstRows.empty());
    EXPECT_LT(firstRows.size(), 25u);
    // Holds each distinct cell seen while scrolling, so its size counts cells and not rows passed.
    std::set<engine::Node*> cells;
    for (ssize_t r : firstRows)
        cells.insert(t->cellAtIndex(r));

    // To the bottom, a screen at a time.
    for (float offset = t->getContentOffset().y; offset < 0; offset += t->getViewSize().height / 2) {
        // The offset is negative at the top and 0 at the bottom, and each step adds half the view
        // height. With a view of 400 and a start of -1000 it takes -1000, -800, -600, -400 and
        // -200; the loop ends before 0, which is why the exact bottom is set after it.
        ASSERT_TRUE(engine::InputHooks::setContentOffset(t, engine::Vec2(0, offset)));
        for (ssize_t r : t->getLiveRows())
            cells.insert(t->cellAtIndex(r));
    }
    ASSERT_TRUE(engine::InputHooks::setContentOffset(t, engine::Vec2(0, 0)));
    for (ssize_t r : t->getLiveRows()) {
        cells.insert(t->cellAtIndex(r));
        EXPECT_EQ(labelText(t->cellAtIndex(r), LayerFriend::kNameTag), "Friend" + std::to_string(r));
    }
    EXPECT_EQ(t->getLiveRows().back(), 24);
    // Two cells more than the first view are allowed: with 5 rows at first, up to 7 cells may
    // serve the 25 friends.
    EXPECT_LE(cells.size(), firstRows.size() + 2) << "cells are reused, not made per row";
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionBottom);

    // The button of a reused cell must report its present row, 24, and not one it showed earlier.
    ASSERT_TRUE(tapDetail(24));
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(popup->getChosenRow(), 24);
}

TEST_F(LayerFriendTest, BackLocksItselfAndCallsTheOpener)
{
    ASSERT_NE(open(kTavernFriends), nullptr);
    const int sounds = plays(3);
    ASSERT_TRUE(
        m_Driver.tap({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kBackTag, LayerFriend::kBackTag}));
    EXPECT_EQ(plays(3), sounds + 1);
    EXPECT_EQ(m_Calls, (std::vector<int>{0}));
    // The first tap has locked the button, so a second one cannot call the opener again while the
    // popup is still there.
    EXPECT_TRUE(refusedTap({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kBackTag, LayerFriend::kBackTag}));
    EXPECT_EQ(m_Calls, (std::vector<int>{0}));
    EXPECT_NE(list(), nullptr) << "the opener removes it";
    closeAll();

    // Without any callback the tap still goes through, and nothing is called.
    ASSERT_NE(open(kTavernFriends, 0), nullptr);
    ASSERT_TRUE(
        m_Driver.tap({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kBackTag, LayerFriend::kBackTag}));
    EXPECT_TRUE(m_Calls.empty());
}
