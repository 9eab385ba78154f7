/*
 * Builds nine-slice sprites from a frame, a frame name or an image file, and keeps the frame
 * retained while the sprite uses it. The factories go through build, and the variants with a
 * picture end in initWithSpriteFrame, which runs the basic init and then sets frame, size and
 * insets. A name is looked up in the frame cache, while a file becomes a texture wrapped in a new
 * frame.
 */
#include "engine/Scale9Sprite.h"

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

template <class Init>
Scale9Sprite* build(Init init)
{
    auto* sprite = new Scale9Sprite();
    // A sprite whose init fails is deleted directly: it hasn't been autoreleased yet, so no pool
    // will release it later.
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Scale9Sprite* Scale9Sprite::create()
{
    return build([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    return build([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(frameName, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return build([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& capInsets)
{
    return build([&](Scale9Sprite* s) { return s->initWithFile(fileName, capInsets); });
}

bool Scale9Sprite::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (frame == nullptr || !init())
        return false;
    setSpriteFrame(frame);
    setContentSize(frame->getOriginalSize());
    m_CapInsets = capInsets;
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!initWithSpriteFrame(frame, capInsets))
        return false;
    // Set last, since setSpriteFrame has just stored the frame's own name, which may differ from
    // the name looked up.
    m_FrameName = frameName;
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& capInsets)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (texture == nullptr)
        return false;
    // The frame covers the whole texture and takes the file name as its name, so
    // getSpriteFrameName returns that.
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    frame->setName(fileName);
    return initWithSpriteFrame(frame, capInsets);
}

Scale9Sprite::~Scale9Sprite()
{
    if (m_Frame != nullptr)
        m_Frame->release();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return;
    // Retain before release: if the same frame is set again and this sprite holds the last
    // reference, releasing first would destroy it.
    frame->retain();
    if (m_Frame != nullptr)
        m_Frame->release();
    m_Frame = frame;
    m_FrameName = frame->getName();
}

void Scale9Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame != nullptr) {
        setSpriteFrame(frame);
        m_FrameName = frameName;
    }
}

Size Scale9Sprite::getOriginalSize() const
{
    return m_Frame != nullptr ? m_Frame->getOriginalSize() : Size::ZERO;
}

std::string Scale9Sprite::getDescription() const
{
    std::string text = Node::getDescription();
    if (!m_FrameName.empty())
        text += (text.empty() ? "" : " ") + std::string("frame=") + m_FrameName;
    return text;
}

} // namespace engine
