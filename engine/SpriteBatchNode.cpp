/*
 * Builds a node around one retained texture. The file route loads the picture through TextureCache
 * and then joins the texture route; a refused setup deletes the half-built node and gives null.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, unsigned capacity)
{
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithFile(fileName, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity)
{
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithFile(const std::string& fileName, unsigned capacity)
{
    if (!initWithTexture(TextureCache::getInstance()->addImage(fileName), capacity))
        return false;
    // Must follow the texture setup, which writes the texture's own file name into the same field.
    m_FileName = fileName;
    return true;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity)
{
    if (texture == nullptr || !Node::init())
        return false;
    // Retained before the old texture is released, so setting the same one again cannot drop its
    // last reference.
    texture->retain();
    if (m_Texture != nullptr)
        m_Texture->release();
    m_Texture = texture;
    m_Capacity = capacity;
    m_FileName = texture->getFileName();
    return true;
}

SpriteBatchNode::~SpriteBatchNode()
{
    if (m_Texture != nullptr)
        m_Texture->release();
}

} // namespace engine
