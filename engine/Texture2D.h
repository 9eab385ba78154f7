#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <string>

namespace engine {

// A picture's stand-in: where it came from and how big it is. No pixels are kept.
class Texture2D : public Ref {
public:
    // Where the pixel size came from.
    enum class SizeSource { PngHeader, Sheet, Default };
    // Side of the size given to a picture whose size cannot be read (not a PNG, or a sheet
    // texture that is missing): big enough for layout and hit tests to stay meaningful.
    static constexpr int kDefaultSide = 64;

    static Texture2D* create(const std::string& fileName, const std::string& path, int pixelsWide, int pixelsHigh,
                             SizeSource source);

    bool init(const std::string& fileName, const std::string& path, int pixelsWide, int pixelsHigh, SizeSource source);

    // The name it was asked for, and the resolved path ("" when it was not found on disk).
    const std::string& getFileName() const { return m_FileName; }
    const std::string& getPath() const { return m_Path; }
    int getPixelsWide() const { return m_PixelsWide; }
    int getPixelsHigh() const { return m_PixelsHigh; }
    // In points; the headless layer uses one pixel per point.
    Size getContentSize() const { return Size(static_cast<float>(m_PixelsWide), static_cast<float>(m_PixelsHigh)); }
    SizeSource getSizeSource() const { return m_SizeSource; }

    // Nearest-neighbour sampling (alias) or linear (anti-alias, the default).
    void setAliasTexParameters() { m_Alias = true; }
    void setAntiAliasTexParameters() { m_Alias = false; }
    bool isAliasTexParameters() const { return m_Alias; }

private:
    friend class TextureCache; // builds its textures unpooled, owning the first reference
    Texture2D() = default;

    std::string m_FileName;
    std::string m_Path;
    int m_PixelsWide = 0;
    int m_PixelsHigh = 0;
    SizeSource m_SizeSource = SizeSource::Default;
    bool m_Alias = false;
};

} // namespace engine
