/*
 * Turns sheet plists into named, retained sprite frames and keeps them for lookup. The three
 * file-adding calls meet in addSheet, which resolves the path, parses the whole sheet into plain
 * records, finds the texture and only then fills the name map, so a refused sheet leaves the
 * stored frames as they were. An entry in the map from resolved plist to names marks a sheet as
 * loaded, and the bulk removals update it along with the frames.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TextureKey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

SpriteFrameCache* g_instance = nullptr;

// "{{x,y},{w,h}}" or "{w,h}": every number in order; false unless exactly `count` finite ones.
bool readNumbers(const PlistValue& value, size_t count, float* out)
{
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    const char* p = text.c_str();
    size_t found = 0;
    // Braces, commas and spaces only separate, and their nesting is not checked: "{{2,4},{30,40}}"
    // gives 2, 4, 30, 40.
    while (*p != '\0') {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            const double number = std::strtod(p, &end);
            // The count is tested before the write, so a fifth number in a four-number field is
            // refused instead of landing past the end of `out`. A lone sign or dot leaves `end` at
            // `p` and is refused as well.
            if (end == p || !std::isfinite(number) || found == count)
                return false;
            out[found++] = static_cast<float>(number);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

// Leaves `out` untouched on failure, so a caller can preset a default and ignore the result for an
// optional key.
bool readNumber(const PlistValue& dict, const char* key, float& out)
{
    const PlistValue* value = dict.find(key);
    if (value == nullptr || !(value->isNumber() || value->isString()))
        return false;
    const double number = value->asDouble(NAN);
    if (!std::isfinite(number))
        return false;
    out = static_cast<float>(number);
    return true;
}

// Keeps the trailing slash so a name can be appended directly: "ui/hero.plist" gives "ui/", and a
// bare "hero.plist" gives an empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "ui/hero.plist" becomes "ui/hero.png",
// while "ui/a.b/sheet" keeps its folder and becomes "ui/a.b/sheet.png".
std::string withPngExtension(const std::string& plist)
{
    const size_t dot = plist.find_last_of('.');
    const size_t slash = plist.find_last_of('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

} // namespace

// One frame as read from the plist, still without a texture, so the whole sheet can be checked
// before the first SpriteFrame is made.
struct SpriteFrameCache::ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Created on first use without a lock. After destroyInstance the next call builds a new, empty
// cache, so pointers to the old one must not be kept.
SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (g_instance == nullptr)
        g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    return addSheet(plist, nullptr, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    return addSheet(plist, &textureFileName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    return addSheet(plist, nullptr, texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    // Looks up the resolved path because addSheet stores its entries under that same form.
    return m_FramesOfSheet.count(FileUtils::shared().fullPathForFilename(plist)) != 0;
}

// Stops at the first bad frame with `error` naming it. `out` may then hold the frames before it,
// so the caller must drop the list on false. The layout is chosen for each entry by the key it
// has, with "frame" tried before "textureRect" and plain numbers as the last resort.
bool SpriteFrameCache::parseFrames(const PlistValue& frames, std::vector<ParsedFrame>& out, std::string& error)
{
    const auto& keys = frames.getKeys();
    const auto& items = frames.getItems();
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const PlistValue& entry = items[i];
        ParsedFrame frame;
        frame.name = keys[i];
        bool ok = entry.isDict();
        // Scratch space used again by each string field, so the rectangle has to be copied out
        // before the offset or the source size is read.
        float n[4] = {};
        if (ok && entry.find("frame") != nullptr) {
            // Rectangle strings with a rotated flag.
            ok = readNumbers(entry["frame"], 4, n);
            frame.rect = Rect(n[0], n[1], n[2], n[3]);
            frame.rotated = entry["rotated"].asBool(false);
            if (ok && entry.find("offset") != nullptr) {
                ok = readNumbers(entry["offset"], 2, n);
                frame.offset = Vec2(n[0], n[1]);
            }
            // An untrimmed picture is as large as its rectangle, so that is the default when no
            // source size is given.
            frame.originalSize = frame.rect.size;
            if (ok && entry.find("sourceSize") != nullptr) {
                ok = readNumbers(entry["sourceSize"], 2, n);
                frame.originalSize = Size(n[0], n[1]);
            }
        } else if (ok && entry.find("textureRect") != nullptr) {
            ok = readNumbers(entry["textureRect"], 4, n);
            frame.rect = Rect(n[0], n[1], n[2], n[3]);
            frame.rotated = entry["textureRotated"].asBool(false);
            if (ok && entry.find("spriteOffset") != nullptr) {
                ok = readNumbers(entry["spriteOffset"], 2, n);
                frame.offset = Vec2(n[0], n[1]);
            }
            frame.originalSize = frame.rect.size;
            if (ok && entry.find("spriteSourceSize") != nullptr) {
                ok = readNumbers(entry["spriteSourceSize"], 2, n);
                frame.originalSize = Size(n[0], n[1]);
            }
            // Aliases are optional extras: an entry that is empty or not a string is skipped
            // without failing the sheet.
            if (const PlistValue* aliases = entry.find("aliases"); ok && aliases != nullptr && aliases->isArray()) {
                for (const auto& alias : aliases->getItems())
                    if (alias.isString() && !alias.asString().empty())
                        frame.aliases.push_back(alias.asString());
            }
        } else if (ok) {
            // Plain numbers.
            float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
            // Position and size are required in this layout; the reads after it ignore their
            // result because the presets stand in for absent keys.
            ok = readNumber(entry, "x", x) && readNumber(entry, "y", y) && readNumber(entry, "width", w) &&
                 readNumber(entry, "height", h);
            readNumber(entry, "offsetX", ox);
            readNumber(entry, "offsetY", oy);
            float ow = w, oh = h;
            readNumber(entry, "originalWidth", ow);
            readNumber(entry, "originalHeight", oh);
            frame.rect = Rect(x, y, w, h);
            frame.offset = Vec2(ox, oy);
            // The sign is dropped, so an original width of -32 counts as 32. The rectangle's own
            // width and height get no such treatment and fail the check below when negative.
            frame.originalSize = Size(std::fabs(ow), std::fabs(oh));
        }
        if (ok && (frame.rect.size.width < 0 || frame.rect.size.height < 0 || frame.originalSize.width < 0 ||
                   frame.originalSize.height < 0))
            ok = false;
        if (!ok) {
            error = "frame \"" + frame.name + "\" is malformed";
            return false;
        }
        out.push_back(std::move(frame));
    }
    return true;
}

// Picks the texture for a sheet. Null comes back with `refused` set when the key is not complete;
// otherwise a file that cannot be loaded ends in the detached texture at the bottom.
Texture2D* SpriteFrameCache::sheetTexture(const std::string& plistPath, const std::string& plist,
                                          const PlistValue& root, const std::string* textureFileName, bool& refused)
{
    refused = false;
    const PlistValue& metadata = root["metadata"];
    Size sheetSize;
    float size[2] = {};
    // Without a readable size the sheet size keeps its default, and the sheet is still accepted.
    if (readNumbers(metadata["size"], 2, size))
        sheetSize = Size(size[0], size[1]);

    std::string textureName;
    if (textureFileName != nullptr) {
        textureName = *textureFileName;
    } else {
        textureName = metadata["textureFileName"].asString();
        if (textureName.empty())
            textureName = metadata["realTextureFileName"].asString();
        if (!textureName.empty()) {
            // The metadata names the texture relative to the plist.
            const std::string beside = folderOf(plistPath) + textureName;
            // When no such file lies beside the plist, the bare metadata name stays and is tried
            // as it is below.
            if (FileUtils::shared().isFileExist(beside))
                textureName = beside;
        } else {
            textureName = withPngExtension(plistPath);
        }
    }

    // Tested once the name is final, whichever way it was found, and before any attempt to load
    // it.
    if (TextureKey::isProtectedFileName(textureName.c_str()) && !TextureKey::isComplete()) {
        Log::write("SpriteFrameCache: protected texture key not set, sheet refused: %s", plist.c_str());
        refused = true;
        return nullptr;
    }

    TextureCache* textures = TextureCache::getInstance();
    if (FileUtils::shared().isFileExist(textureName)) {
        if (Texture2D* texture = textures->addImage(textureName, sheetSize))
            return texture;
    }
    // The set insert succeeds once per texture name, which keeps repeated adds from filling the
    // log.
    if (m_LoggedTextures.insert(textureName).second)
        Log::write("SpriteFrameCache: texture of %s not found: %s", plist.c_str(), textureName.c_str());
    return Texture2D::create(textureName, std::string(), static_cast<int>(sheetSize.width),
                             static_cast<int>(sheetSize.height), Texture2D::SizeSource::Sheet);
}

// Shared body of the adding calls; at most one of `textureFileName` and `texture` is set. A sheet
// already loaded returns true at once, even if another texture is passed this time.
bool SpriteFrameCache::addSheet(const std::string& plist, const std::string* textureFileName, Texture2D* texture)
{
    const std::string path = FileUtils::shared().fullPathForFilename(plist);
    if (m_FramesOfSheet.count(path) != 0)
        return true;
    PlistValue root;
    std::string error;
    if (!Plist::readFile(path, root, &error)) {
        Log::write("SpriteFrameCache: cannot read sheet %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    // Counted as soon as the plist has been read, so a sheet refused further down counts too. It
    // gets no loaded mark and is read again on the next try.
    ++m_SheetReads[path];
    const PlistValue* frames = root.find("frames");
    std::vector<ParsedFrame> parsed;
    if (frames == nullptr || !frames->isDict())
        error = "no \"frames\" dictionary";
    if ((frames == nullptr || !frames->isDict()) || !parseFrames(*frames, parsed, error)) {
        Log::write("SpriteFrameCache: sheet %s refused: %s", plist.c_str(), error.c_str());
        return false;
    }
    // A texture given by the caller skips both the name search and the key check.
    if (texture == nullptr) {
        bool refused = false;
        texture = sheetTexture(path, plist, root, textureFileName, refused);
        if (refused)
            return false;
    }

    // Creating this entry marks the sheet as loaded, even with no frames in it, so it must stay
    // behind the last refusal.
    std::vector<std::string>& names = m_FramesOfSheet[path];
    for (const ParsedFrame& entry : parsed) {
        // A frame and its aliases are one object, retained once per name it is stored under.
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset, entry.originalSize);
        addSpriteFrame(frame, entry.name);
        names.push_back(entry.name);
        for (const std::string& alias : entry.aliases) {
            addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
    }
    return true;
}

// Stores the frame under the name and replaces an earlier holder of it. The frame takes the name
// as its own only if it has none yet, so in a sheet the main name, added first, wins over the
// aliases.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame == nullptr || name.empty())
        return;
    frame->retain();
    if (frame->getName().empty())
        frame->setName(name);
    // The new frame was retained above, so releasing the old one is harmless even when both are
    // the same object.
    auto [it, inserted] = m_Frames.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

// The pointer is the cache's own reference; a caller who needs the frame after its removal must
// retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    if (auto found = m_Frames.find(name); found != m_Frames.end())
        return found->second;
    if (m_LoggedMisses.insert(name).second)
        Log::write("SpriteFrameCache: frame not found: %s", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (auto found = m_Frames.find(name); found != m_Frames.end()) {
        // Taken out first because the erase ends the iterator; the name is gone from the map
        // before the release can destroy the frame.
        SpriteFrame* frame = found->second;
        m_Frames.erase(found);
        frame->release();
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    const std::string path = FileUtils::shared().fullPathForFilename(plist);
    auto sheet = m_FramesOfSheet.find(path);
    if (sheet == m_FramesOfSheet.end())
        return;
    // Moved out because the erase destroys the stored list. Names that were already removed one by
    // one are passed over.
    const std::vector<std::string> names = std::move(sheet->second);
    m_FramesOfSheet.erase(sheet);
    for (const std::string& name : names)
        removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = m_Frames.begin(); it != m_Frames.end();) {
        // A count of 1 means that the map's own retain is the last one left.
        if (it->second->getReferenceCount() == 1) {
            SpriteFrame* frame = it->second;
            it = m_Frames.erase(it);
            frame->release();
        } else {
            ++it;
        }
    }
    // A sheet with frames gone must be read again next time it is added.
    for (auto sheet = m_FramesOfSheet.begin(); sheet != m_FramesOfSheet.end();) {
        // One missing name is enough to drop the loaded mark; frames that remain stay available
        // and are replaced when the sheet is read again.
        bool complete = true;
        for (const std::string& name : sheet->second)
            complete = complete && m_Frames.count(name) != 0;
        sheet = complete ? std::next(sheet) : m_FramesOfSheet.erase(sheet);
    }
}

void SpriteFrameCache::removeSpriteFrames()
{
    // Swapped out first, so the cache is already empty and consistent while the frames are being
    // released.
    std::unordered_map<std::string, SpriteFrame*> old;
    old.swap(m_Frames);
    m_FramesOfSheet.clear();
    for (auto& entry : old)
        entry.second->release();
}

bool SpriteFrameCache::readFrameKeys(const std::string& plist, std::vector<std::string>& keys)
{
    // Cleared up front, so the list is empty whenever the result is false.
    keys.clear();
    PlistValue root;
    if (!Plist::readFile(plist, root))
        return false;
    const PlistValue* frames = root.find("frames");
    if (frames == nullptr || !frames->isDict())
        return false;
    keys = frames->getKeys();
    return true;
}

std::vector<std::string> SpriteFrameCache::getSpriteFrameNames() const
{
    std::vector<std::string> names;
    names.reserve(m_Frames.size());
    for (const auto& entry : m_Frames)
        names.push_back(entry.first);
    // The hash map has no fixed order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

int SpriteFrameCache::getSheetReadCount(const std::string& plist) const
{
    auto found = m_SheetReads.find(FileUtils::shared().fullPathForFilename(plist));
    return found == m_SheetReads.end() ? 0 : found->second;
}

void SpriteFrameCache::reset()
{
    // The instance itself stays, so pointers from getInstance remain good, but frames the cache
    // alone held are destroyed.
    removeSpriteFrames();
    m_SheetReads.clear();
    m_LoggedMisses.clear();
    m_LoggedTextures.clear();
}

} // namespace engine
