// Reading the map files named by "default.map" and the tables built from them: the colour table and its
// hash, the four bitmaps, trees, terrains, continents, the pixel tables with the bounding boxes, the
// neighbours from pixel contact and the adjacencies file, positions and ports, and the climate.
#include "map/map.h"
#include "persist/keywordids.h"

#include <algorithm>
#include <functional>

#include "base/conversions.h"
#include "base/exception.h"
#include "file/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/fieldreader.h"
#include "log/logstream.h"
#include "map/continent.h"
#include "map/listreading.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/workerpool.h"

namespace {

// The terrain bitmap's check reports this many pixels one by one, the rest as a count.
constexpr int32_t MaxReportedTerrainPixels = 100;

// A data file of entries "key = { ... }": every top-level item is handed to the handler, which reads
// or skips its value.
class CEntryFile final : public CPersistent {
public:
    explicit CEntryFile(std::function<void(CReader&)> handler) : m_handler(std::move(handler)) {}
    void HandleToken(CReader& reader, int32_t) override { m_handler(reader); }

private:
    std::function<void(CReader&)> m_handler;
};

// Reads a whole data file into the object (the top level has no braces).
void ReadDataFile(const std::string& path, CPersistent& object) {
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    CallRead(object, reader);
}

void ReadEntries(const std::string& path, std::function<void(CReader&)> handler) {
    CEntryFile file(std::move(handler));
    ReadDataFile(path, file);
}

// The reader of the block value of the current item; false (reported as malformed) when it is none.
bool IsBlockValue(CReader& reader) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return true;
    reader.ReportMalformed();
    reader.SkipValue();
    return false;
}

CMapPoint ReadMapPoint(CReader& reader) {
    CMapPoint point;
    reader.ReadBlock(point);
    return point;
}

float ReadFloatValue(CReader& reader, float current) {
    reader.ReadFloat(current);
    return current;
}

int32_t AdjacencyTypeOf(const std::string& text) {
    if (text == "sea") return ADJACENCY_SEA;
    if (text == "river") return ADJACENCY_RIVER;
    if (text == "impassable") return ADJACENCY_IMPASSABLE;
    return ADJACENCY_BORDER;
}

// The climate file: four lists of province ids.
class CClimateFile final : public CPersistent {
public:
    explicit CClimateFile(CMap& map) : m_map(map) {}

    void HandleToken(CReader& reader, int32_t kind) override {
        switch (kind) {
        case KEYWORD_TROPICAL: Apply(reader, [](CProvinceTemplate& t) { t.SetTropical(); }); break;
        case KEYWORD_MILD_WINTER: Apply(reader, [](CProvinceTemplate& t) { t.SetWinter(1); }); break;
        case KEYWORD_NORMAL_WINTER: Apply(reader, [](CProvinceTemplate& t) { t.SetWinter(2); }); break;
        case KEYWORD_SEVERE_WINTER: Apply(reader, [](CProvinceTemplate& t) { t.SetWinter(3); }); break;
        default: reader.SkipValue(); break;
        }
    }

private:
    template <class Change>
    void Apply(CReader& reader, Change change) {
        ReadIntList(reader, [&](int32_t id) {
            if (CProvinceTemplate* provinceTemplate = m_map.GetTemplate(id)) change(*provinceTemplate);
        });
    }

    CMap& m_map;
};

}  // namespace

void CMap::ReadDefinitions() {
    m_colorTable.assign(static_cast<size_t>(m_maxProvinces) + 1, 0);
    CFieldReader reader(new CDiscFile(m_definitionsFile, CFile::MODE_BINARY, false, ""));
    std::vector<std::string> fields;
    for (int32_t line = 0; line < m_maxProvinces && reader.ReadRecord(fields, 4); ++line) {
        const int32_t id = StringToInt(fields[0]);
        if (id < 0 || id >= m_maxProvinces) continue;
        const int32_t red = StringToInt(fields[1]), green = StringToInt(fields[2]), blue = StringToInt(fields[3]);
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            LOG(LOG_ERROR) << "Province " << id << " has an invalid color in " << m_definitionsFile << std::endl;
            continue;
        }
        m_colorTable[static_cast<size_t>(id)] = red * 65536 + green * 256 + blue;
        m_colorBuckets[static_cast<size_t>((red + green + blue) % ColorBucketCount)].AddTail(id);
    }
}

