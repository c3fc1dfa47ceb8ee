// The in-game screen's top bar: the date, the player's country and its shield, the treasury, the
// manpower, the stability, the five agent pools and the game speed, read afresh every frame. The only
// state it keeps is what notices a change: the date last shown, the whole stability and pool counts
// last shown, and whether blinking has begun (never on the first update).
#include <array>
#include <string>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/fixedpoint.h"
#include "definitions/settings.h"
#include "frontend/iconblink.h"
#include "gamestate/gamestate.h"
#include "gui/fixedwindow.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "military/subunit.h"

namespace {

// The date as the top bar writes it.
constexpr const char* TopBarDateFormat = "dw w d , w mw w y";

// The pools in their order with their text boxes and icons.
struct SPoolElements {
    const char* text;
    const char* icon;
};
constexpr std::array<SPoolElements, 5> Pools{{{"text_settlers", "icon_settler"},
                                              {"text_merchants", "icon_merchant"},
                                              {"text_missionaries", "icon_missionary"},
                                              {"text_spies", "icon_spy"},
                                              {"text_diplomats", "icon_diplomat"}}};

void SetText(CFixedWindow& bar, const char* name, const std::string& text) {
    if (CTextBox* box = bar.GetTextBox(name)) box->SetText(text);
}

}  // namespace

// The colour escape of a pool's count: grey-green "g" for none, white for 1 to 4, green for a full pool.
std::string PoolColourEscape(int32_t count) {
    if (count >= 1 && count <= 4) return "\xA7W";
    if (count == 5) return "\xA7G";
    return "\xA7g";
}

// The stability as the top bar writes it: whole points, "+" before a value (untruncated) of 0 or more.
std::string FormatTopBarStability(CFixedPoint stability) {
    const std::string whole = std::to_string(stability.ToInt());
    return stability.GetRaw() >= 0 ? "+" + whole : whole;
}

void CInGameIdler::UpdateTopBar() {
    if (m_topBar == nullptr) return;
    CFixedWindow& bar = *m_topBar;
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag player = GetPlayerTag();
    const CCountry* country = player.GetCountry();
    // The date, rebuilt only when it changed.
    const CZAMDate& date = state.GetCurrentDate();
    if (!m_dateShown || !(date == m_lastShownDate)) {
        SetText(bar, "DateText", date.Format(TopBarDateFormat, CSettings::GetInstance().GetTextParameters()));
        m_lastShownDate = date;
        m_dateShown = true;
    }
    // The country's name and shield.
    SetText(bar, "PlayerNationText", player.GetName());
    if (auto* shield = dynamic_cast<CTextButton*>(bar.GetButton("player_shield"))) shield->SetCountry(player.GetIndex());
    if (country != nullptr) {
        // Treasury, manpower, stability.
        CFixedPoint value;
        country->GetTreasury(value);
        SetText(bar, "text_gold", std::to_string(value.ToInt()));
        country->GetManpower(value);
        SetText(bar, "text_manpower", FormatThousands(value));
        country->GetStability(value);
        SetText(bar, "text_stability", FormatTopBarStability(value));
        const int32_t stability = value.ToInt();
        if (m_blinkingEnabled && stability != m_lastStability)
            AddUpdateable(new CIconBlink(bar.GetIcon("icon_stability"), GetClock()));
        m_lastStability = stability;
        // The pools.
        for (int32_t pool = 0; pool < static_cast<int32_t>(Pools.size()); ++pool) {
            country->GetPoolValue(value, pool);
            const int32_t count = value.ToInt();
            int32_t& last = m_lastPools[static_cast<size_t>(pool)];
            // (A changed merchant count rebuilds the ledger's page once there is a ledger.)
            SetText(bar, Pools[static_cast<size_t>(pool)].text,
                    PoolColourEscape(count) + std::to_string(count) + "\xA7W");
            if (m_blinkingEnabled && count != last)
                AddUpdateable(new CIconBlink(bar.GetIcon(Pools[static_cast<size_t>(pool)].icon), GetClock()));
            last = count;
        }
    }
    // The speed, frame 1 while paused.
    if (CIcon* speed = bar.GetIcon("speed_indicator")) speed->SetFrame(m_paused ? 1 : state.GetSpeed() + 2);
    m_blinkingEnabled = true;
}
