// The tile-map reader on arbitrary bytes: the bytes up to the first NUL are the map, the rest is
// the external tileset every "source" names. A read must end without a crash, a hang or a
// runaway allocation, and a map that is read must hold exactly what its header promises.

#include "engine/AutoreleasePool.h"
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "engine/TMXLayer.h"
#include "engine/TMXMapInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::setSink(engine::LogSink::Null);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string mapText = input.substr(0, split);
    const std::string tileset = split == std::string::npos ? std::string() : input.substr(split + 1);
    auto readFile = [&tileset](const std::string&, std::string& out) {
        out = tileset;
        return !tileset.empty();
    };

    auto map = engine::TMXMapInfo::parse(mapText, "/fuzz/maps/map.tmx", readFile);
    if (!map)
        return 0;
    const size_t area = static_cast<size_t>(map->getWidth()) * static_cast<size_t>(map->getHeight());
    for (size_t i = 0; i < map->getLayers().size(); ++i) {
        const auto& layer = map->getLayers()[i];
        if (layer.gids.size() != area)
            __builtin_trap();
        for (uint32_t gid : layer.gids)
            (void)map->getPropertiesForGid(gid);
        engine::TMXLayer* node = engine::TMXLayer::create(map, i);
        if (node == nullptr)
            __builtin_trap();
        for (engine::Vec2 at : {engine::Vec2(0, 0), engine::Vec2(static_cast<float>(map->getWidth() - 1), 0),
                                engine::Vec2(-1, 0), engine::Vec2(0, static_cast<float>(map->getHeight()))})
            (void)node->getTileGIDAt(at);
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
