#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

// A picture on screen: a texture rectangle or a sprite frame. Its content size is the frame's
// original size (or the texture rectangle's size); the anchor starts at the centre.
//
// Missing pictures: create(file) and createWithSpriteFrameName(name) give null when the picture
// or frame does not exist (logged once by name by the caches); setSpriteFrame(name) with an
// unknown name keeps the current picture.
class Sprite : public Node {
public:
    // An empty sprite: no texture, size 0 x 0 (holders, solid rectangles by setTextureRect).
    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;

    // Frames. setSpriteFrame(name) looks the frame up in the cache.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& frameName);
    // The frame shown; for a sprite made from a file, a frame of its texture and rectangle
    // (so the picture can be copied onto another sprite). Null for an empty sprite.
    SpriteFrame* getSpriteFrame();
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame != nullptr && frame == m_Frame; }
    // The name of the frame shown ("" for a picture by file or an empty sprite).
    const std::string& getSpriteFrameName() const { return m_FrameName; }
    // The picture file it was made from ("" for frames).
    const std::string& getFileName() const { return m_FileName; }

    // The animation hook: Animate shows each frame by name.
    void setDisplayFrameName(const std::string& frameName) override;
    std::string getDisplayFrameName() const override { return m_FrameName; }

    // Texture and rectangle. setTextureRect also sets the content size, which is how a plain
    // sprite becomes a solid rectangle of a given size (colour and opacity as set).
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return m_Texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_Rect; }
    bool isTextureRectRotated() const { return m_Rotated; }

    void setFlippedX(bool flipped) { m_FlippedX = flipped; }
    void setFlippedY(bool flipped) { m_FlippedY = flipped; }
    bool isFlippedX() const { return m_FlippedX; }
    bool isFlippedY() const { return m_FlippedY; }

    std::string getDescription() const override;

    // Public so game subclasses and the create helpers can build it; use create() to get one.
    Sprite();

private:
    void holdFrame(SpriteFrame* frame);

    SpriteFrame* m_Frame = nullptr; // retained
    Texture2D* m_Texture = nullptr; // retained
    Rect m_Rect;
    bool m_Rotated = false;
    bool m_FlippedX = false;
    bool m_FlippedY = false;
    std::string m_FrameName;
    std::string m_FileName;
};

} // namespace engine
