#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <string>

namespace engine {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth, Unknown };

// The window stand-in: a frame size in pixels (a setting) and a design resolution in points.
// Under show-all the whole design area is visible, scaled by min(frame / design) and centred.
class View : public Ref {
public:
    // Frame size given to views made by create() (default 640 x 1136).
    static void setDefaultFrameSize(const Size& size);
    static Size getDefaultFrameSize();

    static View* create(const std::string& name);

    const std::string& getViewName() const { return m_name; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The part of the frame (pixels) the design area covers.
    const Rect& getViewPortRect() const { return m_viewPort; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

private:
    View() = default;
    void updateScale();

    std::string m_name;
    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::Unknown;
    float m_scaleX = 1;
    float m_scaleY = 1;
    Rect m_viewPort;
};

} // namespace engine
