#pragma once

#include "engine/Vector.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class Node;
class SpriteBatchNode;
} // namespace engine

// One sprite batch node per texture file, added to a chosen layer. Holds a reference on each
// node and on the layer, so a layer that left the tree never dangles here.
class BatchNodeMng {
public:
    static BatchNodeMng* getInstance();
    static void deleteInstance();

    // Releases every node held, then targets the layer at the z order.
    void reset(engine::Node* layer, int z);
    // The node for the file, made and added to the layer on first use; null without a target
    // layer or when the file is missing.
    engine::SpriteBatchNode* createSpriteBatchNode(const std::string& file);

    ~BatchNodeMng();

private:
    static constexpr unsigned kCapacity = 29;

    BatchNodeMng() = default;
    void releaseNodes();

    std::map<std::string, engine::SpriteBatchNode*> m_Nodes; // retained
    engine::RefPtr<engine::Node> m_Layer;
    int32_t m_Z = 0;
};
