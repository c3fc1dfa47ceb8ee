// Reading terrain and tree types.
#include "map/terrain.h"
#include "persist/keywordids.h"

#include "base/conversions.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "map/maptext.h"
#include "persist/reader.h"

namespace {

// The "objects" block: pairs of a map object's name and a number.
class CObjectListReader final : public CPersistent {
public:
    // Keeps a reference to the caller's list, so the list must outlive the reader.
    explicit CObjectListReader(std::vector<std::pair<std::string, float>>& objects) : m_objects(objects) {}

    // The keyword id is ignored: any key in the block is taken as an object's name, and repeated
    // names are kept as separate entries in file order.
    void HandleToken(CReader& reader, int32_t) override {
        float value = 0;
        reader.ReadFloat(value);
        m_objects.emplace_back(reader.GetKey().GetText(), value);
    }

private:
    std::vector<std::pair<std::string, float>>& m_objects;
};

}  // namespace

CTerrain::CTerrain(std::string name) : m_name(std::move(name)) {}

// The stored name stays the key; the text is looked up at each call.
std::string CTerrain::GetDisplayName() const {
    return LocalizeMapText(m_name);
}

void CTerrain::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_OBJECTS:
        // Only a braced block is handed to the sub-reader; a plain value is reported as malformed
        // and adds no objects.
        if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            CObjectListReader objects(m_objects);
            CallRead(objects, reader);
        } else {
            reader.ReportMalformed();
        }
        break;
    // Indices are appended, so a second color entry extends the list instead of replacing it.
    case KEYWORD_COLOR: ReadIntList(reader, [this](int32_t index) { m_colors.push_back(index); }); break;
    case KEYWORD_MOVEMENT_COST: ReadMovementCost(reader); break;
    case KEYWORD_ALTITUDE: reader.ReadFloat(m_altitude); break;
    case KEYWORD_IS_WATER: reader.ReadBool(m_isWater); break;
    case KEYWORD_HAS_TEXTURE: reader.ReadBool(m_hasTexture); break;
    case KEYWORD_TREE: reader.ReadString(m_tree); break;
    case KEYWORD_DEFENDER: reader.ReadInt(m_defender); break;
    case KEYWORD_INLAND_SEA: reader.ReadBool(m_inlandSea); break;
    // The value of an unknown key must be consumed too, or it would be read as the next key.
    default: reader.SkipValue(); break;
    }
}

void CTerrain::ReadMovementCost(CReader& reader) {
    // Starts from the present cost, so a read that leaves raw untouched changes nothing.
    int32_t raw = m_movementCost.GetRaw();
    reader.ReadFixedPoint(raw);
    // A cost below the minimum is raised to it and logged, and loading goes on; a cost exactly at
    // the minimum passes without a warning.
    if (raw < MinMovementCost) {
        raw = MinMovementCost;
        LOG(LOG_ERROR) << "WARNING: Terrain with movement_cost < 0.01 " << std::endl;
    }
    m_movementCost.SetRaw(raw);
}

void CTree::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    // Converted from the token's text as a double, then narrowed to float.
    case KEYWORD_TREE_DENSITY: m_density = static_cast<float>(StringToDouble(reader.GetValue().GetText())); break;
    case KEYWORD_TEXTURE: reader.ReadString(m_texture); break;
    default: reader.SkipValue(); break;
    }
}
