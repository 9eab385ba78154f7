/*
 * Keeps the picture a node shows: a retained texture, the rectangle of it to use and, for some
 * sprites, a retained frame. The create calls go through a shared helper to an init method, which
 * runs init before setting the picture. Changes by file or frame end in setTexture and
 * setTextureRect, the latter also setting the content size. The file name and frame name record
 * where the picture came from, and switching to one kind clears the other.
 */
#include "engine/Sprite.h"

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// A failed object can be deleted directly because it has not yet been handed to autorelease. A
// good one comes back autoreleased, so a caller that keeps it must retain it or give it to an
// owner.
template <class T, class Init>
T* build(Init init)
{
    auto* object = new T();
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    holdFrame(nullptr);
    // The cast picks the pointer overload, as a bare nullptr could also match the std::string one.
    setTexture(static_cast<Texture2D*>(nullptr));
}

Sprite* Sprite::create()
{
    return build<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& fileName)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return build<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

bool Sprite::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& fileName)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (texture == nullptr || !initWithTexture(texture))
        return false;
    // Set last, so a failed load records no name.
    m_FileName = fileName;
    return true;
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (texture == nullptr || !initWithTexture(texture, rect, false))
        return false;
    m_FileName = fileName;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (texture == nullptr)
        return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (texture == nullptr || !init())
        return false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame != nullptr && initWithSpriteFrame(frame);
}

void Sprite::holdFrame(SpriteFrame* frame)
{
    // Retaining first keeps the frame alive when it is the one already held.
    if (frame != nullptr)
        frame->retain();
    if (m_Frame != nullptr)
        m_Frame->release();
    m_Frame = frame;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return;
    holdFrame(frame);
    m_FrameName = frame->getName();
    m_FileName.clear();
    setTexture(frame->getTexture());
    // A frame trimmed to 40 x 30 from an original 64 x 64 still gives a content size of 64 x 64,
    // so trimming does not shift the layout.
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr)
        return;
    // This call stores the frame's own name, so the requested name has to be written after it.
    setSpriteFrame(frame);
    m_FrameName = frameName; // an alias shows under the name it was asked by
}

SpriteFrame* Sprite::getSpriteFrame()
{
    // The frame is built on first request and held, so while it stays held later calls return the
    // same one. The recorded names are left alone.
    if (m_Frame == nullptr && m_Texture != nullptr)
        holdFrame(SpriteFrame::create(m_Texture, m_Rect, m_Rotated, Vec2::ZERO, getContentSize()));
    return m_Frame;
}

void Sprite::setDisplayFrameName(const std::string& frameName)
{
    Node::setDisplayFrameName(frameName);
    // An animation that restores "no frame" (a sprite made from a file) keeps the picture.
    if (!frameName.empty())
        setSpriteFrame(frameName);
}

void Sprite::setTexture(Texture2D* texture)
{
    // Changing between frames of one texture stops here with the reference counts untouched.
    if (texture == m_Texture)
        return;
    if (texture != nullptr)
        texture->retain();
    if (m_Texture != nullptr)
        m_Texture->release();
    m_Texture = texture;
}

void Sprite::setTexture(const std::string& fileName)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (texture == nullptr)
        return;
    // The old frame must go too, or getSpriteFrame would keep returning it for the new picture.
    holdFrame(nullptr);
    m_FrameName.clear();
    m_FileName = fileName;
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect)
{
    // Nothing is trimmed here, so the rectangle's own size becomes the content size.
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_Rect = rect;
    m_Rotated = rotated;
    setContentSize(untrimmedSize);
}

std::string Sprite::getDescription() const
{
    std::string text = Node::getDescription();
    // A sprite given just a texture pointer has neither name, so the node's own text stands alone.
    if (!m_FrameName.empty())
        text += (text.empty() ? "" : " ") + std::string("frame=") + m_FrameName;
    else if (!m_FileName.empty())
        text += (text.empty() ? "" : " ") + std::string("file=") + m_FileName;
    return text;
}

} // namespace engine
