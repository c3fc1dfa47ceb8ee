// The generated large map.
#include "largemap.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "definitions/mappoint.h"
#include "file/discfile.h"
#include "graphics/bitmap.h"

namespace {

constexpr int32_t Width = 2048;
constexpr int32_t Height = 1024;
constexpr int32_t Columns = 50;
constexpr int32_t Rows = 40;
constexpr int32_t CellWidth = Width / Columns;  // the last column takes the rest
constexpr int32_t CellHeight = Height / Rows;

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 982451653u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth noise 0 .. 255 over a lattice of the given cell size, wrapping east-west over the columns.
int32_t SmoothNoise(int32_t x, int32_t y, int32_t cell, int32_t columns) {
    const int32_t gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
    auto corner = [&](int32_t cx, int32_t cy) { return static_cast<int32_t>(Hash(cx % columns, cy, 7) & 0xFF); };
    const int32_t top = corner(gx, gy) * (cell - fx) + corner(gx + 1, gy) * fx;
    const int32_t bottom = corner(gx, gy + 1) * (cell - fx) + corner(gx + 1, gy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

struct SSeed {
    int32_t x;
    int32_t y;
    bool land;
    int32_t id = 0;
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void SaveBitmap(const CBitmap& bitmap, const std::string& path) {
    CDiscFile file(path, CFile::MODE_BINARY, true, "");
    bitmap.Save(file);
}

}  // namespace

SLargeMapFacts WriteLargeMap(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // One seed per grid cell, jittered inside it; land where the noise is high, sea zones in the rest.
    std::vector<SSeed> seeds;
    for (int32_t row = 0; row < Rows; ++row) {
        for (int32_t column = 0; column < Columns; ++column) {
            const int32_t x = column * CellWidth + 4 + static_cast<int32_t>(Hash(column, row, 1) % (CellWidth - 8));
            const int32_t y = row * CellHeight + 4 + static_cast<int32_t>(Hash(column, row, 2) % (CellHeight - 8));
            const bool land = row > 1 && row < Rows - 2 && SmoothNoise(column, row, 6, Columns / 6 * 6) > 85;
            seeds.push_back({x, y, land});
        }
    }
    SLargeMapFacts facts;
    int32_t next = 1;
    for (SSeed& seed : seeds)
        if (seed.land) seed.id = next++;
    facts.landCount = next - 1;
    const int32_t seaStart = next;
    for (SSeed& seed : seeds)
        if (!seed.land) seed.id = next++;
    facts.seaCount = next - seaStart;
    const int32_t maxProvinces = next;

    // Every pixel to the nearest seed of the 5 x 5 cells around it, across the east-west edge.
    std::vector<int32_t> owner(static_cast<size_t>(Width) * Height);
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            const int32_t column = std::min(x / CellWidth, Columns - 1), row = std::min(y / CellHeight, Rows - 1);
            int64_t best = INT64_MAX;
            int32_t bestId = 0;
            for (int32_t dr = -2; dr <= 2; ++dr) {
                for (int32_t dc = -2; dc <= 2; ++dc) {
                    const int32_t r = row + dr;
                    if (r < 0 || r >= Rows) continue;
                    const SSeed& seed = seeds[static_cast<size_t>(r * Columns + (column + dc + Columns) % Columns)];
                    int64_t dx = std::abs(seed.x - x);
                    if (dx > Width / 2) dx = Width - dx;
                    const int64_t dy = seed.y - y;
                    const int64_t distance = dx * dx + dy * dy;
                    if (distance < best) {
                        best = distance;
                        bestId = seed.id;
                    }
                }
            }
            owner[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] = bestId;
        }
    }
    auto isLand = [&](int32_t id) { return id < seaStart; };

    CBitmap provinces(Width, Height, 24), terrain(Width, Height, 8), rivers(Width, Height, 8), topology(Width, Height, 8);
    std::vector<Point> ports(static_cast<size_t>(maxProvinces), Point{-1, -1});
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            const int32_t id = owner[static_cast<size_t>(y) * Width + static_cast<size_t>(x)];
            uint8_t* pixel = provinces.PixelAddress(x, y);
            pixel[0] = static_cast<uint8_t>(id & 0xFF);
            pixel[1] = static_cast<uint8_t>(id >> 8);
            pixel[2] = 100;
            *terrain.PixelAddress(x, y) = isLand(id) ? static_cast<uint8_t>(id % 3 * 8) : 100;
            *rivers.PixelAddress(x, y) = 255;
            *topology.PixelAddress(x, y) = isLand(id) ? 60 : 0;
            // The first coast pixel of a land province (a sea pixel to its right or below) is its port.
            if (isLand(id) && ports[static_cast<size_t>(id)].x < 0 && x + 1 < Width && y + 1 < Height &&
                (!isLand(owner[static_cast<size_t>(y) * Width + static_cast<size_t>(x) + 1]) ||
                 !isLand(owner[static_cast<size_t>(y + 1) * Width + static_cast<size_t>(x)])))
                ports[static_cast<size_t>(id)] = {x, y};
        }
    }
    SaveBitmap(provinces, folder + "/provinces.bmp");
    SaveBitmap(terrain, folder + "/terrain.bmp");
    SaveBitmap(rivers, folder + "/rivers.bmp");
    SaveBitmap(topology, folder + "/topology.bmp");

    std::string definitions = "province;red;green;blue\n";
    for (int32_t id = 1; id < maxProvinces; ++id)
        definitions += std::to_string(id) + ";100;" + std::to_string(id >> 8) + ";" + std::to_string(id & 0xFF) + "\n";
    WriteText(folder + "/definition.csv", definitions);
    std::string positions;
    for (int32_t id = 1; id < seaStart; ++id) {
        const Point& port = ports[static_cast<size_t>(id)];
        if (port.x >= 0)
            positions += std::to_string(id) + " = { port = { x = " + std::to_string(port.x) + " y = " + std::to_string(port.y) + " } }\n";
    }
    WriteText(folder + "/positions.txt", positions);
    WriteText(folder + "/default.map",
              "max_provinces = " + std::to_string(maxProvinces) + "\nsea_starts = " + std::to_string(seaStart) +
                  "\ndefinitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\nterrain = \"terrain.bmp\"\n"
                  "rivers = \"rivers.bmp\"\nterrain_topology = \"topology.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                  "tree_definition = \"trees.txt\"\ncontinent = \"continent.txt\"\npositions = \"positions.txt\"\n"
                  "adjacencies = \"adjacencies.csv\"\nclimate = \"climate.txt\"\n");
    WriteText(folder + "/terrain.txt",
              "farmland = { color = { 0 } movement_cost = 1.0 }\nhills = { color = { 8 } movement_cost = 1.5 }\n"
              "forest = { color = { 16 } movement_cost = 1.5 }\nocean = { color = { 100 } movement_cost = 1.0 is_water = yes }\n");
    WriteText(folder + "/trees.txt", "broadleaf = { texture = \"broadleaf.dds\" }\n");
    WriteText(folder + "/continent.txt", "world = { 1 2 3 }\n");
    WriteText(folder + "/adjacencies.csv", "From;To;Type;Through\n-1;-1;;\n");
    WriteText(folder + "/climate.txt", "tropical = { }\n");
    return facts;
}

SLargeMapFolder::SLargeMapFolder(const std::string& name) {
    folder = std::filesystem::temp_directory_path() / ("ostrel-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    facts = WriteLargeMap("map");
}

SLargeMapFolder::~SLargeMapFolder() { std::filesystem::remove_all(folder); }

std::string LargeWorldTag(int32_t index) {
    std::string code = "A";
    code += static_cast<char>('A' + index / 26 % 26);
    code += static_cast<char>('A' + index % 26);
    return code;
}
