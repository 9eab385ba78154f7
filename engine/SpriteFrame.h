#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <string>

namespace engine {

class Texture2D;

// A named piece of a texture: the rectangle on the sheet, whether it is stored turned by 90
// degrees, the trim offset and the size of the picture before trimming ("original size").
// A sprite showing the frame takes the original size as its content size.
class SpriteFrame : public Ref {
public:
    // rect in texture pixels (its size is the unrotated, trimmed picture size).
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);

    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    // Set by the frame cache when the frame is added under a name.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

private:
    SpriteFrame() = default;
    friend class SpriteFrameCache;

    std::string m_name;
    Texture2D* m_texture = nullptr; // retained
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
