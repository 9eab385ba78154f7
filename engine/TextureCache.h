#pragma once

#include "engine/Texture2D.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// The pictures in use, keyed by resolved path. A picture file is looked up through the
// FileUtils search paths; its size comes from the PNG header (Texture2D::kDefaultSide square
// when the file is not a PNG). A name that is not found gives null and is logged once.
//
// The cache holds one reference to each texture; sprites, frames and batch nodes hold their
// own. Removing a texture from the cache therefore leaves frames and sprites that use it
// intact (they keep their texture); removeUnusedTextures drops only textures nobody else holds,
// so the textures of cached sprite frames stay.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Null when the file cannot be found (logged once per name).
    Texture2D* addImage(const std::string& fileName);
    // A sheet's texture: when the file is there but is not a PNG (a protected texture), the
    // size the sheet gives is used instead of the default.
    Texture2D* addImage(const std::string& fileName, const Size& sheetSize);
    // A picture that a description file names (a font page, a tileset, a particle texture):
    // looked for next to that file first, then through the search paths. When neither has it
    // (logged once by name), a stand-in of `standInSize` that is not cached, so the caller always
    // gets a texture with a usable size.
    Texture2D* addImageNamedBy(const std::string& describingFile, const std::string& fileName, const Size& standInSize);
    // By resolved path, or by the name as the game passes it (resolved through the search paths).
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeUnusedTextures();
    void removeAllTextures();

    // Test reads: resolved paths held, holders besides the cache (-1 when not cached), and how
    // many picture files were opened so far.
    std::vector<std::string> getKeys() const;
    int getUseCount(const std::string& key) const;
    size_t getTextureCount() const { return m_Textures.size(); }
    int getFileReadCount() const { return m_FileReads; }

    // Drops every texture and forgets which names were logged.
    void reset();

private:
    TextureCache() = default;
    ~TextureCache();
    std::string findKey(const std::string& key) const;
    Texture2D* load(const std::string& fileName, const Size* sheetSize);

    std::map<std::string, Texture2D*> m_Textures; // retained
    std::set<std::string> m_LoggedNames;
    int m_FileReads = 0;
};

} // namespace engine
