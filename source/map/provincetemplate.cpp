// Province templates: neighbours, centres, crossing costs of the pixel paths (which mapcache.cpp reads
// or searches), and the positions entry.
#include "map/provincetemplate.h"
#include "persist/keywordids.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "definitions/nativetype.h"
#include "map/map.h"
#include "map/maptext.h"
#include "map/terrain.h"
#include "mappresentation/shield3dobject.h"
#include "file/file.h"
#include "persist/writer.h"

namespace {

// One decimal: floor(v x 10 + 0.5) / 10.
float RoundToTenth(float value) {
    // Halves go up, for negative values too: 12.34 gives 12.3 and -0.25 gives -0.2.
    return std::floor(value * 10.0f + 0.5f) / 10.0f;
}

void WriteRoundedPoint(CWriter& writer, int32_t key, const CMapPoint& point) {
    writer.WritePointF(key, RoundToTenth(point.x), RoundToTenth(point.y));
}

// The spread of a set of coordinates: the sum of squared deviations from their mean.
double Spread(double sum, double sumOfSquares, double count) {
    // This form needs only running sums, so one pass over the pixels is enough: for 1 and 3 it is
    // 10 - 16 / 2 = 2. The count must not be 0.
    return sumOfSquares - sum * sum / count;
}

}  // namespace

CProvinceTemplate::CProvinceTemplate(int32_t id, int32_t color, int32_t seaStart)
    : m_isLand(id < seaStart),
      m_seaStart(seaStart),
      m_color(color),
      m_id(id),
      m_nativeType(&CNullNativeType::GetInstance()) {
    // A new template is a new map's: what was built from the adjacencies of another is not of it.
    NoteAdjacencyChange();
    UpdateName();
}

bool CProvinceTemplate::UpdateName() {
    std::string name = LocalizeMapText("PROV" + std::to_string(m_id));
    // The comparison is with whatever name is held, so a name given through SetName is replaced by
    // the localised text as well.
    if (name == m_name) return false;
    m_name = std::move(name);
    return true;
}

int32_t CProvinceTemplate::GetNeighbour(int32_t index) const {
    if (index < 0 || index >= GetNeighbourCount()) return 0;
    return m_adjacencies[static_cast<size_t>(index)].neighbour;
}

