/*
 * Pages through the story texts of a quest, one talk window at a time. The second update shows
 * page 0, and each touch on a talk that isn't the last brings the next through touchEventCb. Both
 * paths go through makeDialog, which replaces the old talk and advances m_PageIndex, the index of
 * the page to show next. The done callback runs just before the last page is built. The layer then
 * stays until its opener calls removeLayer.
 */
#include "Layer/HbdLayerStory.h"

#include "System/Dialog/HbdCustomText.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "Utility/kputil/Localization.h"

#include "engine/Actions.h"
#include "engine/EaseBackOut.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

namespace velorin {

LayerStory* LayerStory::create(const std::vector<velorinengine::SQuestStory>& pages, const std::function<void()>& done,
                               bool storyWindow, bool openAnimation)
{
    auto* layer = new LayerStory();
    if (!layer->init(pages, done, storyWindow, openAnimation)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerStory::init(const std::vector<velorinengine::SQuestStory>& pages, const std::function<void()>& done,
                      bool storyWindow, bool openAnimation)
{
    if (!initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    // Without pages the layer is done at once and takes no tag, so it never stands for a story.
    if (pages.empty()) {
        // This runs inside create, before the opener has received the layer pointer, so the
        // callback can't rely on it. m_State stays 0, which keeps update from asking for a page
        // that doesn't exist.
        if (done)
            done();
        return true;
    }
    setTag(kTag);
    m_Pages = pages;
    m_Done = done;
    m_StoryWindow = storyWindow;
    m_OpenAnimation = openAnimation;
    m_State = 1;
    return true;
}

void LayerStory::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerStory::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerStory::update(float)
{
    // State 1 means there are pages to show, and m_FirstPageShown makes this a one-time step;
    // later pages come from touches alone.
    if (m_State != 1 || m_FirstPageShown)
        return;
    // The first update raises the counter to 1 and returns, the second raises it to 2 and goes on.
    if (++m_FrameCount < 2)
        return;
    m_FirstPageShown = true;
    const bool last = m_Pages.size() == 1;
    if (last)
        callDone();
    makeDialog(0, last);
    // Only the first page gets the opening animation; the following ones simply take its place.
    if (m_OpenAnimation) {
        if (auto* dialog = dynamic_cast<Dialog*>(getChildByTag(kTalkTag)))
            dialog->popupOpen();
    }
}

// With three pages, m_PageIndex is 1 after the first page. One touch shows page 1 and makes it 2;
// the next finds 2 + 1 == 3, calls done and shows the last page, leaving 3. The range check turns
// away a call after that.
void LayerStory::touchEventCb()
{
    if (m_PageIndex < 0 || static_cast<size_t>(m_PageIndex) >= m_Pages.size())
        return;
    playSe(SoundSeDecide);
    const size_t page = static_cast<size_t>(m_PageIndex);
    const bool last = page + 1 == m_Pages.size();
    if (last)
        callDone();
    makeDialog(page, last);
}

void LayerStory::makeDialog(size_t page, bool last)
{
    // The talk may be the one whose touch brought us here: it stays alive until its handler ends.
    if (engine::Node* old = getChildByTag(kTalkTag)) {
        engine::RefPtr<engine::Node> keep(old);
        old->removeFromParentAndCleanup(true);
    }
    const velorinengine::SQuestStory& story = m_Pages[page];
    SDialogInfo info;
    DialogTouchCallback touch;
    // The last page gets an empty touch handler, so paging ends there and done isn't called a
    // second time.
    if (!last)
        touch = [this](engine::Touch*, engine::Event*) { touchEventCb(); };
    DialogBuilder::getInstance()->makeNavigator(info, touch, story.value, last, story.no, &story.numbers,
                                                CharKindPeople);
    Dialog* dialog = Dialog::create(info, NodeTagDialog);
    // Counted even when no dialog could be created, so the index moves on by one for each call.
    ++m_PageIndex;
    if (dialog == nullptr)
        return;
    if (!last)
        CmUtil::runDialogImgNextPage(dialog);
    // The talk is added under kTalkTag, the tag by which the next page, the opening animation and
    // removeLayer look it up. Its order 1 draws it over the story window at 0.
    addChild(dialog, 1, kTalkTag);
    if (m_StoryWindow)
        showStoryWindow(story);
}

void LayerStory::showStoryWindow(const velorinengine::SQuestStory& page)
{
    engine::Node* window = getChildByTag(kStoryWindowTag);
    // The frame is built for the first page that needs it and then reused; later pages only swap
    // the text, so the icon and the opening animation aren't started again.
    if (window == nullptr) {
        engine::Scale9Sprite* frame =
            engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
        if (frame == nullptr)
            return;
        frame->setContentSize(engine::Size(400, 60));
        frame->setPosition(320, 568);
        addChild(frame, 0, kStoryWindowTag);
        if (engine::Sprite* king = CmUtil::getSprite("commn_icon_kingtalk.png")) {
            king->setPosition(40, 20);
            frame->addChild(king, 1);
            CmUtil::runUpDownAction(king);
        }
        // Starts almost invisible, waits 0.4 seconds, then grows to full size in 0.2 seconds,
        // overshooting slightly before it settles.
        frame->setScale(0.001f);
        frame->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                                  engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f))));
        window = frame;
    }
    // The old text has to go before the new one is added under the same tag, or the two would
    // overlap.
    window->removeChildByTag(kStoryTextTag, true);
    const std::vector<int32_t> numbers{page.no};
    CustomText* text = CustomText::create(Localization::getInstance()->getString("comment_story_sub_msg1"),
                                          engine::Size(400, 60), CmUtil::kFont, 25, engine::Color3B::WHITE, &numbers);
    if (text == nullptr)
        return;
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // For the 400 by 60 frame this gives x 80 - 200 = -120 and y 30 - 10 = 20.
    text->setPosition(80 - window->getContentSize().width / 2, window->getContentSize().height / 2 - 10);
    window->addChild(text, 1, kStoryTextTag);
}

void LayerStory::callDone()
{
    // Works on a copy, so the function being run stays valid whatever the callback does to m_Done.
    std::function<void()> done = m_Done;
    if (done)
        done();
}

void LayerStory::removeLayer(bool closeDialog)
{
    if (!closeDialog) {
        removeFromParentAndCleanup(true);
        return;
    }
    auto* dialog = dynamic_cast<Dialog*>(getChildByTag(kTalkTag));
    if (dialog == nullptr) {
        // Nothing to close first (a story without pages): the grey backdrop must not stay.
        removeFromParentAndCleanup(true);
        return;
    }
    // The layer leaves only after the talk window has finished closing. Its removal may drop the
    // last reference, so keep holds it to the end of the lambda.
    dialog->popupClose([this] {
        engine::RefPtr<LayerStory> keep(this);
        removeFromParentAndCleanup(true);
    });
}

// Only the backdrop's opacity changes; the layer stays in the scene and its pages can still be
// turned.
void LayerStory::removeGrayout()
{
    setOpacity(0);
}

// m_StoryWindow stays as it was, so if it is set, a page turned after this builds the window
// again, opening animation included.
void LayerStory::removeSubWindow()
{
    if (engine::Node* window = getChildByTag(kStoryWindowTag)) {
        window->setVisible(false);
        window->removeFromParentAndCleanup(true);
    }
}

} // namespace velorin
