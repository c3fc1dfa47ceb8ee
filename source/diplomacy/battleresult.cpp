// Battle results: the two sides, their loss ratios and the saved form.
#include "diplomacy/battleresult.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

void LogUnknown(CReader& reader) {
    LOG(LOG_ERROR) << "Unknown statement " << reader.GetKey().GetText() << " in battleresult." << std::endl;
    reader.SkipValue();
}

// A count read from a file: what the reader gives, never below 0.
void ReadCount(CReader& reader, int32_t& count) {
    int32_t value = 0;
    if (reader.ReadInt(value)) count = value < 0 ? 0 : value;
}

}  // namespace

int32_t CBattleSide::GetUnitCount() const {
    // Each count is at most INT32_MAX: the sum is taken wide and held to the int range.
    const int64_t sum = int64_t{infantry} + cavalry + artillery + big_ship + light_ship + galley + transport;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t CBattleSide::GetLossRatio() const {
    const int32_t units = GetUnitCount();
    if (units <= 0) return 0;
    // Losses far above the units (a careless file) are held to the int range rather than wrapped.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{losses} * 1000 / units, INT32_MAX));
}

void CBattleSide::WriteContents(CWriter& writer) const {
    const std::pair<int32_t, int32_t> counts[] = {{KEYWORD_CAVALRY, cavalry},       {KEYWORD_GALLEY, galley},
                                                  {KEYWORD_LIGHT_SHIP, light_ship}, {KEYWORD_BIG_SHIP, big_ship},
                                                  {KEYWORD_ARTILLERY, artillery},   {KEYWORD_INFANTRY, infantry},
                                                  {KEYWORD_TRANSPORT, transport}};
    for (const auto& [key, count] : counts)
        if (count > 0) writer.WriteInt(key, count);
    writer.WriteInt(KEYWORD_LOSSES, losses);
}

void CBattleSide::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_INFANTRY: ReadCount(reader, infantry); break;
    case KEYWORD_CAVALRY: ReadCount(reader, cavalry); break;
    case KEYWORD_ARTILLERY: ReadCount(reader, artillery); break;
    case KEYWORD_BIG_SHIP: ReadCount(reader, big_ship); break;
    case KEYWORD_LIGHT_SHIP: ReadCount(reader, light_ship); break;
    case KEYWORD_GALLEY: ReadCount(reader, galley); break;
    case KEYWORD_TRANSPORT: ReadCount(reader, transport); break;
    case KEYWORD_LOSSES: {
        int32_t read = 0;
        ReadCount(reader, read);
        const CCurrentGameState* game = PeekCurrentGameState();
        if (game && game->IsLoadedGame()) {
            losses = read;
            break;
        }
        // A history file gives the losses as a percentage of the units read so far: x (0.010 x units)
        // in fixed point, truncated, which is x units / 100. Both factors are at most INT32_MAX, so the
        // product stays within 64 bits.
        const int64_t lost = int64_t{read} * GetUnitCount() / 100;
        losses = lost > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lost);
        break;
    }
    default: LogUnknown(reader); break;
    }
}

void CBattleResult::SwapSides() {
    std::swap(m_attacker, m_defender);
    m_result = !m_result;
}

void CBattleResult::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteBool(KEYWORD_RESULT, m_result);
    writer.WriteObject(KEYWORD_ATTACKER, m_attacker);
    writer.WriteObject(KEYWORD_DEFENDER, m_defender);
}

void CBattleResult::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_LOCATION: {
        int32_t id = 0;
        if (!reader.ReadInt(id)) break;
        CMap* map = GetMap();
        // The map answers an id out of its range with province 0, which is no place.
        CProvince* province = map && id > 0 && id < map->GetProvinceCount() ? map->GetProvince(id) : nullptr;
        m_location = province && province->GetId() > 0 ? province : nullptr;
        break;
    }
    case KEYWORD_RESULT: {
        const CToken& value = reader.GetValue();
        m_result = !value.IsKind(TOKEN_OPEN_BRACE) && (strcasecmp(value.GetText(), "yes") == 0 || strcasecmp(value.GetText(), "win") == 0);
        reader.SkipValue();
        break;
    }
    case KEYWORD_ATTACKER: reader.ReadBlock(m_attacker); break;
    case KEYWORD_DEFENDER: reader.ReadBlock(m_defender); break;
    default: LogUnknown(reader); break;
    }
}
