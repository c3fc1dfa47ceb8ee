// The least game set-up of a single player: bookmark, country and the start.
#include "frontend/gamesetup.h"

#include "country/country.h"
#include "definitions/settings.h"
#include "file/memorybuffer.h"
#include "frontend/frontend.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "log/logstream.h"
#include "map/province.h"
#include "net/session.h"
#include "platform/systeminterface.h"

namespace {
// Indexes count from 0 and widget names from 1: "bookmark_" with index 0 gives "bookmark_1".
std::string Numbered(const char* stem, int32_t index) { return std::string(stem) + std::to_string(index + 1); }
}  // namespace

CGameSetup::CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window) : CFrontEndView(frontEnd, window) {
    for (int32_t i = 0; i < BookmarkButtons; ++i) BindButton(Numbered("bookmark_", i));
    for (int32_t i = 0; i < CountryButtons; ++i) BindButton(Numbered("country_", i));
    BindButton("play_button");
    BindButton("back_button");
}

// Without a session the machine counts as 0, and player look-ups then search for machine 0.
int32_t CGameSetup::GetMachineId() const {
    CSession* session = m_frontEnd.GetSession();
    return session != nullptr ? session->GetMachineId() : 0;
}

void CGameSetup::Post(std::unique_ptr<CCommand> command) {
    // Without a session the command is destroyed unposted and the caller is not told.
    if (CSession* session = m_frontEnd.GetSession()) session->PostCommand(std::move(command));
}

void CGameSetup::Enter() {
    m_playPosted = false;
    const int32_t machine = GetMachineId();
    bool known = false;
    // Removed nodes can still be linked in the list, so each walk over it has to skip them.
    for (auto* node = GetCurrentGameState().GetPlayers().GetHead(); node != nullptr; node = node->next)
        known |= !node->removed && node->value.machineId == machine;
    // Without this test each visit to the screen would post another add for the same machine.
    if (!known) {
        std::string name = CSettings::GetInstance().GetLastPlayer();
        if (name.empty()) name = "Player";
        Post(std::make_unique<CAddPlayer>(name, machine, true));
    }
    // The list is rebuilt with copies on each entry. Its order fixes which button stands for which
    // bookmark, so PickBookmark can use the button's index directly.
    m_listed.clear();
    for (auto* node = GetBookmarkList().GetHead(); node != nullptr; node = node->next)
        if (!node->removed) m_listed.push_back(node->value);
    if (m_listed.size() > static_cast<size_t>(BookmarkButtons))
        LOG(LOG_ERROR) << "Game set-up: " << m_listed.size() << " bookmarks, " << BookmarkButtons
                       << " listed; the others cannot be chosen" << std::endl;
    ShowBookmarkTexts();
}

void CGameSetup::Show() {
    CFrontEndView::Show();
    // Showing the window shows all of it: the unused buttons are hidden again.
    ShowBookmarkTexts();
    m_frontEnd.HidePanelGraphic();
}

void CGameSetup::Hide() {
    // Read before the base clears the flag; afterwards it would be false and the camera would not
    // be restored. A view that was not shown leaves the camera alone.
    const bool wasShown = IsShown();
    CFrontEndView::Hide();
    if (wasShown) m_frontEnd.RestoreMenuCamera();
}

// Forgets the choice but keeps m_listed, so the bookmark buttons remain filled. Commands already
// posted, such as the history date or a country choice, are not taken back.
void CGameSetup::Reset() {
    m_hasBookmark = false;
    m_bookmark = CBookmark();
    m_playPosted = false;
    ShowBookmarkTexts();
}

const std::string& CGameSetup::GetBookmarkName() const {
    // Static, because the method returns a reference that must stay valid after it returns.
    static const std::string none;
    return m_hasBookmark ? m_bookmark.GetName() : none;
}

// Reached when the select command posted by PickBookmark is executed, not at the click itself. The
// bookmark is copied, so the argument need not outlive the call.
void CGameSetup::ApplyBookmark(const CBookmark& bookmark) {
    m_bookmark = bookmark;
    m_hasBookmark = true;
    Post(std::make_unique<CSetHistoryDate>(bookmark.GetDate()));
    ShowBookmarkTexts();
}

void CGameSetup::ClearBookmark() { Reset(); }

void CGameSetup::OnLoadGame(std::unique_ptr<CMemoryBuffer> game) { m_gameToLoad = std::move(game); }

void CGameSetup::SetCaption(const std::string& element, const std::string& text, bool shown) {
    CGuiObject* object = FindElement(element);
    if (object == nullptr) return;
    // Other kinds of widget get no text but are still shown or hidden below.
    if (auto* button = dynamic_cast<CTextButton*>(object)) button->SetText(text);
    else if (auto* box = dynamic_cast<CTextBox*>(object)) box->SetText(text);
    if (shown) object->Show();
    else object->Hide();
}

