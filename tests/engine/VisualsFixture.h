/*
 * Gives tests real files to load and the means to make them. A test writes its assets with
 * writeText() or writePng(), which also tell FileUtils that the folder has changed, and then loads
 * them by a name relative to that folder. deflated() and sheetPlist() only build strings, which a
 * test can embed in or write out as an asset. FileUtils and the caches are shared by the whole
 * process, so the order of the steps in SetUp() and TearDown() matters.
 */
#pragma once

// Shared by the picture, text, menu, tile-map and particle tests: a private asset folder per test, PNG files
// written with libpng, and the picture caches emptied around each test.

#include "engine/BMFontConfiguration.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TMXMapInfo.h"
#include "engine/TextureCache.h"
#include "engine/TextureKey.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace visuals_test {

// Bytes deflated in a zlib or a gzip wrapper, as tile-map layers and particle pictures hold them.
inline std::string deflated(const std::string& bytes, bool gzip)
{
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own.
    z_stream stream{};
    // Window bits of 15 give a zlib wrapper, and adding 16 asks for a gzip one.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size that one finishing call can need, so a single
    // deflate() does the whole job without a loop.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts off the unused end of the buffer, whose zero bytes would otherwise follow the
    // compressed stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Without this, a picture, font or map that an earlier test loaded under the same name could be
// returned in place of the file just written.
inline void resetPictureCaches()
{
    engine::SpriteFrameCache::getInstance()->reset();
    engine::TextureCache::getInstance()->reset();
    engine::BMFontConfiguration::purgeCache();
    engine::TMXMapInfo::purgeCache();
    engine::ParticleSystem::purgeCache();
    engine::TextureKey::reset();
}

class VisualsTest : public testing_support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name is part of the folder name because several suites share this fixture and
        // may use the same test names.
        m_Root = std::filesystem::temp_directory_path() /
                 ("visuals-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        engine::FileUtils::shared().reset();
        engine::FileUtils::shared().setResourceRoot(m_Root.string());
        resetPictureCaches();
    }
    void TearDown() override
    {
        // The folder is deleted last, once the caches, the engine and FileUtils are done with it.
        resetPictureCaches();
        EngineTest::TearDown();
        engine::FileUtils::shared().reset();
        std::filesystem::remove_all(m_Root);
    }

    std::string path(const std::string& relative) const { return (m_Root / relative).string(); }

    void writeText(const std::string& relative, const std::string& text) const
    {
        const auto target = m_Root / relative;
        std::filesystem::create_directories(target.parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before FileUtils hears of it.
        std::ofstream(target, std::ios::binary) << text;
        engine::FileUtils::shared().noteFilesChanged(); // as an installed package does
    }

    // A real PNG (grey, 8-bit) of the given size.
    void writePng(const std::string& relative, int width, int height) const
    {
        const auto target = m_Root / relative;
        std::filesystem::create_directories(target.parent_path());
        FILE* file = std::fopen(target.string().c_str(), "wb");
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_NE(file, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // One mid-grey row serves for the whole picture, at one byte per pixel. It is built before
        // setjmp() because a jump back past its construction would skip its destructor.
        std::vector<png_byte> row(static_cast<size_t>(width), 128);
        // libpng reports an error by jumping back to this point, where setjmp() then returns
        // non-zero. Both the structs and the file have to be released here, since the normal end
        // is not reached.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            FAIL() << "libpng failed writing " << relative;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        engine::FileUtils::shared().noteFilesChanged();
    }

    std::filesystem::path m_Root;
};

// A sheet plist in the "frame / offset / rotated / sourceSize" layout.
struct SheetFrame {
    // Becomes the key of the frame's entry in the plist.
    std::string name;
    std::string frame;      // "{{x,y},{w,h}}"
    std::string sourceSize; // "{w,h}"
    bool rotated = false;
};

// The texts are pasted in without XML escaping, so names must not contain characters such as & or
// <. Every frame gets the offset {0,0}; only its name, rectangle, rotation and source size vary.
inline std::string sheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture,
                              const std::string& size = "{256,256}")
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const auto& f : frames) {
        text += "<key>" + f.name + "</key><dict><key>frame</key><string>" + f.frame +
                "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
                (f.rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + f.sourceSize +
                "</string></dict>";
    }
    text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>" + size +
            "</string><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>\n";
    return text;
}

} // namespace visuals_test
