// contentpictures <pictures.tsv> <particles.tsv> <package dir> <stamp>: makes a placeholder for
// every picture the game names, at its real size: a picture file of its own, or a frame of a
// sprite sheet (plist plus PNG texture, frames packed in rows), and a particle system file for
// every particle name. A placeholder is a flat colour taken from its name, with a darker frame,
// so that two pictures side by side can be told apart in a screenshot.

#include "Tsv.h"
#include "engine/FileUtils.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of pictures.tsv. The sheet "-" means the picture gets a PNG of its own; any other value
// names the sprite sheet it joins. x and y are not read from the manifest: they stay 0 until
// packSheet places the frame.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::string folder;
    std::string sheet;
    int x = 0;
    int y = 0;
};

// Pixels in rows from the top, four bytes each in the order red, green, blue, alpha, with no
// padding between rows. The vector must hold width * height * 4 bytes, since paint and encodePng
// compute offsets from the sizes without checking them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// 32-bit FNV-1a over the bytes of the name. The result depends on nothing but the name, so a
// picture keeps its colour from one run to the next. The unsigned multiplication wraps around by
// design.
uint32_t hashName(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Fills the w by h rectangle at x0, y0, which must lie wholly inside the image. The same call
// serves a lone picture at 0, 0 and a frame within a sheet.
void paint(Image& img, int x0, int y0, int w, int h, const std::string& name)
{
    const uint32_t hash = hashName(name);
    // Seven bits of the hash are added to 80, so each channel falls between 80 and 207. Even
    // halved for the border, it stays at 40 or more and never turns black.
    const uint8_t r = static_cast<uint8_t>(80 + (hash & 0x7f));
    const uint8_t g = static_cast<uint8_t>(80 + ((hash >> 8) & 0x7f));
    const uint8_t b = static_cast<uint8_t>(80 + ((hash >> 16) & 0x7f));
    // The border is a 24th of the shorter side, but at least one pixel: a 240 by 48 picture gets
    // 2, and a 20 by 20 one gets 1 where the division alone gives 0.
    const int border = std::max(1, std::min(w, h) / 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.rgba.data() + (static_cast<size_t>(y0 + y) * img.width + x0) * 4;
        for (int x = 0; x < w; ++x) {
            const bool edge = x < border || y < border || x >= w - border || y >= h - border;
            row[x * 4 + 0] = edge ? r / 2 : r;
            row[x * 4 + 1] = edge ? g / 2 : g;
            row[x * 4 + 2] = edge ? b / 2 : b;
            row[x * 4 + 3] = 255;
        }
    }
}

bool writeFile(const fs::path& path, const void* data, size_t size)
{
    if (!engine::FileUtils::writeFileAtomically(path.string(), data, size)) {
        std::fprintf(stderr, "contentpictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// libpng reports a failure by a jump back here; nothing below changes after the jump point.
bool encodePng(png_structp png, png_infop info, const Image& img, std::vector<uint8_t>& bytes)
{
    // setjmp returns zero on the first pass and nonzero after a libpng error, which turns the jump
    // into a plain false. The byte vector and both libpng structs belong to writePng, so the jump
    // passes over no destructor here and the caller can still release everything.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // libpng hands over its output in pieces; each is appended to the caller's vector, reached
    // through the io pointer set here.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, img.rgba.data() + static_cast<size_t>(y) * img.width * 4);
    png_write_end(png, nullptr);
    return true;
}

// Encoded in memory, then written whole beside the target and renamed over it.
bool writePng(const fs::path& path, const Image& img)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && encodePng(png, info, img, bytes);
    // Runs after success and failure alike. If only the info struct could not be created, the
    // write struct is still released.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        std::fprintf(stderr, "contentpictures: cannot encode %s\n", path.c_str());
        return false;
    }
    return writeFile(path, bytes.data(), bytes.size());
}

// A manifest's folder stays inside the package folder: relative, with no ".." step.
bool insidePackage(const std::string& folder)
{
    const fs::path path(folder);
    // An absolute folder has to be refused because joining it with the / operator would discard
    // the package folder in front of it.
    if (folder.empty() || path.is_absolute() || folder.find('\\') != std::string::npos)
        return false;
    // Whole path steps are compared, so "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the package.
    for (const auto& step : path)
        if (step == "..")
            return false;
    return true;
}

// Picture, sheet and particle names are plain file names.
bool plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Returns true when the record must be rejected, after printing the reason, so callers only have
// to stop. Call it before any path is built from the record. The sheet marker "-" passes as a
// plain name, but an empty sheet column does not.
bool refusedPlace(const char* manifest, const std::string& record, const std::string& folder,
                  const std::vector<std::string>& names)
{
    if (!insidePackage(folder)) {
        std::fprintf(stderr, "contentpictures: %s: %s: the folder %s leaves the package folder\n", manifest,
                     record.c_str(), folder.c_str());
        return true;
    }
    for (const std::string& name : names) {
        if (!plainName(name)) {
            std::fprintf(stderr, "contentpictures: %s: %s: %s is not a plain file name\n", manifest, record.c_str(),
                         name.c_str());
            return true;
        }
    }
    return false;
}

bool writeText(const fs::path& path, const std::string& text)
{
    return writeFile(path, text.data(), text.size());
}

bool makeFolder(const fs::path& path)
{
    if (!engine::FileUtils::createDirectories(path.string())) {
        std::fprintf(stderr, "contentpictures: cannot make the folder %s\n", path.c_str());
        return false;
    }
    return true;
}

// Rows of frames no wider than the limit; the texture is as small as the rows allow.
void packSheet(std::vector<Picture*>& frames, int& width, int& height)
{
    // Tallest first, so frames sharing a row have similar heights and little space is lost under
    // them. The stable sort keeps manifest order among equal heights, which makes the layout
    // repeatable.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Picture* a, const Picture* b) { return a->height > b->height; });
    const int limit = 2048;
    int x = 0, y = 0, rowHeight = 0;
    width = 0;
    for (Picture* p : frames) {
        // With frames of 1500x100, 600x80 and 500x60, the second would reach 2100, so it starts a
        // new row at y 100 and the third follows it at x 600; the texture becomes 1500 by 180. The
        // x > 0 test lets a frame wider than the limit take a row of its own instead of leaving an
        // empty row before it.
        if (x > 0 && x + p->width > limit) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        p->x = x;
        p->y = y;
        x += p->width;
        rowHeight = std::max(rowHeight, p->height);
        width = std::max(width, x);
    }
    height = y + rowHeight;
}

// Must run after packSheet, which sets the positions written here. A frame of 500x60 at 600, 100
// becomes "{{600,100},{500,60}}". Frames are neither trimmed nor turned, hence the zero offset and
// a source size equal to the frame size.
std::string sheetPlist(const std::string& texture, const std::vector<Picture*>& frames, int width, int height)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Picture* p : frames) {
        s << "    <key>" << p->name << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << p->x << "," << p->y << "},{" << p->width << "," << p->height
          << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceColorRect</key><string>{{0,0},{" << p->width << "," << p->height << "}}</string>\n"
          << "      <key>sourceSize</key><string>{" << p->width << "," << p->height << "}</string>\n    </dict>\n";
    }
    s << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
      << "    <key>realTextureFileName</key><string>" << texture << "</string>\n"
      << "    <key>size</key><string>{" << width << "," << height << "}</string>\n"
      << "    <key>textureFileName</key><string>" << texture << "</string>\n  </dict>\n</dict>\n</plist>\n";
    return s.str();
}

