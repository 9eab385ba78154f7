/*
 * Builds a sprite from a particle plist and keeps the few emitter values that callers ask for.
 * create() hands out an autoreleased node, or null when initWithFile() fails. The removal is
 * scheduled in onEnter(), so setAutoRemoveOnFinish() has to be called before the node enters the
 * scene.
 */
#include "System/HbdParticleNode.h"

#include "engine/Actions.h"
#include "engine/Plist.h"
#include "engine/PlistValue.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

ParticleNode* ParticleNode::create(const std::string& file)
{
    auto* node = new ParticleNode();
    if (!node->initWithFile(file)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ParticleNode::initWithFile(const std::string& file)
{
    engine::PlistValue root;
    if (!engine::Plist::readFile(file, root) || !root.isDict())
        return false;
    engine::Texture2D* texture = nullptr;
    const std::string textureName = root["textureFileName"].asString();
    if (!textureName.empty())
        texture = engine::TextureCache::getInstance()->addImage(textureName);
    // A file that names no texture still gives a node; only an unreadable file or a failed sprite
    // init ends in failure.
    if (!(texture != nullptr ? engine::Sprite::initWithTexture(texture) : engine::Sprite::init()))
        return false;
    m_File = file;
    m_Angle = static_cast<float>(root["angle"].asDouble());
    m_EmitterMode = static_cast<int>(root["emitterType"].asInt());
    m_Gravity =
        engine::Vec2(static_cast<float>(root["gravityx"].asDouble()), static_cast<float>(root["gravityy"].asDouble()));
    // The fallback of -1 means endless emission, so such a node is not removed by onEnter().
    m_Duration = static_cast<float>(root["duration"].asDouble(-1.0));
    return true;
}

void ParticleNode::onEnter()
{
    engine::Sprite::onEnter();
    if (m_AutoRemove && m_Duration >= 0.0f)
        runAction(engine::Sequence::create(engine::DelayTime::create(m_Duration), engine::RemoveSelf::create()));
}

engine::Size ParticleNode::getTextureSize() const
{
    engine::Texture2D* texture = getTexture();
    if (texture == nullptr)
        return engine::Size();
    return engine::Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}
