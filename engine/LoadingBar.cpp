/*
 * Implements a bar that stores a picture name and a fill percent and takes its size from the
 * picture. The shorter factories and the plain init lead to the full init, which loads the picture
 * before setting the percent.
 */
#include "engine/LoadingBar.h"

#include <algorithm>
#include <cstdio>

namespace engine {

LoadingBar* LoadingBar::create()
{
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percent)
{
    return create(textureName, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType type, float percent)
{
    return createAutoreleased<LoadingBar>(textureName, type, percent);
}

bool LoadingBar::init()
{
    // An empty name skips loading, so the content size stays as Widget::init left it.
    return init("", TextureResType::LOCAL, 0);
}

bool LoadingBar::init(const std::string& textureName, TextureResType type, float percent)
{
    if (!Widget::init())
        return false;
    if (!textureName.empty())
        loadTexture(textureName, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& textureName, TextureResType type)
{
    m_Texture = textureName;
    setContentSize(textureSize(textureName, type));
}

void LoadingBar::setPercent(float percent)
{
    // For example, 130 is stored as 100 and -5 as 0.
    m_Percent = std::clamp(percent, 0.0f, 100.0f);
}

std::string LoadingBar::getDescription() const
{
    char line[48];
    std::snprintf(line, sizeof line, "percent=%g", static_cast<double>(m_Percent));
    return line;
}

} // namespace engine
