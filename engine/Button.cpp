#include "engine/Button.h"

namespace engine {

Button* Button::create()
{
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type)
{
    return createAutoreleased<Button>(normal, pressed, disabled, type);
}

bool Button::init()
{
    return init("", "", "", TextureResType::LOCAL);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type)
{
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType type)
{
    m_normal = normal;
    m_type = type;
    if (!normal.empty()) {
        setContentSize(textureSize(normal, type));
    }
}

void Button::loadTexturePressed(const std::string& pressed, TextureResType type)
{
    m_pressed = pressed;
    if (!pressed.empty()) {
        textureSize(pressed, type); // a missing picture is logged by its cache
    }
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType type)
{
    m_disabled = disabled;
    if (!disabled.empty()) {
        textureSize(disabled, type);
    }
}

Button::State Button::getShownState() const
{
    if (!isEnabled() || !isBright()) {
        return State::DISABLED;
    }
    return isHighlighted() ? State::PRESSED : State::NORMAL;
}

const std::string& Button::getShownTextureName() const
{
    switch (getShownState()) {
    case State::PRESSED: return m_pressed.empty() ? m_normal : m_pressed;
    case State::DISABLED: return m_disabled.empty() ? m_normal : m_disabled;
    case State::NORMAL: break;
    }
    return m_normal;
}

float Button::getRendererScale() const
{
    return m_pressedActionEnabled && getShownState() == State::PRESSED ? 1 + m_zoomScale : 1;
}

std::string Button::getDescription() const
{
    std::string text = Widget::getDescription();
    return getShownTextureName() + (text.empty() ? "" : " ") + text;
}

} // namespace engine
