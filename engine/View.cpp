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
    view->m_name = name;
    view->m_frameSize = g_defaultFrameSize;
    view->m_designSize = g_defaultFrameSize;
    view->updateScale();
    view->autorelease();
    return view;
}

void View::setFrameSize(float width, float height)
{
    m_frameSize = Size(width, height);
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    updateScale();
}

void View::updateScale()
{
    if (m_designSize.width <= 0 || m_designSize.height <= 0) {
        return;
    }
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    switch (m_policy) {
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::FixedHeight: sx = sy; break;
    case ResolutionPolicy::FixedWidth: sy = sx; break;
    case ResolutionPolicy::ExactFit:
    case ResolutionPolicy::Unknown: break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    float w = m_designSize.width * sx;
    float h = m_designSize.height * sy;
    m_viewPort = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Size View::getVisibleSize() const
{
    if (m_policy == ResolutionPolicy::NoBorder) {
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return m_designSize;
}

Vec2 View::getVisibleOrigin() const
{
    if (m_policy == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        return Vec2((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

} // namespace engine
