#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

class SpriteFrame;

// A nine-slice picture: a frame cut by cap insets into corners, edges and a centre, stretched
// to a preferred size. Headless it keeps the frame, the insets and the size; the content size is
// the preferred size (the frame's original size until one is set). Anchor at the centre.
// Cap insets are (left x, top y, width, height) of the stretchable centre, as usual; a zero
// rectangle means "centre third".
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null when the frame or file is missing.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* create(const std::string& fileName, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    virtual bool initWithFile(const std::string& fileName, const Rect& capInsets);
    ~Scale9Sprite() override;

    // Keeps the preferred size; unknown names keep the current frame.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return m_Frame; }
    const std::string& getSpriteFrameName() const { return m_FrameName; }

    void setCapInsets(const Rect& insets) { m_CapInsets = insets; }
    const Rect& getCapInsets() const { return m_CapInsets; }
    void setInsetLeft(float v) { m_CapInsets.origin.x = v; }
    void setInsetTop(float v) { m_CapInsets.origin.y = v; }

    // Same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The frame's own size, before stretching.
    Size getOriginalSize() const;

    std::string getDescription() const override;

    Scale9Sprite() = default;

private:
    SpriteFrame* m_Frame = nullptr; // retained
    std::string m_FrameName;
    Rect m_CapInsets;
};

} // namespace engine
