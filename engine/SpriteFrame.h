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
    const std::string& getName() const { return m_Name; }
    void setName(const std::string& name) { m_Name = name; }

    Texture2D* getTexture() const { return m_Texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return m_Rect; }
    void setRect(const Rect& rect) { m_Rect = rect; }
    bool isRotated() const { return m_Rotated; }
    void setRotated(bool rotated) { m_Rotated = rotated; }
    const Vec2& getOffset() const { return m_Offset; }
    const Size& getOriginalSize() const { return m_OriginalSize; }
    void setOriginalSize(const Size& size) { m_OriginalSize = size; }

private:
    SpriteFrame() = default;
    friend class SpriteFrameCache;

    std::string m_Name;
    Texture2D* m_Texture = nullptr; // retained
    Rect m_Rect;
    bool m_Rotated = false;
    Vec2 m_Offset;
    Size m_OriginalSize;
};

} // namespace engine
