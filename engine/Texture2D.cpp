/*
 * Builds a record of a picture's name, path and size, handed out autoreleased, so a caller that
 * keeps it must retain it.
 */
#include "engine/Texture2D.h"

namespace engine {

Texture2D* Texture2D::create(const std::string& fileName, const std::string& path, int pixelsWide, int pixelsHigh,
                             SizeSource source)
{
    auto* texture = new Texture2D();
    if (!texture->init(fileName, path, pixelsWide, pixelsHigh, source)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::init(const std::string& fileName, const std::string& path, int pixelsWide, int pixelsHigh,
                     SizeSource source)
{
    // Negative sizes are refused before any field changes, and create then returns null; zero is
    // accepted.
    if (pixelsWide < 0 || pixelsHigh < 0)
        return false;
    m_FileName = fileName;
    m_Path = path;
    m_PixelsWide = pixelsWide;
    m_PixelsHigh = pixelsHigh;
    m_SizeSource = source;
    return true;
}

} // namespace engine
