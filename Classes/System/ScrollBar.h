#pragma once

// A vertical scroll indicator a list screen places beside its scroll view and moves from the
// view's scroll callback: a track as tall as the view (tag 4000) and a thumb in it (tag 4001)
// whose height is the visible share of the content.
//
// Thumb position v: 0 with the content at its bottom, the travel (track minus thumb) with the
// content at its top. getBarPosY is v from creation on, so a replacement bar made with the old
// bar's getBarPosY as its start offset puts the thumb where it was. Content no taller than the
// view (or none) gives a full-height thumb that never moves.

#include "engine/Node.h"

namespace engine {
class DelegateScrollView;
class Scale9Sprite;
class ScrollView;
} // namespace engine

class ScrollBar : public engine::Node {
public:
    static constexpr int kTrackTag = 4000;
    static constexpr int kThumbTag = 4001;
    // Where the content stands, for the screens' arrows.
    enum EBarPosition { BarPositionTop = 1, BarPositionMiddle = 2, BarPositionBottom = 3 };

    // A negative start offset puts the thumb at the top.
    static ScrollBar* create(float viewHeight, float contentHeight, const engine::Vec2& position, float startOffset);
    bool init(float viewHeight, float contentHeight, const engine::Vec2& position, float startOffset);

    // From the view's scroll callback. A widget scroll view: the y of its inner container (v up
    // to 1 snaps to 0). A table (or delegate) scroll view: its content offset y.
    void updateBar(const engine::ScrollView* view);
    void updateBar(const engine::DelegateScrollView* view);
    // The same from the offsets themselves.
    void updateBarWidget(float innerContainerY);
    void updateBarTable(float contentOffsetY);

    float getBarPosY() const { return m_BarPosY; }
    int getBarPosition() const { return m_BarPosition; }
    float getTravel() const { return m_Travel; }
    float getRange() const { return m_Range; }
    float getThumbHeight() const { return m_ThumbHeight; }

private:
    void moveTo(float v);
    void update(float offset, float snapBelow);

    engine::Scale9Sprite* m_Thumb = nullptr;
    float m_ThumbHeight = 0;
    float m_Travel = 0;
    float m_Range = 0;
    float m_BarPosY = 0;
    int m_BarPosition = BarPositionTop;
};
