#pragma once

#include "engine/Widget.h"

#include <string>

namespace engine {

// A UI button with three pictures: normal, pressed (shown while a finger holds it) and
// disabled (shown while it is disabled, and while it is not bright: dimmed but touchable).
// A missing pressed or disabled picture shows the normal one. The content size is the normal
// picture's size. Touch is on from creation.
//
// Press zoom: with the pressed action on, the pictures are shown scaled by 1 + zoom scale
// (0.1 by default) while the button is pressed; the node's own scale is the game's and is
// never changed by it.
class Button : public Widget {
public:
    enum class State { NORMAL, PRESSED, DISABLED };

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& pressed, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType type = TextureResType::LOCAL);

    const std::string& getNormalTextureName() const { return m_Normal; }
    const std::string& getPressedTextureName() const { return m_Pressed; }
    const std::string& getDisabledTextureName() const { return m_Disabled; }
    TextureResType getTextureResType() const { return m_Type; }

    void setPressedActionEnabled(bool enabled) { m_PressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return m_PressedActionEnabled; }
    void setZoomScale(float scale) { m_ZoomScale = scale; }
    float getZoomScale() const { return m_ZoomScale; }

    // What is shown now: the state, its picture's name and the pictures' display scale.
    State getShownState() const;
    const std::string& getShownTextureName() const;
    float getRendererScale() const;

    std::string getDescription() const override;

    Button() = default;

private:
    std::string m_Normal;
    std::string m_Pressed;
    std::string m_Disabled;
    TextureResType m_Type = TextureResType::LOCAL;
    bool m_PressedActionEnabled = false;
    float m_ZoomScale = 0.1f;
};

} // namespace engine
