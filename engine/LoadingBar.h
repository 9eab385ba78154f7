#pragma once

#include "engine/Widget.h"

#include <string>

namespace engine {

// A bar filled to a percent (0 to 100, clamped) from the left or the right. The content size is
// the picture's size.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percent = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType type, float percent = 0);
    bool init() override;
    bool init(const std::string& textureName, TextureResType type, float percent);

    void loadTexture(const std::string& textureName, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return m_Texture; }
    void setPercent(float percent);
    float getPercent() const { return m_Percent; }
    void setDirection(Direction direction) { m_Direction = direction; }
    Direction getDirection() const { return m_Direction; }

    std::string getDescription() const override;

    LoadingBar() = default;

private:
    std::string m_Texture;
    float m_Percent = 0;
    Direction m_Direction = Direction::LEFT;
};

} // namespace engine