std::unique_ptr<CBitmap> CMap::LoadBitmap(const std::string& path, int32_t bitsPerPixel) const {
    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    auto bitmap = std::make_unique<CBitmap>(file);
    if (!bitmap->IsValid()) OSTREL_THROW(CFileException, "Bitmap refused: " + path + ": " + bitmap->GetError());
    if (bitmap->GetBitsPerPixel() != bitsPerPixel)
        OSTREL_THROW(CFileException, "Bitmap " + path + " has " + std::to_string(bitmap->GetBitsPerPixel()) +
                                         " bits per pixel instead of " + std::to_string(bitsPerPixel));
    if (m_provincesBitmap && (bitmap->GetWidth() != m_width || bitmap->GetHeight() != m_height))
        OSTREL_THROW(CFileException, "Bitmap " + path + " is " + std::to_string(bitmap->GetWidth()) + " x " +
                                         std::to_string(bitmap->GetHeight()) + " pixels, the provinces bitmap " +
                                         std::to_string(m_width) + " x " + std::to_string(m_height));
    return bitmap;
}

void CMap::LoadProvinceBitmap() {
    m_provincesBitmap.reset();
    m_provincesBitmap = LoadBitmap(m_provincesBitmapFile, 24);
    m_width = m_provincesBitmap->GetWidth();
    m_height = m_provincesBitmap->GetHeight();
}

void CMap::LoadRiverBitmap() {
    m_riversBitmap = LoadBitmap(m_riversBitmapFile, 8);
}

void CMap::LoadTopologyBitmap() {
    m_topologyBitmap = LoadBitmap(m_topologyBitmapFile, 8);
}

void CMap::LoadTerrainBitmap() {
    m_terrainBitmap = LoadBitmap(m_terrainBitmapFile, 8);
    int32_t invalid = 0;
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t* row = m_terrainBitmap->PixelAddress(0, y);
        for (int32_t x = 0; x < m_width; ++x) {
            if (m_terrainTable[row[x]]) continue;
            if (++invalid <= MaxReportedTerrainPixels)
                LOG(LOG_ERROR) << "Terrain bitmap has invalid color at <" << x << ", " << y << ">." << std::endl;
        }
    }
    if (invalid > MaxReportedTerrainPixels)
        LOG(LOG_ERROR) << "Terrain bitmap has " << invalid << " pixels of invalid color in all." << std::endl;
}

void CMap::ReadTrees() {
    ReadEntries(m_treeDefinitionFile, [this](CReader& reader) {
        if (!IsBlockValue(reader)) return;
        auto* tree = new CTree(reader.GetKey().GetText());
        CallRead(*tree, reader);
        LOG(LOG_SETUP) << "Tree #" << m_trees.size() << " name = " << tree->GetName() << " with texture "
                       << tree->GetTexture() << " added." << std::endl;
        m_trees.push_back(tree);
    });
}

void CMap::ReadTerrainDefinitions() {
    ReadEntries(m_terrainDefinitionFile, [this](CReader& reader) {
        if (!IsBlockValue(reader)) return;
        auto* terrain = new CTerrain(reader.GetKey().GetText());
        CallRead(*terrain, reader);
        const size_t number = m_terrains.size();
        m_terrains.push_back(terrain);
        const std::string displayName = terrain->GetDisplayName();
        if (terrain->GetColors().empty())
            LOG(LOG_ERROR) << "Terrain <" << displayName << "> has no colors assigned to it." << std::endl;
        for (int32_t index : terrain->GetColors()) {
            if (index < 0 || index >= TerrainTableSize) continue;
            CTerrain*& entry = m_terrainTable[static_cast<size_t>(index)];
            if (entry)
                LOG(LOG_ERROR) << "Terrain <" << displayName << "> attempts to use index (" << index
                               << "), which is already used." << std::endl;
            entry = terrain;
        }
        LOG(LOG_SETUP) << "Terrain #" << number << " name = " << displayName << " with "
                       << terrain->GetColors().size() << " colors assigned." << std::endl;
    });
}

void CMap::ReadContinents() {
    ReadEntries(m_continentFile, [this](CReader& reader) {
        if (!IsBlockValue(reader)) return;
        auto* continent = new CContinent(reader.GetKey().GetText());
        CallRead(*continent, reader);
        LOG(LOG_SETUP) << "Continent #" << m_continents.size() << " name = " << continent->GetDisplayName()
                       << " with " << continent->GetCount() << "province assigned." << std::endl;
        m_continents.push_back(continent);
    });
}

