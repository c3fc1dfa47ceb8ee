// The game's idler base: its members, the base update, the tooltip box and the neutral defaults.
#include "application/zamidler.h"

#include "application/zamgui.h"
#include "country/country.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamestate.h"
#include "graphics/graphicalobject.h"
#include "gui/textbox.h"
#include "gui/updateable.h"
#include "message/messagehandler.h"
#include "platform/input.h"

CZAMIdler::CZAMIdler(CZAMGui* gui) : m_gui(gui) {
    // Without a GUI the weak pointer stays empty and counts as expired, so IsGuiAlive answers
    // false.
    if (gui != nullptr) m_guiLifetime = gui->GetLifetime();
}

CZAMIdler::~CZAMIdler() {
    // The objects went in Exit; a screen that was never entered still owns the ones it was handed.
    DeleteUpdateables();
    // DeleteUpdateables has deleted the objects and left their nodes flagged as removed; this
    // drops the nodes themselves.
    m_updateables.RemoveAll();
}

void CZAMIdler::Attach(CMouse* mouse, CKeyboard* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}

void CZAMIdler::PostInputEvent(const CInputEvent& event) { m_events.push_back(event); }

// The updateables go first, so whatever a presented action adds to them gets its first Update in
// the next frame.
void CZAMIdler::Update() {
    UpdateUpdateables();
    PresentPendingDiplomaticActions();
}

void CZAMIdler::UpdateUpdateables() {
    // Finished objects are only noted during the walk and deleted after it. With A, B, C in the
    // list and B answering false, C is still updated before B is deleted.
    std::vector<SListNode<CUpdateable*>*> finished;
    CListWalk<CUpdateable*> walk(m_updateables);
    for (auto* node = m_updateables.GetHead(); node != nullptr; node = node->next) {
        if (!node->removed && !node->value->Update()) finished.push_back(node);
    }
    for (auto* node : finished) {
        // The pointer is copied out before the node is removed, and the node is removed before the
        // object is deleted, so the list does not offer an object under destruction.
        CUpdateable* updateable = node->value;
        m_updateables.Remove(node);
        delete updateable;
    }
}

void CZAMIdler::PresentPendingDiplomaticActions() {
    const CCountryTag tag = GetPlayerTag();
    CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    if (country == nullptr || country->GetDiplomaticActions().empty()) return;
    for (const auto& action : country->GetDiplomaticActions()) action->NotifyRecipient(this);
    // Cleared only after the loop, because clearing deletes the actions that the loop is walking
    // over.
    country->ClearDiplomaticActions();
}

void CZAMIdler::Init() {
    if (!IsGuiAlive()) return;
    m_tooltipBox = m_gui->CreateTextBox("ToolTip");
    // A GUI without the "ToolTip" type leaves the box null, so users of GetTooltipBox must expect
    // none.
    if (m_tooltipBox == nullptr) return;
    m_tooltipBox->SetText(std::string());
    m_tooltipBox->Hide();
}

void CZAMIdler::Exit() { ReleaseTooltipBoxAndUpdateables(); }

void CZAMIdler::ReleaseTooltipBoxAndUpdateables() {
    // A GUI that went first took the box with it.
    if (m_tooltipBox != nullptr && IsGuiAlive()) {
        m_tooltipBox->Hide();
        m_tooltipBox->Delete();
    }
    // Reset whether or not the GUI still stood, so a second call does not touch the box again.
    m_tooltipBox = nullptr;
    DeleteUpdateables();
}

void CZAMIdler::DeleteUpdateables() {
    // The nodes stay until the destructor, which the main loop runs right after.
    CListWalk<CUpdateable*> walk(m_updateables);
    for (auto* node = m_updateables.GetHead(); node != nullptr; node = node->next) {
        // Makes a repeated run harmless: after Exit has deleted the objects, the destructor's call
        // meets only flagged nodes and deletes nothing twice.
        if (node->removed) continue;
        CUpdateable* updateable = node->value;
        m_updateables.Remove(node);
        delete updateable;
    }
}

void CZAMIdler::AddDiplomaticMessage(std::unique_ptr<CDiplomacyDialog>, int32_t, const CCountryTag&) {}

bool CZAMIdler::AddToMessageLog(std::unique_ptr<CMessage>) { return true; }

void CZAMIdler::RequestRefresh(uint32_t flags, int32_t provinceId) {
    m_refreshMask |= flags;
    // With the mask at 1 and 110 ids queued, a request for flag 2 and province 57 makes the mask 3
    // and drops the 57. Ids are not checked for duplicates, so a province asked for twice takes
    // two places.
    if (provinceId != 0 && m_refreshProvinces.size() < RefreshProvinceLimit) m_refreshProvinces.push_back(provinceId);
}

void CZAMIdler::ClearRefreshRequests() {
    m_refreshMask = 0;
    m_refreshProvinces.clear();
}

void CZAMIdler::AddUpdateable(CUpdateable* updateable) {
    if (updateable != nullptr) m_updateables.AddTail(updateable);
}

std::vector<CInputEvent> CZAMIdler::TakeInputEvents() {
    std::vector<CInputEvent> events;
    // The swap empties the queue in one step; events posted while the caller works through its
    // batch wait for the next call.
    events.swap(m_events);
    return events;
}

void CZAMIdler::UpdateDevices() {
    if (m_mouse) m_mouse->Update();
    if (m_keyboard) m_keyboard->Update();
}

CCountryTag CScreenlessIdler::GetPlayerTag() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Usable before any game exists: without a state the answer is a default-constructed tag.
    return state ? state->GetPlayerTag() : CCountryTag();
}