std::string particlePlist(const std::string& texture, const std::string& hex)
{
    // The colour is read as hexadecimal RRGGBB: "ff8000" gives red 1, green 128/255 (about 0.5)
    // and blue 0.
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    auto channel = [&](int shift) { return static_cast<double>((rgb >> shift) & 0xff) / 255.0; };
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    auto real = [&](const char* key, double v) { s << "  <key>" << key << "</key><real>" << v << "</real>\n"; };
    real("angle", 90);
    real("angleVariance", 180);
    s << "  <key>blendFuncDestination</key><integer>1</integer>\n  <key>blendFuncSource</key><integer>770</integer>\n";
    real("duration", 0.5);
    s << "  <key>emitterType</key><integer>0</integer>\n";
    // Start and finish share one colour; only alpha, from 1 to 0, and size, from 24 to 8, change
    // over a particle's life.
    real("finishColorAlpha", 0);
    real("finishColorBlue", channel(0));
    real("finishColorGreen", channel(8));
    real("finishColorRed", channel(16));
    real("finishParticleSize", 8);
    real("gravityx", 0);
    real("gravityy", 0);
    s << "  <key>maxParticles</key><integer>40</integer>\n";
    real("particleLifespan", 0.6);
    real("particleLifespanVariance", 0.2);
    real("sourcePositionVariancex", 10);
    real("sourcePositionVariancey", 10);
    real("speed", 120);
    real("speedVariance", 40);
    real("startColorAlpha", 1);
    real("startColorBlue", channel(0));
    real("startColorGreen", channel(8));
    real("startColorRed", channel(16));
    real("startParticleSize", 24);
    real("startParticleSizeVariance", 8);
    s << "  <key>textureFileName</key><string>" << texture << "</string>\n</dict>\n</plist>\n";
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: contentpictures <pictures.tsv> <particles.tsv> <package dir> <stamp>\n");
        return 2;
    }
    // Serves twice: first it tells whether the picture manifest could be read, then it gathers the
    // results of the writes.
    bool ok = true;
    std::vector<Picture> pictures;
    for (const auto& row : readTsv(argv[1], ok)) {
        if (row.size() < 4) {
            std::fprintf(stderr, "contentpictures: a line with fewer than four columns (%s)\n",
                         row.empty() ? "" : row[0].c_str());
            return 1;
        }
        // A row without a fifth column counts as "-", a picture with its own file. atoi gives 0
        // for text that is not a number, so the size check below refuses that too.
        Picture p{row[0], std::atoi(row[1].c_str()), std::atoi(row[2].c_str()), row[3], row.size() > 4 ? row[4] : "-"};
        if (p.width < 1 || p.height < 1 || p.width > 4096 || p.height > 4096) {
            std::fprintf(stderr, "contentpictures: %s has no usable size\n", p.name.c_str());
            return 1;
        }
        // Every picture row is checked before the first file is written, so a bad one stops the
        // run with the package untouched.
        if (refusedPlace("pictures.tsv", p.name, p.folder, {p.name, p.sheet}))
            return 1;
        pictures.push_back(p);
    }
    if (!ok) {
        std::fprintf(stderr, "contentpictures: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path out = argv[3];
    // Keyed by folder and sheet, so the same sheet name in two folders makes two sheets. The map
    // points into the pictures vector, which must not grow from here on, as reallocation would
    // leave the pointers dangling.
    std::map<std::pair<std::string, std::string>, std::vector<Picture*>> sheets;
    for (Picture& p : pictures) {
        if (!makeFolder(out / p.folder))
            return 1;
        if (p.sheet == "-") {
            Image img{p.width, p.height, std::vector<uint8_t>(static_cast<size_t>(p.width) * p.height * 4)};
            paint(img, 0, 0, p.width, p.height, p.name);
            // The write stands before && ok so that it still runs after an earlier failure; one
            // run then reports every file that could not be written. The sheet and particle writes
            // below follow the same pattern.
            ok = writePng(out / p.folder / p.name, img) && ok;
        } else {
            sheets[{p.folder, p.sheet}].push_back(&p);
        }
    }
    for (auto& [key, frames] : sheets) {
        int width = 0, height = 0;
        packSheet(frames, width, height);
        // The vector starts zeroed, so any area that no frame covers stays fully transparent.
        Image img{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
        for (const Picture* p : frames)
            paint(img, p->x, p->y, p->width, p->height, p->name);
        const std::string texture = key.second + ".png";
        ok = writePng(out / key.first / texture, img) && ok;
        ok = writeText(out / key.first / (key.second + ".plist"), sheetPlist(texture, frames, width, height)) && ok;
    }
    bool particlesRead = true;
    // The columns are name, folder, texture file name and colour. The texture is only mentioned in
    // the plist; no picture is made for it here.
    for (const auto& row : readTsv(argv[2], particlesRead)) {
        if (row.size() < 4) {
            std::fprintf(stderr, "contentpictures: a particle line with fewer than four columns\n");
            return 1;
        }
        if (refusedPlace("particles.tsv", row[0], row[1], {row[0], row[2]}))
            return 1;
        if (!makeFolder(out / row[1]))
            return 1;
        ok = writeText(out / row[1] / (row[0] + ".plist"), particlePlist(row[2], row[3])) && ok;
    }
    if (!ok || !particlesRead) {
        std::fprintf(stderr, "contentpictures: writing the pictures failed\n");
        return 1;
    }
    // The stamp comes last and is reached only when everything before it succeeded, so a failed
    // run never renews it. It holds the number of picture rows, sheet frames included.
    return writeText(argv[4], std::to_string(pictures.size()) + " pictures\n") ? 0 : 1;
}