namespace {

// The scans of the provinces bitmap and of the pixel table go by bands of rows, each band on its own;
// what the bands find is joined in band order afterwards, which gives what one scan along all the rows
// gives, whichever threads ran them. A band holds at least this many rows, and a map has at most
// MaxBands of them, so that what each band keeps for itself stays bounded however tall the bitmap.
constexpr int32_t RowsPerBand = 32;
constexpr int32_t MaxBands = 64;

// The bands of a bitmap's rows: band b holds rows b x rows up to the next band's first (or the height).
struct SRowBands {
    int32_t rows = RowsPerBand;
    int32_t count = 0;

    explicit SRowBands(int32_t height) {
        if (height <= 0) return;
        rows = std::max(RowsPerBand, (height - 1) / MaxBands + 1);
        count = (height - 1) / rows + 1;
    }
    int32_t FirstRow(int32_t band) const { return band * rows; }
    int32_t EndRow(int32_t band, int32_t height) const { return std::min(height, (band + 1) * rows); }
};

// A run of pixels side by side in one row, of one template (by its index in the map's list).
struct SPixelRun {
    int32_t templateIndex;
    int32_t y;
    int32_t left;
    int32_t count;
};

}  // namespace

void CMap::BuildPixelTables() {
    const auto bytesPerPixel = static_cast<size_t>(m_provincesBitmap->GetBytesPerPixel());
    const auto width = static_cast<size_t>(m_width);
    const SRowBands bands(m_height);
    // Each band fills its rows of the pixel table and lists its runs in row order.
    std::vector<std::vector<SPixelRun>> bandRuns(static_cast<size_t>(bands.count));
    CWorkerPool::Get().ForEach(bands.count, 1, [&](int32_t firstBand, int32_t lastBand) {
        for (int32_t band = firstBand; band < lastBand; ++band) {
            std::vector<SPixelRun>& runs = bandRuns[static_cast<size_t>(band)];
            int32_t lastColor = -1;
            int32_t lastIndex = 0;
            const int32_t endRow = bands.EndRow(band, m_height);
            for (int32_t y = bands.FirstRow(band); y < endRow; ++y) {
                const uint8_t* row = m_provincesBitmap->PixelAddress(0, y);
                CProvinceTemplate** tableRow = m_pixelTable.data() + static_cast<size_t>(y) * width;
                // The pixels of one template side by side make one run.
                int32_t runIndex = -1;
                int32_t runStart = 0;
                for (int32_t x = 0; x < m_width; ++x) {
                    const uint8_t* pixel = row + static_cast<size_t>(x) * bytesPerPixel;
                    const int32_t color = pixel[2] * 65536 + pixel[1] * 256 + pixel[0];
                    int32_t pixelIndex = -1;
                    if (color != 0 && color != 0xFFFFFF) {
                        // Neighbouring pixels mostly share their colour: the hash is asked once per run.
                        if (color != lastColor) {
                            lastColor = color;
                            lastIndex = FindColorIndex(pixel[2], pixel[1], pixel[0]);
                        }
                        pixelIndex = lastIndex;
                        tableRow[x] = m_templates[static_cast<size_t>(pixelIndex)];
                    }
                    if (pixelIndex == runIndex) continue;
                    if (runIndex >= 0) runs.push_back({runIndex, y, runStart, x - runStart});
                    runIndex = pixelIndex;
                    runStart = x;
                }
                if (runIndex >= 0) runs.push_back({runIndex, y, runStart, m_width - runStart});
            }
        }
    });
    // The runs by template, each template's in row order; then each template takes its own.
    const size_t templateCount = m_templates.size();
    std::vector<size_t> firstRun(templateCount + 1, 0);
    std::vector<size_t> pixelCounts(templateCount, 0);
    for (const std::vector<SPixelRun>& runs : bandRuns) {
        for (const SPixelRun& run : runs) {
            ++firstRun[static_cast<size_t>(run.templateIndex) + 1];
            pixelCounts[static_cast<size_t>(run.templateIndex)] += static_cast<size_t>(run.count);
        }
    }
    for (size_t index = 0; index < templateCount; ++index) firstRun[index + 1] += firstRun[index];
    // Each band's runs go as soon as they are placed, so that the runs are held about once.
    std::vector<SPixelRun> byTemplate(firstRun[templateCount]);
    {
        std::vector<size_t> next(firstRun.begin(), firstRun.end() - 1);
        for (std::vector<SPixelRun>& runs : bandRuns) {
            for (const SPixelRun& run : runs) byTemplate[next[static_cast<size_t>(run.templateIndex)]++] = run;
            std::vector<SPixelRun>().swap(runs);
        }
    }
    CWorkerPool::Get().ForEach(static_cast<int32_t>(templateCount), 16, [&](int32_t first, int32_t last) {
        for (auto index = static_cast<size_t>(first); index < static_cast<size_t>(last); ++index) {
            CProvinceTemplate& provinceTemplate = *m_templates[index];
            provinceTemplate.ReservePixels(pixelCounts[index]);
            for (size_t run = firstRun[index]; run < firstRun[index + 1]; ++run)
                provinceTemplate.AddPixelRun(byTemplate[run].y, byTemplate[run].left, byTemplate[run].count);
        }
    });
    for (const CProvinceTemplate* provinceTemplate : m_templates) {
        const SBoundingBox& box = provinceTemplate->GetBoundingBox();
        LOG(LOG_SETUP) << "Bounding Box of " << provinceTemplate->GetId() << " => (" << box.left << "," << box.top
                       << ") - (" << box.left + box.width << "," << box.top + box.height << ")" << std::endl;
    }
}

