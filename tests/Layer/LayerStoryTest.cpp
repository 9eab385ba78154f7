/*
 * Drives the paged story popup from its opener's side, with a counter as the "done" callback. The
 * talk window appears on the second frame, and from then on a touch on it turns the page. Done
 * runs when the last page shows, not when it is touched, and at once when there are no pages. The
 * popup stays on its last page until the opener calls removeLayer, so the tests close it
 * themselves.
 */
#include "PopupFixture.h"

#include "Layer/HbdLayerStory.h"

#include "engine/Vector.h"

using velorin::LayerStory;

namespace {

// The pages are all alike, so a test can tell them apart only by the popup's page index.
std::vector<velorinengine::SQuestStory> pages(int count)
{
    std::vector<velorinengine::SQuestStory> list;
    for (int i = 0; i < count; ++i)
        list.push_back({CharKindPeople, 1, "story_quest1_2", {1}});
    return list;
}

constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;

} // namespace

class LayerStoryTest : public PopupFixture {
protected:
    // Unlike the fixture's open, this steps no frame, so a test can watch the first ones, and it
    // passes no tag: the popup sets its own, and only when it has pages.
    LayerStory* open(int count)
    {
        LayerStory* story = LayerStory::create(
            pages(count), [this] { ++m_Done; }, true, true);
        if (story != nullptr)
            overlay()->addChild(story, 1);
        return story;
    }
    engine::Node* talk() const { return m_Driver.find({kOverlay, LayerStory::kTag, LayerStory::kTalkTag}); }

    int m_Done = 0;
};

TEST_F(LayerStoryTest, OnePageCallsDoneAsItShowsAndTakesNoTouch)
{
    LayerStory* story = open(1);
    ASSERT_NE(story, nullptr);
    m_Driver.step();
    EXPECT_EQ(talk(), nullptr);
    EXPECT_EQ(m_Done, 0);
    m_Driver.step();
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(m_Done, 1);
    // A single page has nothing to follow it, so the window must not offer the next icon.
    EXPECT_EQ(talk()->getChildByTag(NodeTagDialogWindow)->getChildByTag(NodeTagDialogNextIcon), nullptr);
    m_Driver.step(30);
    refusedTap({kOverlay, LayerStory::kTag, LayerStory::kTalkTag}); // taken or not, it must not advance
    EXPECT_EQ(story->getPageIndex(), 1);
    EXPECT_EQ(m_Done, 1);
}

TEST_F(LayerStoryTest, ThreePagesOneATouchDoneWithTheLastAndTheWindowMadeOnce)
{
    LayerStory* story = open(3);
    m_Driver.step(2);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(story->getPageIndex(), 1);
    // Kept to compare by address: turning a page must refill this window, not build another.
    engine::Node* window = story->getChildByTag(LayerStory::kStoryWindowTag);
    ASSERT_NE(window, nullptr);
    for (int page = 2; page <= 3; ++page) {
        m_Driver.step(30);
        ASSERT_TRUE(m_Driver.tapNode(talk(), "page " + std::to_string(page - 1)));
        EXPECT_EQ(story->getPageIndex(), page);
        // Done stays at 0 on page 2 and becomes 1 as page 3 shows, before any touch on that page.
        EXPECT_EQ(m_Done, page == 3 ? 1 : 0);
        EXPECT_EQ(story->getChildByTag(LayerStory::kStoryWindowTag), window);
    }
    m_Driver.step(30);
    refusedTap({kOverlay, LayerStory::kTag, LayerStory::kTalkTag});
    EXPECT_EQ(story->getPageIndex(), 3);
    EXPECT_EQ(m_Done, 1);
    story->removeLayer(true);
    m_Driver.step(60);
    EXPECT_EQ(overlay()->getChildByTag(LayerStory::kTag), nullptr);
}

// Without pages there is no talk window to close first: the popup still goes, grey backdrop and
// all, whichever way its opener closes it.
TEST_F(LayerStoryTest, NoPagesCallsDoneAtOnceAndClosesCleanly)
{
    for (bool closeDialog : {true, false}) {
        SCOPED_TRACE(closeDialog);
        m_Done = 0;
        engine::RefPtr<LayerStory> story(open(0)); // kept to look at it once it is removed
        ASSERT_NE(story.get(), nullptr);
        // Checked before any frame is stepped: without pages done has already run by the time the
        // popup is on the overlay.
        EXPECT_EQ(m_Done, 1);
        EXPECT_NE(story->getTag(), LayerStory::kTag) << "no pages, no tag";
        EXPECT_EQ(overlay()->getChildByTag(LayerStory::kTag), nullptr);
        m_Driver.step(5);
        EXPECT_EQ(m_Done, 1);
        EXPECT_EQ(talk(), nullptr);
        story->removeLayer(closeDialog);
        m_Driver.step(30);
        // The popup has no tag to be looked up by, so its missing parent is the proof that it was
        // removed.
        EXPECT_EQ(story->getParent(), nullptr);
    }
}
