/*
 * Hands out one shared sprite batch node per texture file under a target layer. reset has to name
 * that layer before createSpriteBatchNode can return a node; later requests for the same file find
 * the node kept in the map.
 */
#include "Utility/kputil/BatchNodeMng.h"

#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/SpriteBatchNode.h"

#include <memory>

namespace {

std::unique_ptr<BatchNodeMng>& instanceSlot()
{
    static std::unique_ptr<BatchNodeMng> instance;
    return instance;
}

} // namespace

BatchNodeMng* BatchNodeMng::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new BatchNodeMng());
    return slot.get();
}

void BatchNodeMng::deleteInstance()
{
    instanceSlot().reset();
}

BatchNodeMng::~BatchNodeMng()
{
    releaseNodes();
}

void BatchNodeMng::releaseNodes()
{
    // Gives up only the map's own references; the nodes are not removed from their layer.
    for (auto& entry : m_Nodes)
        entry.second->release();
    m_Nodes.clear();
}

void BatchNodeMng::reset(engine::Node* layer, int z)
{
    releaseNodes();
    m_Layer.reset(layer);
    m_Z = z;
}

engine::SpriteBatchNode* BatchNodeMng::createSpriteBatchNode(const std::string& file)
{
    if (!m_Layer)
        return nullptr;
    // The lookup gives the name unchanged when no search path holds the file.
    if (engine::FileUtils::shared().fullPathForFilename(file).size() <= file.size())
        return nullptr;
    const auto found = m_Nodes.find(file);
    if (found != m_Nodes.end())
        return found->second;
    engine::SpriteBatchNode* node = engine::SpriteBatchNode::create(file, kCapacity);
    if (node == nullptr)
        return nullptr;
    m_Layer->addChild(node, m_Z);
    // The layer's reference ends when the node is removed from it, so the map takes its own to
    // keep the stored pointer valid.
    node->retain();
    m_Nodes[file] = node;
    return node;
}