void CMap::BuildAdjacencies() {
    // The templates each template's pixels meet, in the order they first meet them: the template's
    // pixels in bitmap order, and each pixel's sides right, left, below, above (x wraps around the map).
    // The scan goes along the rows, which visits every template's pixels in that order, and reads the
    // pixel table row after row instead of one template's pixels after another's. Each band of rows
    // keeps what its own rows meet first; the bands' lists joined in band order, each template met
    // again left out, are what one scan over all the rows meets first.
    const size_t templateCount = m_templates.size();
    const SRowBands bands(m_height);
    // What a band's rows meet: a list per template they reach, and each template's place among the
    // lists (-1 for none).
    struct SBandMet {
        std::vector<int32_t> place;
        std::vector<std::vector<int32_t>> lists;
    };
    std::vector<SBandMet> bandMet(static_cast<size_t>(bands.count));
    // Template 0 holds the pixels of colours no province defines; it is no province and nobody's
    // neighbour.
    const CProvinceTemplate* const none = m_templates.empty() ? nullptr : m_templates[0];
    const auto width = static_cast<size_t>(m_width);
    CWorkerPool::Get().ForEach(bands.count, 1, [&](int32_t firstBand, int32_t lastBand) {
        for (int32_t band = firstBand; band < lastBand; ++band) {
            SBandMet& met = bandMet[static_cast<size_t>(band)];
            met.place.assign(templateCount, -1);
            const int32_t endRow = bands.EndRow(band, m_height);
            for (int32_t y = bands.FirstRow(band); y < endRow; ++y) {
                const CProvinceTemplate* const* row = m_pixelTable.data() + static_cast<size_t>(y) * width;
                for (size_t x = 0; x < width; ++x) {
                    const CProvinceTemplate* here = row[x];
                    if (!here || here == none) continue;
                    // Most pixels beside a pixel are the template's own, and a pointer comparison tells
                    // them without reading the other template.
                    const auto meet = [&](const CProvinceTemplate* other) {
                        if (other == here || !other || other == none) return;
                        int32_t& place = met.place[static_cast<size_t>(here->GetId())];
                        if (place < 0) {
                            place = static_cast<int32_t>(met.lists.size());
                            met.lists.emplace_back();
                        }
                        std::vector<int32_t>& metHere = met.lists[static_cast<size_t>(place)];
                        const int32_t otherId = other->GetId();
                        if (std::find(metHere.begin(), metHere.end(), otherId) == metHere.end())
                            metHere.push_back(otherId);
                    };
                    meet(row[x + 1 == width ? 0 : x + 1]);
                    meet(row[x == 0 ? width - 1 : x - 1]);
                    if (y + 1 < m_height) meet(row[x + width]);
                    if (y > 0) meet(*(row + x - width));
                }
            }
        }
    });
    std::vector<std::vector<int32_t>> met(templateCount);
    CWorkerPool::Get().ForEach(static_cast<int32_t>(templateCount), 16, [&](int32_t first, int32_t last) {
        for (auto index = static_cast<size_t>(first); index < static_cast<size_t>(last); ++index) {
            std::vector<int32_t>& joined = met[index];
            for (const SBandMet& band : bandMet) {
                const int32_t place = band.place[index];
                if (place < 0) continue;
                for (const int32_t otherId : band.lists[static_cast<size_t>(place)])
                    if (std::find(joined.begin(), joined.end(), otherId) == joined.end()) joined.push_back(otherId);
            }
        }
    });
    bandMet.clear();
    // The neighbours joined in template order: a pair is joined by the template of the two that comes
    // first, so each list holds its neighbours as the scans of one template after another met them.
    for (size_t index = 0; index < templateCount; ++index) {
        CProvinceTemplate& provinceTemplate = *m_templates[index];
        const int32_t id = provinceTemplate.GetId();
        for (const int32_t otherId : met[index]) {
            CProvinceTemplate& other = *m_templates[static_cast<size_t>(otherId)];
            if (other.IsNeighbour(id)) continue;
            other.AddAdjacency({ADJACENCY_BORDER, id, 0});
            provinceTemplate.AddAdjacency({ADJACENCY_BORDER, otherId, 0});
        }
    }
    for (const CProvinceTemplate* provinceTemplate : m_templates) {
        std::string line = "Adjacencies for " + std::to_string(provinceTemplate->GetId()) + " ==> ";
        for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
            line += std::to_string(adjacency.neighbour) + " ";
        if (provinceTemplate->GetAdjacencies().empty()) line += "NONE";
        LOG(LOG_SETUP) << line << std::endl;
    }
}