void CGameSetup::ShowBookmarkTexts() {
    for (int32_t i = 0; i < BookmarkButtons; ++i) {
        // With two bookmarks, indexes 0 and 1 are captioned and shown, while 2 and 3 get an empty
        // caption and are hidden.
        const bool listed = i < static_cast<int32_t>(m_listed.size());
        SetCaption(Numbered("bookmark_", i), listed ? m_listed[static_cast<size_t>(i)].GetName() : std::string(), listed);
    }
    SetCaption("bookmark_description", m_hasBookmark ? m_bookmark.GetDescription() : std::string(), true);
    for (int32_t i = 0; i < CountryButtons; ++i) {
        // The test for a bookmark comes first, so all four shields are hidden until one is
        // applied.
        const bool listed = m_hasBookmark && i < static_cast<int32_t>(m_bookmark.countries.size());
        SetCaption(Numbered("country_", i), listed ? m_bookmark.countries[static_cast<size_t>(i)].GetCode() : std::string(),
                   listed);
    }
    const CCountryTag local = GetLocalCountry();
    SetCaption("selected_country", local.IsValid() ? local.GetCode() : std::string(), true);
}

CCountryTag CGameSetup::GetLocalCountry() const {
    const int32_t machine = GetMachineId();
    // The first entry of this machine that is not removed decides, even if its country is the null
    // tag.
    for (auto* node = GetCurrentGameState().GetPlayers().GetHead(); node != nullptr; node = node->next) {
        if (!node->removed && node->value.machineId == machine) return node->value.country;
    }
    return CCountryTag();
}

// m_playPosted blocks a second start between the click and the launch; Enter and Reset clear it.
bool CGameSetup::IsPlayEnabled() const { return m_hasBookmark && GetLocalCountry().IsValid() && !m_playPosted; }

void CGameSetup::PickBookmark(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_listed.size())) return;
    // Nothing changes on the screen yet; the choice takes effect in ApplyBookmark.
    Post(std::make_unique<CSelectBookmark>(m_listed[static_cast<size_t>(index)]));
}

void CGameSetup::PickCountry(const CCountryTag& tag) {
    // A clicked province hands over its owner unchecked, so tags that name no country are dropped
    // here.
    if (!tag.IsValid() || tag.IsNoCountry()) return;
    Post(std::make_unique<CSetCountryControllerCommand>(tag, GetLocalCountry(), GetMachineId()));
}

void CGameSetup::Play() {
    if (!IsPlayEnabled()) return;
    // Set before posting, so a further click finds play disabled.
    m_playPosted = true;
    // The seed of the new game: the clock's reading, as the host draws it.
    const auto seed = static_cast<int32_t>(static_cast<int64_t>(GetSystemInterface()->GetTime() * 1000.0) & 0x7FFFFFFF);
    // The mask keeps the low 31 bits, so the seed is not negative: a clock reading of 12.5 gives
    // 12500. The seed is posted ahead of the start.
    Post(std::make_unique<CSetRandomSeed>(seed, 0));
    Post(std::make_unique<CStartGame>());
}

void CGameSetup::OnProvinceClicked(CProvince& province) { PickCountry(province.GetOwner()); }

void CGameSetup::Update() {
    if (auto* play = dynamic_cast<TButton*>(FindElement("play_button"))) {
        if (IsPlayEnabled()) {
            // This runs on each update, so the button is enabled only out of the disabled state; a
            // button in another state is left as it is.
            if (play->GetState() == CButton::STATE_DISABLED) play->Enable();
        } else {
            play->Disable();
        }
    }
    const CCountryTag local = GetLocalCountry();
    SetCaption("selected_country", local.IsValid() ? local.GetCode() : std::string(), true);
    // The start is noticed by polling, so the launch does not depend on Play having been called on
    // this machine.
    if (m_frontEnd.IsStartReceived()) m_frontEnd.RequestLaunch();
}

void CGameSetup::OnButton(const std::string& name) {
    for (int32_t i = 0; i < BookmarkButtons; ++i) {
        if (name == Numbered("bookmark_", i)) return PickBookmark(i);
    }
    for (int32_t i = 0; i < CountryButtons; ++i) {
        if (name == Numbered("country_", i)) {
            if (m_hasBookmark && i < static_cast<int32_t>(m_bookmark.countries.size()))
                PickCountry(m_bookmark.countries[static_cast<size_t>(i)]);
            // The name belonged to a shield, so the search ends even when that shield has no
            // country behind it.
            return;
        }
    }
    if (name == "play_button") {
        Play();
    } else if (name == "back_button") {
        Reset();
        m_frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU);
    }
}
