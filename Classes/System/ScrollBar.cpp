/*
 * Builds a scroll bar from two stretched pictures and places its thumb from a scroll offset. init
 * works out thumb height, travel and scroll range once; the updateBar calls then pass an offset to
 * update, which scales and clamps it, and moveTo stores and shows the result.
 */
#include "System/ScrollBar.h"

#include "Utility/kputil/KpLog.h"

#include "engine/DelegateScrollView.h"
#include "engine/Layout.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"

#include <algorithm>

namespace {

// Tries a loaded sprite frame of this name first, then a picture file; null when neither can be
// made.
engine::Scale9Sprite* nineSlice(const char* picture)
{
    if (engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName(picture))
        return frame;
    return engine::Scale9Sprite::create(picture);
}

} // namespace

ScrollBar* ScrollBar::create(float viewHeight, float contentHeight, const engine::Vec2& position, float startOffset)
{
    auto* bar = new ScrollBar();
    if (!bar->init(viewHeight, contentHeight, position, startOffset)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ScrollBar::init(float viewHeight, float contentHeight, const engine::Vec2& position, float startOffset)
{
    if (!engine::Node::init())
        return false;
    engine::Scale9Sprite* track = nineSlice("commn_scrollbar_00.png");
    m_Thumb = nineSlice("commn_scrollbar_01.png");
    if (track == nullptr || m_Thumb == nullptr) {
        KPLOG("no scroll bar pictures");
        return false;
    }
    const float width = track->getOriginalSize().width;
    track->setContentSize(engine::Size(width, viewHeight));
    track->setAnchorPoint(engine::Vec2(0, 0));
    track->setPosition(0, 0);
    addChild(track, 0, kTrackTag);
    setPosition(position);

    // Content no taller than the view fills the track.
    const bool scrolls = contentHeight > viewHeight && viewHeight > 0;
    // A view of 400 over content of 1600 gives a thumb of 100, a travel of 300 and a range of
    // 1200.
    m_ThumbHeight = scrolls ? viewHeight / contentHeight * viewHeight : viewHeight;
    m_Thumb->setContentSize(engine::Size(width, m_ThumbHeight));
    m_Thumb->setAnchorPoint(engine::Vec2(0, 1));
    track->addChild(m_Thumb, 0, kThumbTag);
    m_Travel = viewHeight - m_ThumbHeight;
    m_Range = scrolls ? contentHeight - viewHeight : 0;
    // The start offset is clamped because a replacement bar may have a shorter travel than the old
    // one.
    moveTo(startOffset < 0 ? m_Travel : std::min(startOffset, m_Travel));
    return true;
}

// The thumb hangs from its top edge, so its height is added to put the bottom edge at v. The top
// is tested first: a bar with no travel reports the top at v = 0.
void ScrollBar::moveTo(float v)
{
    m_BarPosY = v;
    m_Thumb->setPosition(0, v + m_ThumbHeight);
    m_BarPosition = v >= m_Travel ? BarPositionTop : (v <= 0 ? BarPositionBottom : BarPositionMiddle);
}

void ScrollBar::update(float offset, float snapBelow)
{
    if (m_Range <= 0) {
        KPLOG("scroll range 0: the bar stays");
        return;
    }
    // Offsets run from minus the range at the top to 0 at the bottom: with range 1200 and travel
    // 300, -600 gives 150.
    float v = -offset / m_Range * m_Travel;
    if (v >= m_Travel)
        v = m_Travel;
    else if (v <= snapBelow)
        v = 0;
    moveTo(v);
}

void ScrollBar::updateBar(const engine::ScrollView* view)
{
    if (view != nullptr && view->getInnerContainer() != nullptr)
        updateBarWidget(view->getInnerContainer()->getPositionY());
}

void ScrollBar::updateBar(const engine::DelegateScrollView* view)
{
    if (view != nullptr)
        updateBarTable(view->getContentOffset().y);
}

void ScrollBar::updateBarWidget(float innerContainerY)
{
    update(innerContainerY, 1.0f);
}

void ScrollBar::updateBarTable(float contentOffsetY)
{
    update(contentOffsetY, 0.0f);
}
