// The generated large map.
#include "largemap.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "definitions/mappoint.h"
#include "file/memorybuffer.h"
#include "text/textdatabase.h"
#include "file/discfile.h"
#include "graphics/bitmap.h"

namespace {

// Builds the map and game folders that the benchmarks run on, either generated or linked from the
// sample data. A hash of grid coordinates drives the map's shape, so every run gets the same
// provinces, land and colours. The map is made in one pass: jittered seeds, ids with land before
// sea, the nearest seed for each pixel, then the bitmaps and the text files that must agree with
// them. The world writer makes the map first, because its land count decides how the provinces are
// shared out among countries. Links stand in for sample files that are not generated, while
// folders that receive new files are created as real ones.
constexpr int32_t Width = 2048;
constexpr int32_t Height = 1024;
constexpr int32_t Columns = 50;
constexpr int32_t Rows = 40;
// 2048 / 50 gives 40, so the columns cover 2000 pixels and the last one is 88 wide. The rows
// likewise are 25 high, and the last one is 49.
constexpr int32_t CellWidth = Width / Columns;  // the last column takes the rest
constexpr int32_t CellHeight = Height / Rows;

// Mixes the coordinates in unsigned arithmetic, where overflow wraps by definition. The seed
// separates independent uses of the same cell: 1 and 2 for the jitter, 3 for country colours, 7
// for the noise.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 982451653u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth noise 0 .. 255 over a lattice of the given cell size, wrapping east-west over the columns.
int32_t SmoothNoise(int32_t x, int32_t y, int32_t cell, int32_t columns) {
    // The lattice cell and the offset inside it; the division needs x and y that are not negative.
    const int32_t gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
    auto corner = [&](int32_t cx, int32_t cy) { return static_cast<int32_t>(Hash(cx % columns, cy, 7) & 0xFF); };
    // Each sum weighs two corners by the distance to the opposite one. With cell 6, fx 3, fy 0 and
    // upper corners 100 and 200, top is 100 * 3 + 200 * 3 = 900 and the result is 900 * 6 / 36 =
    // 150.
    const int32_t top = corner(gx, gy) * (cell - fx) + corner(gx + 1, gy) * fx;
    const int32_t bottom = corner(gx, gy + 1) * (cell - fx) + corner(gx + 1, gy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

struct SSeed {
    int32_t x;
    int32_t y;
    bool land;
    // Stays 0 until the numbering in WriteLargeMap; province ids start at 1.
    int32_t id = 0;
};

// Throws when the file cannot be written whole (a missing folder, a full disk).
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test pushes out the buffered bytes, so a write that fails only then is
    // still seen. A failed open also leaves the stream in a failed state.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Throws when the bitmap cannot be written whole (the file's own writes throw CFileException).
void SaveBitmap(const CBitmap& bitmap, const std::string& path) {
    CDiscFile file(path, CFile::MODE_BINARY, true, "");
    if (!bitmap.Save(file) || !file.Flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

SLargeMapFacts WriteLargeMap(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // One seed per grid cell, jittered inside it; land where the noise is high, sea zones in the rest.
    std::vector<SSeed> seeds;
    for (int32_t row = 0; row < Rows; ++row) {
        for (int32_t column = 0; column < Columns; ++column) {
            // The offset in the cell is 4 to 35 of 40 across and 4 to 20 of 25 down, so seeds of
            // neighbouring cells never coincide. Column 2 gets an x from 84 to 115.
            const int32_t x = column * CellWidth + 4 + static_cast<int32_t>(Hash(column, row, 1) % (CellWidth - 8));
            const int32_t y = row * CellHeight + 4 + static_cast<int32_t>(Hash(column, row, 2) % (CellHeight - 8));
            // The two top and two bottom rows are sea whatever the noise says.
            const bool land = row > 1 && row < Rows - 2 && SmoothNoise(column, row, 6, Columns / 6 * 6) > 85;
            // Pushed row by row, so the seed of a cell is at row * Columns + column; the search
            // for the nearest seed relies on this.
            seeds.push_back({x, y, land});
        }
    }
    SLargeMapFacts facts;
    int32_t next = 1;
    // Land is numbered first and sea after it, so a single number, seaStart, tells them apart.
    // With 1200 land seeds, land is 1 to 1200 and sea 1201 to 2000.
    for (SSeed& seed : seeds)
        if (seed.land) seed.id = next++;
    facts.landCount = next - 1;
    const int32_t seaStart = next;
    for (SSeed& seed : seeds)
        if (!seed.land) seed.id = next++;
    facts.seaCount = next - seaStart;
    // One past the highest id: with 50 * 40 seeds it is 2001. Tables indexed by id have this size
    // and leave entry 0 unused.
    const int32_t maxProvinces = next;

    // Every pixel to the nearest seed of the 5 x 5 cells around it, across the east-west edge.
    std::vector<int32_t> owner(static_cast<size_t>(Width) * Height);
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            // The clamp puts the leftover pixels into the last column and row: x = 2047 gives 51,
            // taken as 49.
            const int32_t column = std::min(x / CellWidth, Columns - 1), row = std::min(y / CellHeight, Rows - 1);
            int64_t best = INT64_MAX;
            int32_t bestId = 0;
            for (int32_t dr = -2; dr <= 2; ++dr) {
                for (int32_t dc = -2; dc <= 2; ++dc) {
                    const int32_t r = row + dr;
                    // Rows end at the top and bottom edge, whereas columns wrap: from column 0, dc
                    // = -2 reaches column 48.
                    if (r < 0 || r >= Rows) continue;
                    const SSeed& seed = seeds[static_cast<size_t>(r * Columns + (column + dc + Columns) % Columns)];
                    int64_t dx = std::abs(seed.x - x);
                    // More than half the width apart, the way over the edge is shorter: x = 10 and
                    // a seed at 2040 are 2030 apart directly but 18 around.
                    if (dx > Width / 2) dx = Width - dx;
                    const int64_t dy = seed.y - y;
                    const int64_t distance = dx * dx + dy * dy;
                    // On equal distances the seed visited first wins. The pixel's own cell is
                    // among those searched, so an id is always found, and each seed's own pixel
                    // lies at distance 0, so every province has at least one pixel.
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
    // An x of -1 marks a province without a port.
    std::vector<Point> ports(static_cast<size_t>(maxProvinces), Point{-1, -1});
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            const int32_t id = owner[static_cast<size_t>(y) * Width + static_cast<size_t>(x)];
            uint8_t* pixel = provinces.PixelAddress(x, y);
            // The bytes are blue, green, red, and must match the line of the id in definition.csv.
            // Id 1500 is 5 * 256 + 220, so the pixel is 220, 5, 100 and the line reads
            // "1500;100;5;220".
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
    // Land provinces for which no coast pixel was found get no entry.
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
    // The colour numbers are the pixel values put into the terrain bitmap: id % 3 * 8 gives 0, 8
    // or 16 on land, and sea is 100.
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
    // The folder has to exist and be current before the map is written, since "map" is a relative
    // path. The process id in the name keeps runs at the same time apart.
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    facts = WriteLargeMap("map");
}

// Takes the generated map with it, so the object must outlive all use of the relative "map" path.
SLargeMapFolder::~SLargeMapFolder() { std::filesystem::remove_all(folder); }

// Index 27 gives "ABB" and 199 gives "AHR". Tags are distinct for indices 0 to 675; 676 gives
// "AAA" again.
std::string LargeWorldTag(int32_t index) {
    std::string code = "A";
    code += static_cast<char>('A' + index / 26 % 26);
    code += static_cast<char>('A' + index % 26);
    return code;
}

namespace {

// The sample game's names the generated history uses, so that every name is known to its database.
const char* const Cultures[] = {"valdorian", "karvani", "redwater", "holmic", "ashwood", "merrowese"};
// "solar" stands twice, so picking by index modulo 4 gives it half of the countries.
const char* const Religions[] = {"solar", "solar", "moon_faith", "verdant_spirits"};
const char* const Goods[] = {"grain", "fish", "cloth", "wool", "wine", "salt", "iron", "copper", "furs"};
const char* const Governments[] = {"feudal_monarchy", "despotic_monarchy", "merchant_republic", "theocracy"};
// The special countries of the sample game, kept with their files.
const char* const SpecialCountries[] = {"NAT", "PIR", "PAP"};

// Links every entry of the source folder into the target folder but the named ones.
void LinkFolderExcept(const std::filesystem::path& source, const std::filesystem::path& target,
                      const std::vector<std::string>& except) {
    std::filesystem::create_directories(target);
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (std::find(except.begin(), except.end(), name) != except.end()) continue;
        // A link keeps the source path as given, and a relative one would be resolved from the
        // link's own folder, so the source should be absolute. A name already present in the
        // target makes this throw.
        if (entry.is_directory()) std::filesystem::create_directory_symlink(entry.path(), target / name);
        else std::filesystem::create_symlink(entry.path(), target / name);
    }
}

// The line of a special country of the sample's country list.
std::string SampleCountryLine(const std::string& sampleList, const std::string& tag) {
    // The newline and the space around the tag allow a match only at the start of a line, and
    // never on the first line of the list.
    const size_t start = sampleList.find("\n" + tag + " ");
    if (start == std::string::npos) return "";
    const size_t end = sampleList.find('\n', start + 1);
    // Without a closing newline, end is npos and the count becomes huge; substr cuts it at the end
    // of the text.
    return sampleList.substr(start + 1, end - start - 1) + "\n";
}

}  // namespace

SLargeWorldFacts WriteLargeWorld(const std::string& folder, const std::string& sampleData, int32_t countryCount) {
    namespace fs = std::filesystem;
    const fs::path root(folder), sample(sampleData);
    fs::create_directories(root);
    // "map", "common" and "history" are left out because they are made as real folders below.
    // Writes through a linked folder would land in the sample data.
    LinkFolderExcept(sample, root, {"map", "common", "history", "logs", "save games", "settings.txt"});
    SLargeWorldFacts facts;
    // Normalising turns "./map" into "map" when the world's folder is the current one.
    facts.map = WriteLargeMap((root / "map").lexically_normal().string());
    const int32_t land = facts.map.landCount;
    // At least one country, and no more than there are land provinces, so that each country's run
    // holds at least one.
    facts.countryCount = std::max(1, std::min(countryCount, land));

    const fs::path common = root / "common";
    LinkFolderExcept(sample / "common", common, {"countries.txt", "countries", "country_colors.txt", "bookmarks.txt"});
    // A real folder of links, so the generated country files can be written beside the sample's
    // without touching them.
    LinkFolderExcept(sample / "common" / "countries", common / "countries", {});
    std::string sampleList;
    {
        std::ifstream in(sample / "common" / "countries.txt", std::ios::binary);
        sampleList.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string list = "REB = { color = { 90 90 90 } graphical_culture = latingfx }\n";
    std::string colours;
    fs::create_directories(root / "history" / "Countries");
    fs::create_directories(root / "history" / "Provinces");
    fs::create_directories(root / "history" / "Advisors");
    // Country c holds the land provinces from FirstProvince(c) up to the next country's first.
    const auto firstProvince = [&](int32_t c) { return 1 + static_cast<int32_t>(int64_t{c} * land / facts.countryCount); };
    // With 1000 land provinces and 200 countries, country 3 starts at 1 + 3 * 1000 / 200 = 16 and
    // holds 16 to 20.
    for (int32_t c = 0; c < facts.countryCount; ++c) {
        const std::string tag = LargeWorldTag(c);
        // Each channel falls between 30 and 229, which avoids near-black and near-white.
        const std::string colour = std::to_string(Hash(c, 0, 3) % 200 + 30) + " " +
                                   std::to_string(Hash(c, 1, 3) % 200 + 30) + " " + std::to_string(Hash(c, 2, 3) % 200 + 30);
        list += tag + " = \"countries\\Gen" + tag + ".txt\"\n";
        WriteText((common / "countries" / ("Gen" + tag + ".txt")).string(),
                  "color = { " + colour + " }\ngraphical_culture = latingfx\nhistorical_units = { western_levy }\n"
                  "monarch_names = { \"Aldric #1\" = 10 \"Bertram #2\" = 15 }\nleader_names = { Aldric Bertil Corvin }\n"
                  "ship_names = { \"Dawn\" \"Gull\" \"Tern\" }\n");
        colours += tag + " = { color1 = { " + colour + " } color2 = { " + colour + " } color3 = { " + colour + " } }\n";
        const char* culture = Cultures[c % std::size(Cultures)];
        // The capital is the first province of the country's own run, so the country owns it. The
        // second monarch is dated before the bookmark's start.
        WriteText((root / "history" / "Countries" / (tag + " - Gen" + tag + ".txt")).string(),
                  std::string("government = ") + Governments[c % std::size(Governments)] + "\nprimary_culture = " + culture +
                      "\nreligion = " + Religions[c % std::size(Religions)] + "\ntechnology_group = " +
                      (c % 4 == 3 ? "eastern" : "western") + "\ncapital = " + std::to_string(firstProvince(c)) +
                      "\nmonarch = {\n\tname = \"Aldric I\"\n\tDIP = 4\n\tADM = 5\n\tMIL = 4\n}\n"
                      "1420.1.1 = {\n\tmonarch = {\n\t\tname = \"Bertram II\"\n\t\tDIP = 5\n\t\tADM = 4\n\t\tMIL = 6\n\t}\n}\n");
    }
    for (const char* special : SpecialCountries) list += SampleCountryLine(sampleList, special);
    // The world's own start: the sample's bookmarks suggest countries this world does not have.
    std::string bookmark = "bookmark = {\n\tname = \"BM_FALL\"\n\tdesc = \"BM_FALL_DESC\"\n\tdate = 1453.5.30\n";
    for (int32_t c = 0; c < std::min(facts.countryCount, 4); ++c) bookmark += "\tcountry = " + LargeWorldTag(c) + "\n";
    WriteText((common / "bookmarks.txt").string(), bookmark + "}\n");
    WriteText((common / "countries.txt").string(), list);
    {
        std::ifstream in(sample / "common" / "country_colors.txt", std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string sampleColours((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteText((common / "country_colors.txt").string(), colours + sampleColours);
    }
    // The owner c only moves forward along with id, which works because the runs are in ascending
    // order and have no gaps.
    for (int32_t id = 1, c = 0; id <= land; ++id) {
        while (c + 1 < facts.countryCount && id >= firstProvince(c + 1)) ++c;
        const std::string tag = LargeWorldTag(c);
        // Culture and religion use the same index as the country's file, so a province always
        // matches its owner's primary culture and religion.
        std::string history = "owner = " + tag + "\ncontroller = " + tag + "\nadd_core = " + tag + "\nculture = " +
                              Cultures[c % std::size(Cultures)] + "\nreligion = " + Religions[c % std::size(Religions)] +
                              "\ntrade_goods = " + Goods[id % std::size(Goods)] + "\nbase_tax = " +
                              std::to_string(1 + id % 6) + "\nmanpower = " + std::to_string(1 + id % 3) +
                              "\ncitysize = " + std::to_string(1000 + id % 7 * 500) +
                              "\ndiscovered_by = western\ndiscovered_by = eastern\n";
        // A dozen centres of trade, spread over the world.
        if (id % (land / 12 + 1) == 0) history += "cot = yes\n";
        // Once per country, at its capital. The dated tax is one higher than the base value: id 6
        // starts with 1 and gets 2 from 1450.
        if (id == firstProvince(c)) history += "fort = yes\n1450.1.1 = {\n\tbase_tax = " + std::to_string(2 + id % 6) + "\n}\n";
        WriteText((root / "history" / "Provinces" / (std::to_string(id) + " - Gen" + std::to_string(id) + ".txt")).string(),
                  history);
    }
    return facts;
}

void LinkSampleGame(const std::filesystem::path& folder, const std::string& sampleData) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(sampleData)) {
        const std::string name = entry.path().filename().string();
        // Plain files at the top of the sample folder are not linked, only folders.
        if (!entry.is_directory() || name == "logs" || name == "save games") continue;
        if (name != "map") {
            fs::create_directory_symlink(entry.path(), folder / name);
            continue;
        }
        // The map folder is a real one, so a cache written into it stays out of the sample data; a
        // cache already there is not linked either.
        fs::create_directory(folder / name);
        for (const auto& file : fs::directory_iterator(entry.path()))
            if (file.path().filename() != "cache") fs::create_symlink(file.path(), folder / name / file.path().filename());
    }
}

void InitTexts(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder / "localisation"))
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    // Directory order is unspecified; sorting joins the tables in the same order on every run.
    std::sort(files.begin(), files.end());
    std::string tables;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // Nothing is put between the files, so each table has to end with its own newline.
        tables.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    InitTextDatabase(CMemoryBuffer(tables.data(), tables.size()), 1);
}
