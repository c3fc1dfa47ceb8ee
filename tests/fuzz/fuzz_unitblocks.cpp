// Fuzzes the saved blocks of armies, navies and leaders against the sample world of data/ (loaded
// once, the map from a temporary copy): any bytes are read as the keys of a country's block, of which
// "army" and "navy" go to the country's unit reader and "leader" blocks become leaders of their own
// (read before the units, so that units may name them). What was read is written, each unit's block
// read into a fresh unit of its kind and written again, and then everything is deleted: the units
// through the game state, the leaders, and the leader counter put back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "fuzzpersistent.h"
#include "fuzzsampleworld.h"
#include "gamestate/gamestate.h"
#include "mappresentation/zamgraphics.h"
#include "military/leader.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

std::unique_ptr<CZAMGraphics> g_graphics;

// The keys of a country's block that hold units and leaders; every other key is passed over.
class CUnitBlocks final : public CPersistent {
public:
    explicit CUnitBlocks(CCountry& country) : m_country(country) {}
    void WriteContents(CWriter&) const override {}
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEYWORD_ARMY || kind == KEYWORD_NAVY) {
            m_country.HandleToken(reader, kind);
        } else if (kind == KEYWORD_LEADER && reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            auto leader = std::make_unique<CLeader>();
            reader.ReadBlock(*leader);
            leaders.push_back(std::move(leader));
        } else {
            reader.SkipValue();
        }
    }
    std::vector<std::unique_ptr<CLeader>> leaders;

private:
    CCountry& m_country;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadSampleWorld("ostrelunits", g_graphics);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCurrentGameState& game = GetCurrentGameState();
    CCountry* country = CCountryDatabase::GetInstance().FindTag("VAL").GetCountry();
    if (!country) abort();
    const uint32_t counter = GetLeaderIdCounter();
    const size_t before = country->GetUnits().size();
    CUnitBlocks blocks(*country);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&blocks](CReader& reader) { blocks.Read(reader); });
    for (const auto& leader : blocks.leaders) (void)FuzzWriteBack(*leader);
    std::vector<CUnit*> read;
    for (size_t at = before; at < country->GetUnits().size(); ++at) read.push_back(country->GetUnits()[at].get());
    for (CUnit* unit : read) {
        const std::string text = FuzzWriteBack(*unit);
        // A carried army is read inside its fleet; read alone it must not spoil anything either.
        std::unique_ptr<CUnit> copy;
        if (unit->IsArmy()) copy = std::make_unique<CArmy>();
        else copy = std::make_unique<CNavy>();
        copy->SetOwner(country->GetTag());
        FuzzReadText(text, [&copy](CReader& reader) { copy->Read(reader); });
        (void)FuzzWriteBack(*copy);
        if (CNavy* fleet = copy->AsNavy()) fleet->DropCarriedArmies();
        (void)unit->GetCombatValue(true, true);
        (void)unit->IsFitToMove();
    }
    while (country->GetUnits().size() > before) game.DeleteUnit(*country->GetUnits().back());
    game.DeleteQueuedUnits();
    blocks.leaders.clear();
    SetLeaderIdCounter(counter);
    return 0;
}
