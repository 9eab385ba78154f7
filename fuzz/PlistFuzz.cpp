// The picture and text readers on arbitrary bytes: the property-list reader (and the particle
// settings read from what it gives), the bitmap-font description reader and the text layout
// must end without a crash or a hang on any input.
// The first byte sets the layout's line width (0 = no wrapping).

#include "engine/AutoreleasePool.h"
#include "engine/BMFontConfiguration.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Plist.h"
#include "engine/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const float maxWidth = static_cast<float>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    engine::Log::setSink(engine::LogSink::Null);
    engine::PlistValue value;
    if (engine::Plist::parse(text, value)) {
        auto* particles = new engine::ParticleSystemQuad();
        if (particles->initWithDictionary(value, "/fuzz/particle.plist") && particles->getTexture() == nullptr)
            __builtin_trap(); // a system always has a picture
        particles->release();
        engine::AutoreleasePool::shared().drain();
        // Walk what was read, as a sheet reader would.
        for (const auto& item : value.getItems()) {
            (void)item.asDouble();
            (void)item.asString();
        }
    }
    if (auto font = engine::BMFontConfiguration::parse(text))
        (void)font->getAdvance('0');
    size_t bytes = 0;
    for (const auto& line : engine::TextMetrics::layout(text, 10, maxWidth))
        bytes += line.text.size();
    // Lines are pieces of the text: never more bytes than it has.
    if (bytes > text.size())
        __builtin_trap();
    return 0;
}
