// The commands that steer the session rather than a country: so far the daily tick, which the game
// clock of the authority machine posts and whose execution runs one day on every machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gamestate/gamecommand.h"

class CDailyTickCommand : public CGameCommand {
public:
    // The prototype: seed and count -1.
    CDailyTickCommand() : CDailyTickCommand(-1, -1) {}
    // The poster's synchronised random state: its start seed and its call count.
    CDailyTickCommand(int32_t seed, int32_t count);

    // "value" (the seed) and "range" (the count) after the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // CCurrentGameState::DailyTick with the seed and the count.
    void Execute() override;
    int32_t GetType() const override;
    bool IsSessionCommand() const override { return false; }
    // A copy; its source name stays empty until it reads its first key.
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override { return true; }
    // Only the host's clock posts days.
    bool IsClientAllowed() const override { return false; }

    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed;
    int32_t m_count;
};