int32_t CProvinceTemplate::IndexOfNeighbour(int32_t provinceId) const {
    for (size_t i = 0; i < m_adjacencies.size(); ++i) {
        if (m_adjacencies[i].neighbour == provinceId) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CProvinceTemplate::HasPassableAdjacencyTo(int32_t provinceId) const {
    return std::any_of(m_adjacencies.begin(), m_adjacencies.end(), [provinceId](const SAdjacency& adjacency) {
        return adjacency.neighbour == provinceId && adjacency.type != ADJACENCY_IMPASSABLE;
    });
}

void CProvinceTemplate::AddAdjacency(const SAdjacency& adjacency) {
    // The count rises even when the entry turns out to be a duplicate; that costs a needless
    // rebuild of dependent tables but never leaves one outdated.
    NoteAdjacencyChange();
    // The first entry for a neighbour wins. A later one with another type is dropped, and changing
    // the type takes SetAdjacency.
    if (!IsNeighbour(adjacency.neighbour)) m_adjacencies.push_back(adjacency);
}

void CProvinceTemplate::SetAdjacency(int32_t index, int32_t type, int32_t through) {
    NoteAdjacencyChange();
    // The index must name an existing entry, so the -1 of IndexOfNeighbour has to be ruled out
    // before the call.
    SAdjacency& adjacency = m_adjacencies[static_cast<size_t>(index)];
    adjacency.type = type;
    adjacency.through = through;
}

bool CProvinceTemplate::IsLake() const {
    if (m_isLand) return false;
    if (m_lake) return true;
    // The answer depends on the adjacencies added so far: while the list is still empty, any sea
    // zone counts as a lake.
    return std::all_of(m_adjacencies.begin(), m_adjacencies.end(),
                       [this](const SAdjacency& adjacency) { return adjacency.neighbour < m_seaStart; });
}

bool CProvinceTemplate::IsIsland() const {
    if (!m_isLand) return false;
    return std::all_of(m_adjacencies.begin(), m_adjacencies.end(),
                       [this](const SAdjacency& adjacency) { return adjacency.neighbour >= m_seaStart; });
}

void CProvinceTemplate::SetDisplayFlag(bool on) {
    if (m_isLand) m_coastalDisplay = on;
    else m_seaDisplay = on;
}

void CProvinceTemplate::AddPixel(const Point& pixel) {
    SBoundingBox& box = m_boundingBox;
    if (m_pixels.empty()) {
        box = {pixel.x, pixel.y, 1, 1};
    } else {
        if (pixel.x < box.left) {
            // The size grows by the distance to the old edge, so it must change before the edge
            // moves. A box over x 10 to 14 that meets x = 7 gets width 5 + 3 = 8 and then left 7.
            box.width += box.left - pixel.x;
            box.left = pixel.x;
        } else if (pixel.x >= box.left + box.width) {
            box.width = pixel.x - box.left + 1;
        }
        if (pixel.y < box.top) {
            box.height += box.top - pixel.y;
            box.top = pixel.y;
        } else if (pixel.y >= box.top + box.height) {
            box.height = pixel.y - box.top + 1;
        }
    }
    m_pixels.push_back(pixel);
}

void CProvinceTemplate::AddPixelRun(int32_t y, int32_t left, int32_t count) {
    if (count <= 0) return;
    AddPixel({left, y});
    // The box now holds the first pixel's row and reaches left of it: only its right end may grow.
    const int32_t right = left + count - 1;
    SBoundingBox& box = m_boundingBox;
    if (right >= box.left + box.width) box.width = right - box.left + 1;
    for (int32_t x = left + 1; x <= right; ++x) m_pixels.push_back({x, y});
}

void CProvinceTemplate::ClearPixels() {
    m_pixels.clear();
    // Clearing alone keeps the memory, so the list is also asked to give it back. The bounding box
    // stays as it was until the next pixel starts a new one.
    m_pixels.shrink_to_fit();
}

// Run this once for a filled pixel list: it turns the pixels from map coordinates into offsets,
// and a second run would take those offsets for coordinates.
void CProvinceTemplate::ComputeCentre(int32_t mapWidth) {
    const auto count = static_cast<int64_t>(m_pixels.size());
    // A province touching both the left and the right edge may lie across the seam: its x coordinates
    // left of the middle are then taken one map width further right, when that gathers them closer.
    bool acrossSeam = false;
    int64_t sumX = 0, sumY = 0;
    if (count > 0) {
        // Only a province touching both edges can lie across the seam: the spreads are summed for it alone.
        const bool touchesBothEdges = m_boundingBox.left == 0 && m_boundingBox.width == mapWidth;
        if (touchesBothEdges) {
            double plainSum = 0, plainSquares = 0, shiftedSum = 0, shiftedSquares = 0;
            for (const Point& pixel : m_pixels) {
                const double x = pixel.x;
                const double shifted = pixel.x < mapWidth / 2 ? x + mapWidth : x;
                plainSum += x;
                plainSquares += x * x;
                shiftedSum += shifted;
                shiftedSquares += shifted * shifted;
            }
            // On a map 100 wide, pixels at x 0, 1, 98 and 99 have a plain spread of 9605. Shifted
            // to 100, 101, 98 and 99 they have a spread of 5, so the province is measured across
            // the seam and its centroid gets x 398 / 4 = 99.
            acrossSeam = Spread(shiftedSum, shiftedSquares, static_cast<double>(count)) <
                         Spread(plainSum, plainSquares, static_cast<double>(count));
        }
        for (const Point& pixel : m_pixels) {
            sumX += acrossSeam && pixel.x < mapWidth / 2 ? pixel.x + mapWidth : pixel.x;
            sumY += pixel.y;
        }
    }
    Point centroid;
    if (count > 0) centroid = {static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count)};
    m_centre = {};
    int32_t best = 200000;
    // The centre becomes the pixel nearest to the centroid, counted as x distance plus y distance,
    // so it lies in the province even where the centroid of a curved shape does not. On a tie the
    // earlier pixel wins.
    for (Point& pixel : m_pixels) {
        // The same shift as in the sums has to be applied before subtracting, or the western
        // pixels would get offsets almost a map width long.
        if (acrossSeam && pixel.x < mapWidth / 2) pixel.x += mapWidth;
        pixel -= centroid;
        const int32_t distance = std::abs(pixel.x) + std::abs(pixel.y);
        if (distance < best) {
            // The pixel is already an offset here, so adding the centroid gives its map position
            // back.
            m_centre = centroid + pixel;
            best = distance;
        }
    }
    // Only now are the points brought back onto the map, since the loop above needs them
    // unwrapped. The offsets are not wrapped: in a province across the seam, centroid 99 and
    // offset 1 give x 100 on a map 100 wide, which stands for column 0.
    if (acrossSeam) {
        centroid.x %= mapWidth;
        m_centre.x %= mapWidth;
    }
    m_centroid = centroid;
    if (m_centroid.x == 0 || m_centroid.y == 0) {
        // The centroid and the centre move to (1, 1); the offsets follow the centroid, so that it and an
        // offset still give the pixel (the coasts and the outline are found from them).
        const Point moved{1, 1};
        // With the centroid at (0, 40), the pixel (2, 43) has offset (2, 3). The shift of (-1, 39)
        // makes it (1, 42), which from (1, 1) leads to (2, 43) again.
        const Point shift = m_centroid - moved;
        for (Point& pixel : m_pixels) pixel += shift;
        m_centroid = m_centre = moved;
    }
    // Every position is overwritten here, so positions read from a file must be set after this
    // call.
    m_unitPosition = m_centre;
    m_cityPosition = m_portPosition = m_tradePosition = m_manufactoryPosition = CMapPoint(m_centre);
    m_textPosition = CMapPoint(static_cast<float>(m_centre.x), static_cast<float>(m_centre.y - 2));
}

void CProvinceTemplate::CalcCrossingCosts(const CMap& map) {
    // The paths must exist by now, as an entry without a path is passed over. A repeated run sums
    // the costs afresh, but a border once turned into a river crossing stays one.
    NoteAdjacencyChange();
    const size_t count = std::min(m_adjacencies.size(), m_pixelPaths.size());
    for (size_t i = 0; i < count; ++i) {
        // Summed wide: a long path over costly terrain must not wrap around.
        int64_t cost = 0;
        for (const Point& pixel : m_pixelPaths[i].pixels) {
            if (const CTerrain* terrain = map.GetTerrainAt(pixel.x, pixel.y)) cost += terrain->GetMovementCost().GetRaw();
            // A river counts only on path pixels outside this province, so one that the path meets
            // solely on its own ground makes no crossing. Sea and impassable entries keep their
            // type.
            if (map.GetRiverAt(pixel.x, pixel.y) < CMap::NoRiver && map.GetTemplateAt(pixel.x, pixel.y) != this &&
                m_adjacencies[i].type == ADJACENCY_BORDER)
                m_adjacencies[i].type = ADJACENCY_RIVER;
        }
        // The sum is capped before it is narrowed: a raw cost of 3,000,000,000 is stored as
        // 2,147,483,647 instead of turning negative.
        m_pixelPaths[i].crossingCost =
            CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(cost, std::numeric_limits<int32_t>::max())));
    }
}

