#include "engine/SpriteFrame.h"

#include "engine/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    if (!frame->init(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect)
{
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize)
{
    if (rect.size.width < 0 || rect.size.height < 0) {
        return false;
    }
    setTexture(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame()
{
    setTexture(nullptr);
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture != nullptr) {
        texture->retain();
    }
    if (m_texture != nullptr) {
        m_texture->release();
    }
    m_texture = texture;
}

} // namespace engine