void CMap::ReadAdjacencies() {
    CFieldReader reader(new CDiscFile(m_adjacenciesFile, CFile::MODE_BINARY, false, ""));
    if (!reader.SkipLines(1)) return;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields, 4)) {
        const int32_t from = StringToInt(fields[0]);
        if (from < 0) return;
        // An empty line, or one whose first field is no province, is passed over.
        if (from == 0) continue;
        const int32_t to = StringToInt(fields[1]);
        const int32_t type = AdjacencyTypeOf(fields[2]);
        const int32_t through = StringToInt(fields[3]);
        if (to < 1 || to >= m_maxProvinces || from >= m_maxProvinces || from == to || through < 0 ||
            through >= m_maxProvinces) {
            LOG(LOG_ERROR) << "Adjacency " << from << ";" << to << ";" << fields[2] << ";" << through
                           << " ignored: no such provinces in " << m_adjacenciesFile << std::endl;
            continue;
        }
        CProvinceTemplate& first = *GetTemplate(from);
        CProvinceTemplate& second = *GetTemplate(to);
        if (first.IsNeighbour(to)) {
            for (int32_t i = 0; i < first.GetNeighbourCount(); ++i)
                if (first.GetNeighbour(i) == to) first.SetAdjacency(i, type, through);
            for (int32_t i = 0; i < second.GetNeighbourCount(); ++i)
                if (second.GetNeighbour(i) == from) second.SetAdjacency(i, type, through);
        } else {
            first.AddAdjacency({type, to, through});
            second.AddAdjacency({type, from, through});
        }
        if (through != 0) GetTemplate(through)->SetCrossingZone();
    }
}

void CMap::AssignContinents() {
    for (CContinent* continent : m_continents) {
        const bool lake = continent->GetName() == CContinent::LakeName;
        for (int32_t id : *continent) {
            if (id < 0 || id >= GetProvinceCount()) continue;
            CMapProvince* province = m_provinces[static_cast<size_t>(id)];
            if (province->GetContinent()) {
                LOG(LOG_ERROR) << "Province #" << id << " assigned to multiple continents." << std::endl;
                continue;
            }
            province->SetContinent(continent);
            if (lake) m_templates[static_cast<size_t>(id)]->SetLake();
        }
    }
}

void CMap::CollectOpenSeas() {
    m_openSea.assign(m_templates.size(), 0);
    for (size_t id = 0; id < m_templates.size(); ++id) m_openSea[id] = m_templates[id]->IsSeaZone() && !m_templates[id]->IsLake();
}

