#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

class Texture2D;

// A node that groups sprites of one texture for drawing. Headless it only keeps the texture
// and the capacity it was asked for; children are ordinary children.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    // Null when the picture file cannot be found.
    static SpriteBatchNode* create(const std::string& fileName, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);

    bool initWithFile(const std::string& fileName, unsigned capacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return m_Texture; }
    const std::string& getFileName() const { return m_FileName; }
    unsigned getCapacity() const { return m_Capacity; }

    SpriteBatchNode() = default;

private:
    Texture2D* m_Texture = nullptr; // retained
    std::string m_FileName;
    unsigned m_Capacity = kDefaultCapacity;
};

} // namespace engine
