#pragma once

// Shared set-up of the master-data tests: the search paths of the built package tree, and small
// archives written on the spot with the game's own archive writer.

#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "Utility/archive/ATCLocker.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vletest {

inline const std::string& packageRoot()
{
    static const std::string root = std::string(VELORIN_CONTENT_OUT) + "/Package/";
    return root;
}

// The package part of the game's search paths, in the game's order (English text tables).
inline std::vector<std::string> packageSearchPaths(const std::string& p)
{
    return {p,
            p + "Character/Hero",
            p + "Character/Enemy",
            p + "Character/People",
            p + "Character/Credit",
            p + "Effect/",
            p + "Particle/",
            p + "Item/",
            p + "Item/Armor",
            p + "Item/Consum",
            p + "Item/Material",
            p + "Item/Recipe",
            p + "Item/Weapon",
            p + "Skill/Enemy",
            p + "Skill/Hero",
            p + "Skill/SpAttack",
            p + "Quest/",
            p + "Quest/Detail",
            p + "Quest/Map",
            p + "Quest/Town",
            p + "UI/",
            p + "UI/Map",
            p + "Setting/",
            p + "Localized/en.lproj"};
}

// A folder of its own for each test (ctest runs tests in parallel).
inline std::string uniqueFolder(const std::string& tag)
{
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vle-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

inline std::string VleManagerPassword()
{
    return velorinengine::VleManager::getArchivePassword();
}

// Writes an archive holding the given entries; false when the writer refuses.
inline bool writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                         const std::string& password = VleManagerPassword())
{
    std::ostringstream out(std::ios::binary);
    ATCLocker locker;
    if (locker.open(out, password) != 0)
        return false;
    for (const auto& [name, content] : entries) {
        ATCFileEntry entry;
        entry.name = name;
        entry.name_utf8 = name;
        entry.size = static_cast<int64_t>(content.size());
        entry.attribute = 0;
        if (locker.addFileEntry(entry) != 0)
            return false;
    }
    if (locker.writeEncryptedHeader(out) != 0)
        return false;
    for (const auto& entry : entries) {
        const std::string& content = entry.second;
        if (locker.writeFileData(out, reinterpret_cast<const uint8_t*>(content.data()), content.size()) != 0)
            return false;
    }
    if (locker.close() != 0)
        return false;
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    file.close();
    engine::FileUtils::shared().noteFilesChanged(); // as an installed package does
    return static_cast<bool>(file);
}

// Fresh singletons and search paths for every test.
inline void resetReader(const std::vector<std::string>& searchPaths)
{
    velorinengine::VleIF::deleteInstance();
    velorinengine::VleManager::getInstance()->setDocumentLoader({});
    engine::FileUtils::shared().setSearchPaths(searchPaths);
}

} // namespace vletest