void CMap::MarkCoasts() {
    // Whether each pixel's terrain is water, read from the terrain bitmap once (a land province's
    // pixels are each asked about four sides).
    std::vector<uint8_t> water;
    if (m_terrainBitmap) {
        water.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        CWorkerPool::Get().ForEach(m_height, RowsPerBand, [&](int32_t firstRow, int32_t lastRow) {
            for (int32_t y = firstRow; y < lastRow; ++y) {
                const uint8_t* row = m_terrainBitmap->PixelAddress(0, y);
                uint8_t* out = water.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
                for (int32_t x = 0; x < m_width; ++x) {
                    const CTerrain* terrain = m_terrainTable[row[x]];
                    out[x] = terrain != nullptr && terrain->IsWater();
                }
            }
        });
    }
    auto isWater = [this, &water](int32_t x, int32_t y) {
        return IsInside(x, y) &&
               water[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] != 0;
    };
    // IsCoastPixel on the mask; a pixel off the map's rim needs no wrapping of its sides.
    auto isCoast = [&](Point pixel) {
        if (pixel.x < 1 || pixel.x >= m_width - 1 || pixel.y < 1 || pixel.y >= m_height - 1)
            return IsCoastPixel(pixel, m_width, isWater);
        const uint8_t* at =
            water.data() + static_cast<size_t>(pixel.y) * static_cast<size_t>(m_width) + static_cast<size_t>(pixel.x);
        return at[1] != 0 || at[-1] != 0 || at[m_width] != 0 || at[-m_width] != 0;
    };
    // Each template sets its own flag from the mask and its neighbours' kinds, which nothing here changes.
    const auto markCoast = [&](CProvinceTemplate* provinceTemplate) {
        if (provinceTemplate->GetId() == 0) return;
        if (provinceTemplate->IsLand()) {
            // The pixels are kept as offsets from the centroid.
            const Point centroid = provinceTemplate->GetCentroid();
            const std::vector<Point>& pixels = provinceTemplate->GetPixels();
            // Without a terrain bitmap no pixel is water.
            if (m_width > 0 && !water.empty() &&
                std::any_of(pixels.begin(), pixels.end(), [&](const Point& pixel) { return isCoast(centroid + pixel); }))
                provinceTemplate->SetDisplayFlag();
            return;
        }
        const std::vector<SAdjacency>& adjacencies = provinceTemplate->GetAdjacencies();
        if (std::any_of(adjacencies.begin(), adjacencies.end(), [this](const SAdjacency& adjacency) {
                const CProvinceTemplate* neighbour = GetTemplate(adjacency.neighbour);
                return neighbour != nullptr && neighbour->IsLand();
            }))
            provinceTemplate->SetDisplayFlag();
    };
    CWorkerPool::Get().ForEach(GetTemplateCount(), 16, [&](int32_t first, int32_t last) {
        for (int32_t index = first; index < last; ++index) markCoast(m_templates[static_cast<size_t>(index)]);
    });
}

void CMap::ComputeCentres() {
    // Each template's centre from its own pixels alone.
    CWorkerPool::Get().ForEach(GetTemplateCount(), 16, [this](int32_t first, int32_t last) {
        for (int32_t index = first; index < last; ++index) m_templates[static_cast<size_t>(index)]->ComputeCentre(m_width);
    });
    m_centroids.clear();
    for (const CProvinceTemplate* provinceTemplate : m_templates) m_centroids.push_back(provinceTemplate->GetCentroid());
    for (size_t id = 0; id < std::min(m_centroids.size(), m_searchFacts.size()); ++id)
        m_searchFacts[id].centroid = m_centroids[id];
    // The rows stand where they are for the map's life: a caller may keep a reference to one.
    m_distanceRows.assign(m_templates.size(), {});
}

void CMap::ReadPositions() {
    m_navalCount = 0;
    ReadEntries(m_positionsFile, [this](CReader& reader) {
        const int32_t id = reader.GetKey().ToInt();
        if (id < 1 || id >= GetTemplateCount()) {
            reader.SkipValue();
            return;
        }
        if (!IsBlockValue(reader)) return;
        CProvinceTemplate& provinceTemplate = *m_templates[static_cast<size_t>(id)];
        CEntryFile entry([this, &provinceTemplate](CReader& item) { ReadPositionEntry(item, provinceTemplate); });
        CallRead(entry, reader);
    });
    AssignSeaNavalIndices();
}

