// The SNS post popup from its opener's side: title and header by service, the message shown on
// its lines and sent with line breaks, and the one "closed" callback however the popup ends.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerSns.h"
#include "System/Character/HbdNavigator.h"
#include "System/WindowTestSupport.h"
#include "VelorinEngine/VleIF.h"

#include "Platform/PifPost.h"
#include "activity/Reply.h"

using namespace velorin;

namespace {

constexpr int kTag = 1800001;

class LayerSnsTest : public PopupFixture {
protected:
    // The kind comes as a plain number so that a table of cases can supply it. Without
    // withCallback the popup gets an empty list, not a list holding an empty function.
    LayerSns* openSns(int kind, std::string message, bool withCallback = true)
    {
        std::vector<std::function<void()>> callbacks;
        if (withCallback)
            callbacks.push_back([this] { ++m_Closed; });
        LayerSns* popup = open(LayerSns::create(static_cast<pif::ESnsKind>(kind), message, callbacks), kTag);
        return popup;
    }
    bool tapPost() { return tapPopup({kTag, LayerSns::kWindowTag, LayerSns::kPostMenuTag, 0}); }
    bool tapBack() { return tapPopup({kTag, LayerSns::kWindowTag, LayerSns::kBackMenuTag, 0}); }

    int m_Closed = 0;
};

TEST_F(LayerSnsTest, TitleAndHeaderFollowTheServiceAndThePostKeepsTheKind)
{
    struct Case {
        int kind;
        const char* title;
        const char* header;
    };
    // Kinds 2 and 3 share title and header, so only the kind recorded with the post tells them
    // apart.
    const Case cases[] = {{1, "Post to Twitter", "quest_twposttitl.png"},
                          {2, "Post to Facebook", "quest_fbposttitl.png"},
                          {3, "Post to Facebook", "quest_fbposttitl.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(openSns(c.kind, "Cleared!"), nullptr);
        EXPECT_TRUE(showsText(c.title));
        EXPECT_NE(m_Driver.findPicture(c.header), nullptr);
        // The guide shows by its face picture alone.
        const velorinengine::SPeopleInfo* guide = velorinengine::VleIF::getInstance()->getPeopleInfo(1);
        ASSERT_NE(guide, nullptr);
        engine::Node* window = overlay()->getChildByTag(kTag)->getChildByTag(LayerSns::kWindowTag);
        ASSERT_NE(window, nullptr);
        // This figure is never added to the scene. It only supplies the file name of the normal
        // face, so the picture found must be the popup's own.
        Navigator* figure = Navigator::create(*guide, CharDirDown);
        ASSERT_NE(figure, nullptr);
        EXPECT_NE(m_Driver.findPicture(figure->getFaceFileName(FaceNormal)), nullptr);
        for (engine::Node* child : window->getChildren())
            EXPECT_EQ(dynamic_cast<Navigator*>(child), nullptr) << "no whole figure";
        ASSERT_TRUE(tapPost());
        ASSERT_FALSE(m_Activity->snsPosts().empty());
        // The recorded posts pile up over the cases, so the newest one belongs to this case.
        EXPECT_EQ(m_Activity->snsPosts().back().kind, c.kind);
        m_Driver.step(30); // the platform's answer closes the popup
        EXPECT_FALSE(isOpen(kTag));
    }
    // One call for each of the three cases: an answered post closes the popup and reports it just
    // as the back button does.
    EXPECT_EQ(m_Closed, 3);
}

TEST_F(LayerSnsTest, AMessageWithALineBreakShowsTwoLinesAndIsSentWithANewline)
{
    ASSERT_NE(openSns(1, "Quest cleared<br>Rank S"), nullptr);
    engine::Node* text = findPath(
        {SceneBase::kOverlayLayerTag, kTag, LayerSns::kWindowTag, LayerSns::kMessageTag, LayerSns::kTextDialogTag});
    ASSERT_NE(text, nullptr);
    std::vector<std::string> lines;
    windowtest::collectTexts(text, lines);
    // The &lt;br&gt; splits the message into two labels on screen, while the text handed to the
    // platform carries a newline in its place.
    EXPECT_EQ(lines, (std::vector<std::string>{"Quest cleared", "Rank S"}));
    m_Activity->scriptSnsPost(activity::Reply::none());
    ASSERT_TRUE(tapPost());
    ASSERT_EQ(m_Activity->snsPosts().size(), 1u);
    EXPECT_EQ(m_Activity->snsPosts()[0].text, "Quest cleared\nRank S");
    // The size is passed along even though the post has no image.
    EXPECT_EQ(m_Activity->snsPosts()[0].width, 240);
    EXPECT_EQ(m_Activity->snsPosts()[0].height, 320);
    EXPECT_FALSE(m_Activity->snsPosts()[0].image.has_value());
}

TEST_F(LayerSnsTest, BackAndALateAnswerCloseOnceAndTheAnswerAfterwardsReachesNothing)
{
    // The answer comes while the back button's close runs: one callback, one removal.
    m_Activity->scriptSnsPost(activity::Reply::withCode(1).after(5));
    ASSERT_NE(openSns(1, "x"), nullptr);
    ASSERT_TRUE(tapPost());
    ASSERT_TRUE(tapBack());
    // Long enough for both the answer and the back button's close, so a second callback would show
    // up in the count.
    m_Driver.step(40);
    EXPECT_EQ(m_Closed, 1);
    EXPECT_FALSE(isOpen(kTag));

    // Back while the post is pending; its answer comes after the popup has gone.
    m_Activity->scriptSnsPost(activity::Reply::withCode(1).after(60));
    ASSERT_NE(openSns(1, "x"), nullptr);
    ASSERT_TRUE(tapPost());
    ASSERT_TRUE(tapBack());
    // Enough for the popup to close while the answer scripted with after(60) is still outstanding.
    m_Driver.step(30);
    EXPECT_EQ(m_Closed, 2);
    // Closing the popup must free the Sns slot itself. If it waited for the answer, a post made
    // from the next popup would be dropped.
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Sns)) << "the next post is not dropped";
    m_Driver.step(60);
    // With the 30 frames before, 90 have now run, so the late answer has come and must not have
    // called the closed popup's callback again.
    EXPECT_EQ(m_Closed, 2);
}

// No counter is wired up here, so the point is that back copes with an empty callback list and the
// popup still goes.
TEST_F(LayerSnsTest, WithoutCallbacksThePopupClosesAndCallsNothing)
{
    ASSERT_NE(openSns(2, "x", false), nullptr);
    ASSERT_TRUE(tapBack());
    m_Driver.step(30);
    EXPECT_FALSE(isOpen(kTag));
    EXPECT_EQ(m_Closed, 0);
}

} // namespace
