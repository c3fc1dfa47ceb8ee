// The refresh requests an idler holds (its mask and its queue of province ids, oldest first), and an
// in-game screen without a screen that records what game code asks of it: the provinces it is asked
// to select and to centre on, the proposals handed to it (kept while there is a local player's
// country, the others deleted), and the refreshes of the domestic view and the ledger.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "application/ingameidler.h"
#include "diplomacy/diplomacydialog.h"
#include "gamestate/gamestate.h"
#include "map/province.h"

struct SRefreshes {
    uint32_t mask = 0;
    std::vector<int32_t> provinces;
    bool operator==(const SRefreshes&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const SRefreshes& refreshes) {
        out << "mask " << refreshes.mask << ", provinces";
        for (int32_t id : refreshes.provinces) out << " " << id;
        return out;
    }
};
inline SRefreshes Refreshes(const CZAMIdler& idler) {
    return {idler.GetRefreshMask(), {idler.GetRefreshProvinces().begin(), idler.GetRefreshProvinces().end()}};
}

class CRecordingScreen : public CInGameIdler {
public:
    void SelectProvince(CProvince& province) override {
        selected.push_back(province.GetId());
        CInGameIdler::SelectProvince(province);
    }
    void CenterOnProvince(const CProvince& province) override {
        centred.push_back(province.GetId());
        CInGameIdler::CenterOnProvince(province);
    }
    void AddDiplomaticMessage(std::unique_ptr<CDiplomacyDialog> dialog, int32_t, const CCountryTag&) override {
        const CCurrentGameState* state = PeekCurrentGameState();
        if (dialog && state && state->GetPlayerTag().IsValid()) proposals.push_back(std::move(dialog));
    }
    void RefreshDomesticView() override { ++domesticRefreshes; }
    void RefreshLedger() override { ++ledgerRefreshes; }

    // The ids, oldest first.
    std::vector<int32_t> selected;
    std::vector<int32_t> centred;
    std::vector<std::unique_ptr<CDiplomacyDialog>> proposals;
    int32_t domesticRefreshes = 0;
    int32_t ledgerRefreshes = 0;
};
