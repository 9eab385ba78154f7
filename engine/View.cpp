/*
 * Maps a design area onto a frame by keeping one scale per axis and a viewport rectangle derived
 * from them. Changing the frame size, design size or policy recomputes these through
 * updateScale(), while the visible size and origin are worked out on request. The default frame
 * size is read by create(), so changing it leaves existing views alone.
 */
#include "engine/View.h"

#include <algorithm>

namespace engine {

namespace {
Size g_defaultFrameSize(640, 1136);
}

void View::setDefaultFrameSize(const Size& size)
{
    g_defaultFrameSize = size;
}

Size View::getDefaultFrameSize()
{
    return g_defaultFrameSize;
}

View* View::create(const std::string& name)
{
    auto* view = new View();
    view->m_Name = name;
    view->m_FrameSize = g_defaultFrameSize;
    view->m_DesignSize = g_defaultFrameSize;
    view->updateScale();
    view->autorelease();
    return view;
}

void View::setFrameSize(float width, float height)
{
    m_FrameSize = Size(width, height);
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0 || height <= 0)
        return;
    m_DesignSize = Size(width, height);
    m_Policy = policy;
    updateScale();
}

void View::updateScale()
{
    // Keeps the previous scale and viewport rather than dividing by zero.
    if (m_DesignSize.width <= 0 || m_DesignSize.height <= 0)
        return;
    float sx = m_FrameSize.width / m_DesignSize.width;
    float sy = m_FrameSize.height / m_DesignSize.height;
    switch (m_Policy) {
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::FixedHeight: sx = sy; break;
    case ResolutionPolicy::FixedWidth: sy = sx; break;
    case ResolutionPolicy::ExactFit:
    case ResolutionPolicy::Unknown: break;
    }
    m_ScaleX = sx;
    m_ScaleY = sy;
    float w = m_DesignSize.width * sx;
    float h = m_DesignSize.height * sy;
    // Centres the scaled design area. A 320 x 480 design in a 640 x 1136 frame under ShowAll
    // scales by min(2, 2.37) = 2, which gives 640 x 960 at x = 0, y = 88.
    m_ViewPort = Rect((m_FrameSize.width - w) / 2, (m_FrameSize.height - h) / 2, w, h);
}

Size View::getVisibleSize() const
{
    if (m_Policy == ResolutionPolicy::NoBorder)
        return Size(m_FrameSize.width / m_ScaleX, m_FrameSize.height / m_ScaleY);
    return m_DesignSize;
}

Vec2 View::getVisibleOrigin() const
{
    if (m_Policy == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        // Half of the cropped part lies on each side. A 320 x 284 design in a 640 x 1136 frame
        // scales by max(2, 4) = 4, so 160 x 284 is visible, starting at x = 80.
        return Vec2((m_DesignSize.width - visible.width) / 2, (m_DesignSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

} // namespace engine
