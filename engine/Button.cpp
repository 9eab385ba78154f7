/*
 * Keeps the names of a button's three pictures and works out what to show from the widget's flags
 * on each query, so there is no stored shown state to keep in step. Both init forms end in the one
 * with four arguments, which needs Widget::init to succeed before it turns touch on and loads the
 * pictures.
 */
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
    if (!Widget::init())
        return false;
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
    m_Normal = normal;
    m_Type = type;
    // An empty name is stored but leaves the content size as it was. The other two loaders never
    // touch the size, so it does not change with the shown state.
    if (!normal.empty())
        setContentSize(textureSize(normal, type));
}

void Button::loadTexturePressed(const std::string& pressed, TextureResType type)
{
    m_Pressed = pressed;
    if (!pressed.empty())
        textureSize(pressed, type); // a missing picture is logged by its cache
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType type)
{
    m_Disabled = disabled;
    if (!disabled.empty())
        textureSize(disabled, type);
}

Button::State Button::getShownState() const
{
    // Tested before the highlight, so a pressed button that is not bright still shows as disabled.
    if (!isEnabled() || !isBright())
        return State::DISABLED;
    return isHighlighted() ? State::PRESSED : State::NORMAL;
}

const std::string& Button::getShownTextureName() const
{
    switch (getShownState()) {
    // Only an empty name falls back to the normal picture; a name whose picture was not found is
    // still returned.
    case State::PRESSED: return m_Pressed.empty() ? m_Normal : m_Pressed;
    case State::DISABLED: return m_Disabled.empty() ? m_Normal : m_Disabled;
    case State::NORMAL: break;
    }
    return m_Normal;
}

float Button::getRendererScale() const
{
    // At the default zoom scale a pressed button gives 1.1, and 1 when the pressed action is off.
    return m_PressedActionEnabled && getShownState() == State::PRESSED ? 1 + m_ZoomScale : 1;
}

std::string Button::getDescription() const
{
    std::string text = Widget::getDescription();
    return getShownTextureName() + (text.empty() ? "" : " ") + text;
}

} // namespace engine
