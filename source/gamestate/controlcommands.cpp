// The session-control commands.
#include "gamestate/controlcommands.h"

#include "gamestate/gamestate.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

CDailyTickCommand::CDailyTickCommand(int32_t seed, int32_t count)
    : CGameCommand(KEYWORD_DAILY_TICK), m_seed(seed), m_count(count) {}

void CDailyTickCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_VALUE, m_seed);
    writer.WriteInt(KEYWORD_RANGE, m_count);
}

void CDailyTickCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VALUE:
        reader.ReadInt(m_seed);
        break;
    case KEYWORD_RANGE:
        reader.ReadInt(m_count);
        break;
    default:
        CCommand::HandleToken(reader, kind);
    }
}

void CDailyTickCommand::Execute() {
    GetCurrentGameState().DailyTick(m_seed, m_count);
}

int32_t CDailyTickCommand::GetType() const {
    return KEYWORD_DAILY_TICK;
}

std::unique_ptr<CCommand> CDailyTickCommand::Clone(const std::string&) const {
    return std::make_unique<CDailyTickCommand>(*this);
}
