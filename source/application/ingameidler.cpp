// The in-game screen's least form: the start of the game, the provinces it shows, its selection, the
// map's province, its updateables and its clock.
#include "application/ingameidler.h"

#include "application/multiplayerhandler.h"
#include "country/country.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomaticaction.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventscope.h"
#include "event/eventwindow.h"
#include "gamestate/gamestate.h"
#include "map/province.h"

CInGameIdler::CInGameIdler() : m_clock(std::make_unique<CSteadyClock>()) { m_clock->Start(); }

double CInGameIdler::GetClockTime() const { return m_externalClock ? m_externalClock->GetTime() : m_clock->GetTime(); }

void CInGameIdler::Update() {
    m_updateables.UpdateAll();
    CCurrentGameState* state = PeekCurrentGameState();
    CCountry* country = state && state->GetPlayerTag().IsValid() ? state->GetCountry(state->GetPlayerTag()) : nullptr;
    if (!country || country->GetDiplomaticActions().empty()) return;
    for (const auto& action : country->GetDiplomaticActions()) action->NotifyRecipient(this);
    country->ClearDiplomaticActions();
}

void CInGameIdler::ClearDiplomacyDialogs() { m_diplomacyDialogs.clear(); }

void CInGameIdler::QueueDiplomacyDialog(std::unique_ptr<CDiplomacyDialog> dialog) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!dialog || !state || !state->GetPlayerTag().IsValid()) return;
    m_diplomacyDialogs.push_back(std::move(dialog));
}

CInGameIdler::~CInGameIdler() {
    CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->GetIdler() == this) state->SetIdler(nullptr);
}

void CInGameIdler::Init() {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    state->SetIdler(this);
    state->StartGame();
    GetEventManager().ReopenEventWindows();
}

void CInGameIdler::Exit() { m_multiplayerHandler.reset(); }

void CInGameIdler::CreateMultiplayerHandler() {
    m_multiplayerHandler.reset();
    m_multiplayerHandler = std::make_unique<CMultiplayerHandler>(*this);
}

void CInGameIdler::ShowEventWindow(const CEvent& event, const CEventScope& scope, const CZAMDate& fired) {
    m_eventWindowRequests.push_back({event.GetId(), scope.GetSeed(), scope.GetProvinceId(), scope.GetFromCountryTag()});
    AddUpdateable(new CEventWindow(*this, event, scope, fired));
}

void CInGameIdler::ShowProvince(const CProvince& province) {
    m_shownProvinces.push_back(province.GetId());
}

void CInGameIdler::TurnMapTo(const CProvince& province) {
    m_mapProvince = province.GetId();
}

void CInGameIdler::Select(CSelectable& object) {
    if (SelectionCanAdd(m_selection, object)) SelectionAdd(m_selection, object);
}
