/*
 * Sets up frames that share a retained texture. Both factories end in init, which refuses a
 * negative width or height before it touches the texture, and setTexture does all the retaining
 * and releasing, also for the destructor.
 */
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
    if (rect.size.width < 0 || rect.size.height < 0)
        return false;
    setTexture(texture);
    m_Rect = rect;
    m_Rotated = rotated;
    m_Offset = offset;
    m_OriginalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame()
{
    setTexture(nullptr);
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Retain comes before release, so passing the texture already held keeps it alive.
    if (texture != nullptr)
        texture->retain();
    if (m_Texture != nullptr)
        m_Texture->release();
    m_Texture = texture;
}

} // namespace engine
