// Fuzzes the map's load from its folder: the test map of tests/fixtures/map (16 x 8, seven provinces)
// with one thing changed, loaded as the game loads it, its scans shared among the platform's threads.
// The first byte modulo 16 picks the change:
//   0-3   the four bitmaps drawn anew: the next two bytes give the width (1 to 40) and the height (1 to
//         140: up to five bands of the load's scans), each byte after them a pixel, row by row (the
//         province colour of its value modulo 10: the fixture's seven provinces, black, white and a
//         colour no province defines; its high bits the terrain, a river and the height), the last
//         pixels repeating the input;
//   4-11  a text file replaced by the rest of the input: "definition.csv", "default.map",
//         "adjacencies.csv", "positions.txt", "continent.txt", "climate.txt", "terrain.txt", "trees.txt"
//         (a "default.map" with a number above 2,000 in it is left out: a map of many provinces is the
//         load's ordinary work, which takes longer than a run may);
//   12-15 a bitmap replaced by the rest of the input: "provinces.bmp", "terrain.bmp", "rivers.bmp",
//         "topology.bmp" (one whose header claims more than 256 x 256 pixels is left out: a large map is
//         the load's ordinary work, which takes longer than a run may).
// A map that loads must hold every pixel's province in its pixel table and give each province's own
// pixels from its centroid and offsets, and its open-sea searches run between a spread of its provinces. The folder is copied afresh for every run and removed after it, so
// no cache the load writes reaches the next, and the text database the load's lookups fill is replaced;
// the working folder goes at exit.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "base/exception.h"
#include "base/list.h"
#include "definitions/modifierdefinition.h"
#include "file/discfile.h"
#include "fuzzfolder.h"
#include "fuzzlog.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

namespace {
constexpr const char* TextFiles[] = {"definition.csv", "default.map",  "adjacencies.csv", "positions.txt",
                                     "continent.txt",  "climate.txt",  "terrain.txt",     "trees.txt"};
constexpr const char* Bitmaps[] = {"provinces.bmp", "terrain.bmp", "rivers.bmp", "topology.bmp"};
// Blue, green, red of the fixture's provinces 1 to 7, then black, white and a colour no province defines.
constexpr uint8_t Colours[10][3] = {{171, 127, 93}, {93, 224, 146}, {244, 98, 199}, {166, 195, 41},
                                    {88, 69, 94},   {239, 166, 147}, {161, 40, 200}, {0, 0, 0},
                                    {255, 255, 255}, {7, 7, 7}};
constexpr int64_t MostRawPixels = 256 * 256;
constexpr int64_t MostNamedNumber = 2'000;

// The map folder: copied from the fixture (Copy) or removed. A call the fuzzer's timer signal interrupts
// is made again.
void PrepareFolder(bool copy) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all("map", error);
        if (!error && copy) std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map", error);
        if (!error) return;
    }
    abort();
}

// Whether a text names a number above MostNamedNumber.
bool NamesTooLargeANumber(const uint8_t* bytes, size_t size) {
    int64_t number = 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            number = 0;
            continue;
        }
        number = number * 10 + (bytes[i] - '0');
        if (number > MostNamedNumber) return true;
    }
    return false;
}

void WriteFile(const std::string& name, const uint8_t* bytes, size_t size) {
    std::ofstream file("map/" + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The four bitmaps drawn from the bytes (see the top of the file).
void DrawBitmaps(const uint8_t* bytes, size_t size) {
    const int32_t width = size > 0 ? 1 + bytes[0] % 40 : 1;
    const int32_t height = size > 1 ? 1 + bytes[1] % 140 : 1;
    const uint8_t* pixels = bytes + std::min<size_t>(size, 2);
    const size_t pixelCount = size > 2 ? size - 2 : 0;
    CBitmap provinces(width, height, 24);
    CBitmap terrain(width, height, 8), rivers(width, height, 8), topology(width, height, 8);
    size_t next = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t value = pixelCount > 0 ? pixels[next++ % pixelCount] : 0;
            std::copy_n(Colours[value % 10], 3, provinces.PixelAddress(x, y));
            // The fixture's terrains are 0 to 3: 4 is a pixel without terrain.
            *terrain.PixelAddress(x, y) = static_cast<uint8_t>((value >> 4) % 5);
            *rivers.PixelAddress(x, y) = (value & 0x80) != 0 ? 0 : 255;
            *topology.PixelAddress(x, y) = static_cast<uint8_t>(value >> 6);
        }
    for (const auto& [name, bitmap] : {std::pair<const char*, const CBitmap*>{Bitmaps[0], &provinces},
                                       {Bitmaps[1], &terrain}, {Bitmaps[2], &rivers}, {Bitmaps[3], &topology}}) {
        // Written again when the fuzzer's timer signal cut a write short, as the folder's copy is.
        bool saved = false;
        for (int attempt = 0; attempt < 100 && !saved; ++attempt) {
            CDiscFile file(std::string("map/") + name, CFile::MODE_BINARY, true, "");
            saved = bitmap->Save(file);
        }
        if (!saved) abort();
    }
}

// Whether a bitmap's header claims more pixels than a run's raw bitmap may have.
bool ClaimsTooManyPixels(const uint8_t* bytes, size_t size) {
    if (size < 26) return false;
    const auto read32 = [bytes](size_t at) {
        return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                    uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
    };
    const int64_t width = read32(18), height = read32(22);
    return width > 0 && height > 0 && width * height > MostRawPixels;
}

// A loaded map's own checks: each pixel's entry of the pixel table is its province, each template's
// centroid and pixel offsets give pixels of its own (x taken around the east-west edge), and open-sea
// searches run between a spread of the provinces.
void CheckMap(const CMap& map) {
    const int32_t width = map.GetWidth(), height = map.GetHeight();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const CProvinceTemplate* pixel = map.GetTemplateAt(x, y);
            if ((pixel ? pixel->GetId() : -1) != map.GetProvinceIdAt(x, y)) abort();
        }
    for (int32_t id = 1; id < map.GetTemplateCount(); ++id) {
        const CProvinceTemplate* provinceTemplate = map.GetTemplate(id);
        for (const Point& offset : provinceTemplate->GetPixels()) {
            const Point pixel = provinceTemplate->GetCentroid() + offset;
            if (width <= 0 || pixel.y < 0 || pixel.y >= height ||
                map.GetTemplateAt((pixel.x % width + width) % width, pixel.y) != provinceTemplate)
                abort();
        }
    }
    const int32_t count = map.GetProvinceCount();
    for (int32_t start = 0; start < count; start += 3) {
        CList<int32_t> path;
        map.FindProvincePath(start, count - 1 - start, path);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CModifierDefinition::CreateDefinitions();
    EnterOwnWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 16;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    if (kind >= 12 && ClaimsTooManyPixels(bytes, length)) return 0;
    if (kind == 5 && NamesTooLargeANumber(bytes, length)) return 0;
    PrepareFolder(true);
    if (kind < 4) DrawBitmaps(bytes, length);
    else if (kind < 12) WriteFile(TextFiles[kind - 4], bytes, length);
    else WriteFile(Bitmaps[kind - 12], bytes, length);
    try {
        CheckMap(*CreateMap(nullptr));
    } catch (const CException&) {
        // A folder the load refuses: its exception names the file.
    }
    DestroyMap();
    SetTextDatabase(new CTextDatabase);
    PrepareFolder(false);
    return 0;
}
