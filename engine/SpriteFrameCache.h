#pragma once

#include "engine/Geometry.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class PlistValue;
class SpriteFrame;
class Texture2D;

// Named sprite frames, filled from sheet plists. A sheet is read once per resolved file: adding
// it again costs a set lookup (the game adds a sheet on every character creation).
//
// Sheet reading: the "frames" dictionary in any of the usual layouts (x/y/width/height keys;
// "frame"/"offset"/"rotated"/"sourceSize"; "textureRect"/"spriteOffset"/"textureRotated"/
// "spriteSourceSize" with "aliases") and "metadata" for the texture name and size. A sheet with
// any broken frame adds nothing. The texture is the explicit file when one is given, else the
// metadata's name next to the plist, else the plist's name with ".png". A texture that is not
// on disk is logged once and replaced by a detached texture of the metadata size, so frame
// sizes stay right. A protected texture (".pvr.ccz") needs the TextureKey set first; without
// it the sheet is refused.
//
// A frame asked for by a name that is not known gives null and is logged once per name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Same lookup without logging a miss (for "frame, else file" fallbacks).
    bool hasSpriteFrame(const std::string& name) const { return m_Frames.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // The keys of a sheet's "frames" dictionary in file order (read from the file, not the
    // cache); false when the file is missing or not a sheet.
    static bool readFrameKeys(const std::string& plist, std::vector<std::string>& keys);

    // Test reads.
    size_t getSpriteFrameCount() const { return m_Frames.size(); }
    std::vector<std::string> getSpriteFrameNames() const;
    // How often the sheet file was actually read and parsed.
    int getSheetReadCount(const std::string& plist) const;
    const std::set<std::string>& getMissingNamesLogged() const { return m_LoggedMisses; }

    // Empties the cache and forgets logged names and read counts.
    void reset();

private:
    struct ParsedFrame;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    bool addSheet(const std::string& plist, const std::string* textureFileName, Texture2D* texture);
    static bool parseFrames(const PlistValue& frames, std::vector<ParsedFrame>& out, std::string& error);
    Texture2D* sheetTexture(const std::string& plistPath, const std::string& plist, const PlistValue& root,
                            const std::string* textureFileName, bool& refused);

    std::unordered_map<std::string, SpriteFrame*> m_Frames;          // retained
    std::map<std::string, std::vector<std::string>> m_FramesOfSheet; // resolved plist -> names
    std::map<std::string, int> m_SheetReads;
    std::set<std::string> m_LoggedMisses;
    std::set<std::string> m_LoggedTextures;
};

} // namespace engine
