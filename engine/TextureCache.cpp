#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngInfo.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

TextureCache* g_instance = nullptr;

// A full path is asked of the file lookup, which remembers what it read of the folder; a
// relative name that no search path holds is looked for where it stands.
bool isRegularFile(const std::string& path)
{
    if (path.empty())
        return false;
    if (path.front() == '/')
        return FileUtils::shared().isFileExist(path);
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

TextureCache* TextureCache::getInstance()
{
    if (g_instance == nullptr)
        g_instance = new TextureCache();
    return g_instance;
}

void TextureCache::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
}

std::string TextureCache::findKey(const std::string& key) const
{
    if (m_Textures.count(key) != 0)
        return key;
    const std::string resolved = FileUtils::shared().fullPathForFilename(key);
    return m_Textures.count(resolved) != 0 ? resolved : std::string();
}

Texture2D* TextureCache::addImage(const std::string& fileName)
{
    return load(fileName, nullptr);
}

Texture2D* TextureCache::addImage(const std::string& fileName, const Size& sheetSize)
{
    return load(fileName, &sheetSize);
}

Texture2D* TextureCache::addImageNamedBy(const std::string& describingFile, const std::string& fileName,
                                         const Size& standInSize)
{
    Texture2D* texture = nullptr;
    if (!fileName.empty()) {
        // With "fonts/a.fnt" and "a.png" this tries "fonts/a.png"; if that is no regular file, the
        // bare name goes through the search paths.
        const std::filesystem::path beside = std::filesystem::path(describingFile).parent_path() / fileName;
        texture = addImage(isRegularFile(beside.string()) ? beside.lexically_normal().string() : fileName);
    }
    if (texture == nullptr) {
        // The range is tested before the casts, because converting a float too large for int is
        // undefined; NaN fails the test too. 256 x 128 is kept, while 0 x 128 becomes 64 x 64.
        constexpr float kLargest = 65536;
        const bool given = standInSize.width >= 1 && standInSize.width <= kLargest && standInSize.height >= 1 &&
                           standInSize.height <= kLargest;
        const int width = given ? static_cast<int>(standInSize.width) : Texture2D::kDefaultSide;
        const int height = given ? static_cast<int>(standInSize.height) : Texture2D::kDefaultSide;
        texture = Texture2D::create(fileName, std::string(), width, height,
                                    given ? Texture2D::SizeSource::Sheet : Texture2D::SizeSource::Default);
    }
    return texture;
}

Texture2D* TextureCache::load(const std::string& fileName, const Size* sheetSize)
{
    if (fileName.empty())
        return nullptr;
    const std::string path = FileUtils::shared().fullPathForFilename(fileName);
    // Different names that resolve to one path share a texture, and a hit keeps the size of the
    // first load, ignoring sheetSize.
    if (auto found = m_Textures.find(path); found != m_Textures.end())
        return found->second;
    if (!isRegularFile(path)) {
        if (m_LoggedNames.insert(fileName).second)
            Log::write("TextureCache: picture not found: %s", fileName.c_str());
        return nullptr;
    }
    ++m_FileReads;
    int width = 0;
    int height = 0;
    Texture2D::SizeSource source = Texture2D::SizeSource::PngHeader;
    // The PNG header wins; the sheet's size is used only when the header cannot be read, and the
    // default side only when neither gave a width.
    if (!PngInfo::readFileSize(path, width, height) && sheetSize != nullptr && sheetSize->width > 0 &&
        sheetSize->height > 0) {
        width = static_cast<int>(sheetSize->width);
        height = static_cast<int>(sheetSize->height);
        source = Texture2D::SizeSource::Sheet;
    } else if (width == 0) {
        width = Texture2D::kDefaultSide;
        height = Texture2D::kDefaultSide;
        source = Texture2D::SizeSource::Default;
        if (m_LoggedNames.insert(fileName).second)
            Log::write("TextureCache: size of %s unknown, using %d x %d", fileName.c_str(), width, height);
    }
    // Not autoreleased: the reference from new becomes the map's own.
    auto* texture = new Texture2D();
    texture->init(fileName, path, width, height, source);
    m_Textures.emplace(path, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const std::string found = findKey(key);
    return found.empty() ? nullptr : m_Textures.at(found);
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = m_Textures.begin(); it != m_Textures.end(); ++it) {
        if (it->second == texture) {
            Texture2D* held = it->second;
            // The entry goes before the release, so the map never holds a pointer to a texture
            // that may just have been deleted.
            m_Textures.erase(it);
            held->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    const std::string found = findKey(key);
    if (found.empty())
        return;
    Texture2D* held = m_Textures.at(found);
    m_Textures.erase(found);
    held->release();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_Textures.begin(); it != m_Textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* held = it->second;
            it = m_Textures.erase(it);
            held->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    std::map<std::string, Texture2D*> old;
    // Swapping empties the map first, so nothing can be found in it while the textures are being
    // released.
    old.swap(m_Textures);
    for (auto& entry : old)
        entry.second->release();
}

std::vector<std::string> TextureCache::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Textures.size());
    for (const auto& entry : m_Textures)
        keys.push_back(entry.first);
    return keys;
}

int TextureCache::getUseCount(const std::string& key) const
{
    const std::string found = findKey(key);
    if (found.empty())
        return -1;
    // The cache's own reference is taken off: a count of 3 gives 2, and a result of 0 means only
    // the cache holds it.
    return static_cast<int>(m_Textures.at(found)->getReferenceCount()) - 1;
}

void TextureCache::reset()
{
    removeAllTextures();
    m_LoggedNames.clear();
    m_FileReads = 0;
}

} // namespace engine
