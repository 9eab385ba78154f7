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

    const std::string& getViewName() const { return m_Name; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_FrameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_DesignSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_Policy; }
    float getScaleX() const { return m_ScaleX; }
    float getScaleY() const { return m_ScaleY; }
    // The part of the frame (pixels) the design area covers.
    const Rect& getViewPortRect() const { return m_ViewPort; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

private:
    View() = default;
    void updateScale();

    std::string m_Name;
    Size m_FrameSize;
    Size m_DesignSize;
    ResolutionPolicy m_Policy = ResolutionPolicy::Unknown;
    float m_ScaleX = 1;
    float m_ScaleY = 1;
    Rect m_ViewPort;
};

} // namespace engine