void CMap::ReadPositionEntry(CReader& reader, CProvinceTemplate& provinceTemplate) {
    CProvinceTemplate& t = provinceTemplate;
    switch (reader.GetKey().GetKind()) {
    case KEYWORD_UNIT: {
        const Point position = ReadIntPoint(reader);
        t.SetUnitPosition(position);
        if (GetTemplateAt(position.x, position.y) != &t)
            LOG(LOG_ERROR) << "Unit position outside province for #" << t.GetId() << " " << t.GetName() << std::endl;
        break;
    }
    case KEYWORD_TEXT_POSITION: {
        const CMapPoint position = ReadMapPoint(reader);
        t.SetTextPosition(position);
        if (t.IsSeaZone()) {
            t.SetUnitPosition(position.GetPoint());
            if (GetTemplateAt(position.GetPoint().x, position.GetPoint().y) != &t)
                LOG(LOG_ERROR) << "Unit position outside province for seazone #" << t.GetId() << " " << t.GetName()
                               << std::endl;
        }
        break;
    }
    case KEYWORD_PORT: {
        const CMapPoint position = ReadMapPoint(reader);
        t.SetPortPosition(position);
        PlacePort(t, position);
        break;
    }
    case KEYWORD_CITY: t.SetCityPosition(ReadMapPoint(reader)); break;
    case KEYWORD_TRADE: t.SetTradePosition(ReadMapPoint(reader)); break;
    case KEYWORD_MANUFACTORY: t.SetManufactoryPosition(ReadMapPoint(reader)); break;
    case KEYWORD_CITY_NUDGE: t.SetCityNudge(ReadFloatValue(reader, t.GetCityNudge())); break;
    case KEYWORD_TRADE_NUDGE: t.SetTradeNudge(ReadFloatValue(reader, t.GetTradeNudge())); break;
    case KEYWORD_MANUFACTORY_NUDGE: t.SetManufactoryNudge(ReadFloatValue(reader, t.GetManufactoryNudge())); break;
    case KEYWORD_PORT_ROTATION: t.SetPortRotation(ReadFloatValue(reader, t.GetPortRotation())); break;
    case KEYWORD_TEXT_ROTATION: t.SetTextRotation(ReadFloatValue(reader, t.GetTextRotation())); break;
    case KEYWORD_TEXT_SCALE: t.SetTextScale(ReadFloatValue(reader, t.GetTextScale())); break;
    default: reader.ReportUnexpected(); break;
    }
}

void CMap::PlacePort(CProvinceTemplate& provinceTemplate, const CMapPoint& position) {
    static constexpr Point Steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const Point pixel = position.GetPoint();
    CProvinceTemplate* seaZone = GetTemplateAt(pixel.x, pixel.y);
    if (!seaZone) return;
    if (seaZone->IsLand() && seaZone->GetId() != 0) {
        seaZone = nullptr;
        for (const Point& step : Steps) {
            const Point next = pixel + step;
            CProvinceTemplate* candidate = GetTemplateAt(next.x, next.y);
            if (candidate && candidate->IsSeaZone()) {
                seaZone = candidate;
                provinceTemplate.SetPortTerrain(GetTerrainAt(next.x, next.y));
                break;
            }
        }
        if (!seaZone) return;
    } else {
        provinceTemplate.SetPortTerrain(GetTerrainAt(pixel.x, pixel.y));
    }
    if (!seaZone->IsSeaZone()) return;
    provinceTemplate.SetPortSeaZone(seaZone->GetId());
    m_provinces[static_cast<size_t>(provinceTemplate.GetId())]->CreatePort(seaZone->GetId());
    // A second "port" key moves the port but keeps the naval index it has.
    if (provinceTemplate.GetNavalIndex() < 0) provinceTemplate.SetNavalIndex(m_navalCount++);
}

void CMap::AssignSeaNavalIndices() {
    for (int32_t id = 1; id < GetTemplateCount(); ++id) {
        CProvinceTemplate& provinceTemplate = *m_templates[static_cast<size_t>(id)];
        if (provinceTemplate.GetNavalIndex() < 0 && provinceTemplate.IsSeaZone() && !provinceTemplate.IsLake())
            provinceTemplate.SetNavalIndex(m_navalCount++);
    }
}

void CMap::ReadClimate() {
    CClimateFile climate(*this);
    ReadDataFile(m_climateFile, climate);
}