void CProvinceTemplate::Write(CWriter& writer) const {
    const Point centre = m_centre;
    // The tests mirror the defaults set by ComputeCentre, so a change to those defaults, such as
    // the label's two pixels above the centre, has to be made here too.
    bool city = m_cityPosition.GetPoint() != centre || m_cityNudge != 0;
    bool unit = m_unitPosition != centre;
    bool port = m_coastalDisplay && m_portPosition.GetPoint() != centre;
    bool trade = m_tradePosition.GetPoint() != centre || m_tradeNudge != 0;
    bool manufactory = m_manufactoryPosition.GetPoint() != centre || m_manufactoryNudge != 0;
    const bool label = m_textPosition.GetPoint() != Point{centre.x, centre.y - 2};
    const bool rotation = m_textRotation != 0;
    // The scale starts at 1 and so passes this test by default. It is left out of the check for an
    // empty entry below, because counting it would give every untouched template an entry.
    const bool scale = m_textScale != 0;
    // A sea zone can only have its label position, rotation and scale written.
    if (IsSeaZone()) city = unit = port = trade = manufactory = false;
    if (!city && !unit && !port && !trade && !manufactory && !label && !rotation) return;

    writer.GetFile().WriteString("#" + m_name + "\n" + std::to_string(m_id) + " = ");
    writer.BeginBlock();
    if (city) {
        WriteRoundedPoint(writer, KEYWORD_CITY, m_cityPosition);
        // The position is written even when only the nudge differs from its default, while a nudge
        // of 0 is left out.
        if (m_cityNudge != 0) writer.WriteFloat(KEYWORD_CITY_NUDGE, m_cityNudge);
    }
    if (unit) writer.WritePointF(KEYWORD_UNIT, static_cast<float>(m_unitPosition.x), static_cast<float>(m_unitPosition.y));
    if (port) {
        WriteRoundedPoint(writer, KEYWORD_PORT, m_portPosition);
        writer.WriteFloat(KEYWORD_PORT_ROTATION, m_portRotation);
    }
    if (trade) {
        WriteRoundedPoint(writer, KEYWORD_TRADE, m_tradePosition);
        if (m_tradeNudge != 0) writer.WriteFloat(KEYWORD_TRADE_NUDGE, m_tradeNudge);
    }
    if (manufactory) {
        WriteRoundedPoint(writer, KEYWORD_MANUFACTORY, m_manufactoryPosition);
        if (m_manufactoryNudge != 0) writer.WriteFloat(KEYWORD_MANUFACTORY_NUDGE, m_manufactoryNudge);
    }
    if (label) WriteRoundedPoint(writer, KEYWORD_TEXT_POSITION, m_textPosition);
    if (rotation) writer.WriteFloat(KEYWORD_TEXT_ROTATION, m_textRotation);
    if (scale) writer.WriteFloat(KEYWORD_TEXT_SCALE, m_textScale);
    writer.EndBlock();
    writer.GetFile().WriteString("\n");
}
