#include "VelorinEngine/VleManager.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureKey.h"

// Sprite sheets: a protected texture (".pvr.ccz") next to the sheet is used when present, with
// the key handed over first; otherwise the sheet's own texture reference applies.
namespace velorinengine {

void VleManager::loadTexture(const std::string& base)
{
    if (base.empty())
        return;
    const std::string plist = base + ".plist";
    const std::string protectedTexture = base + ".pvr.ccz";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const std::string found = engine::FileUtils::shared().fullPathForFilename(protectedTexture);
    if (found != protectedTexture) {
        const std::array<uint32_t, 4>& key = getTextureKey();
        for (int i = 0; i < 4; ++i)
            engine::TextureKey::setPart(i, key[static_cast<size_t>(i)]);
        cache->addSpriteFramesWithFile(plist, protectedTexture);
    } else {
        cache->addSpriteFramesWithFile(plist);
    }
}

} // namespace velorinengine
