// The event window and the texts of events.
#include "event/eventwindow.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "application/ingameidler.h"
#include "application/screeninterface.h"
#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/culture.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "event/event.h"
#include "event/eventoptioncommand.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "net/session.h"
#include "sound/sound.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// The advisor types that name a parameter, with the parameter.
constexpr std::array<std::pair<const char*, const char*>, 12> AdvisorParameters{{
    {"theologian", "THEOLOGIAN"},
    {"philosopher", "PHILOSOPHER"},
    {"natural_scientist", "NATURAL_SCIENTIST"},
    {"artist", "ARTIST"},
    {"statesman", "STATESMAN"},
    {"treasurer", "TREASURER"},
    {"naval_reformer", "NAVAL_REFORMER"},
    {"army_reformer", "ARMY_REFORMER"},
    {"trader", "TRADER"},
    {"spymaster", "SPYMASTER"},
    {"colonial_governor", "COLONIAL_GOVERNOR"},
    {"diplomat", "DIPLOMAT"},
}};

}  // namespace

// The text object of the key is fetched first and the parameters are then gathered on it as far as
// the scope supplies them: without a valid subject or a game state the country parameters stay
// out, without a province the two province ones do.
std::string FormatEventText(const CEventScope& scope, const std::string& key) {
    CTextDatabase& texts = GetTextDatabase();
    CLocalizedText text = texts.GetText(OSTREL_TEXT_SOURCE, key);
    // An empty value (a country without a capital) is no key to look up.
    const auto addKey = [&](const char* name, const std::string& value) {
        // The empty value still goes in as a plain string, so the parameter is set and its place
        // in the text is filled with nothing.
        if (value.empty()) text.AddStringParameter(name, value);
        else text.AddTextParameter(name, texts.GetText(OSTREL_TEXT_SOURCE, value));
    };
    // Id 0 marks a scope without a province, so the scope is asked for one only with another id.
    const CProvince* province = scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
    CCountryTag subject = scope.GetCountry();
    // The controller, not the owner, stands in, so an occupied province names its occupier.
    if (!subject.IsValid() && province) subject = province->GetController();
    // The state may be null here; the country lookup and the year both test for it.
    const CCurrentGameState* game = PeekCurrentGameState();
    if (const CCountry* country = subject.IsValid() && game ? game->GetCountry(subject) : nullptr) {
        addKey("COUNTRY", subject.GetName());
        addKey("MONARCH", country->GetMonarch().GetName());
        const CProvince* capital = country->GetCapitalProvince();
        addKey("CAPITAL", capital ? capital->GetName() : std::string());
        addKey("COUNTRY_RELIGION", country->GetReligion().GetTag());
        // One flag per row of AdvisorParameters. With two artists in the list, the first sets
        // taken[3]; the second finds it set, matches no other row and leaves the name alone.
        std::array<bool, AdvisorParameters.size()> taken{};
        for (const auto* node = country->GetAdvisors().GetHead(); node; node = node->next) {
            // Nodes marked as removed can still be linked in the list, so the walk must pass over
            // them.
            if (node->removed) continue;
            const CAdvisor* advisor = node->value;
            const std::string& type = advisor->GetAdvisorType().GetTag();
            for (size_t i = 0; i < AdvisorParameters.size(); ++i) {
                if (taken[i] || type != AdvisorParameters[i].first) continue;
                text.AddStringParameter(AdvisorParameters[i].second, advisor->GetName());
                taken[i] = true;
            }
        }
    }
    text.AddStringParameter("YEAR", std::to_string(game ? game->GetCurrentDate().GetYear() : 0));
    if (province) {
        addKey("PROVINCENAME", province->GetName());
        addKey("PROVINCECULTURE", province->GetCulture().GetTag());
    }
    std::string formatted = text.Format(CSettings::GetInstance().GetTextParameters());
    return formatted == "*" ? std::string() : formatted;
}

namespace {

// The buttons take clicks once the window has been open this long, in seconds of the idler's clock.
constexpr double EventWindowClickDelay = 1.0;
// The window answers option 0 by itself this many months after it opened.
constexpr int32_t EventWindowMonths = 4;

}  // namespace

// The idler and the event are held by reference and must outlive the window. The deadline starts
// as the firing date and is moved on further down.
CEventWindow::CEventWindow(CInGameIdler& idler, const CEvent& event, const CEventScope& scope, const CZAMDate& fired)
    : m_idler(idler),
      m_event(event),
      m_scope(scope),
      m_window(idler.GetInterface().OpenWindow("EventWindow")),
      m_deadline(fired) {
    // This must come before the texts, the button names and any posted command, which all read
    // m_scope.
    m_scope.MakeRoot();
    m_openTime = idler.GetClockTime();
    m_window.SetText("Title", FormatEventText(m_scope, event.GetTitle()));
    m_window.SetText("Description", FormatEventText(m_scope, event.GetDesc()));

    const CScreenInterface& layout = idler.GetInterface();
    SPoint position = layout.GetPosition("event_option_start");
    const SPoint offset = layout.GetPosition("event_option_offset");
    // Event 100 with seed 7 and province 42 names its second button "100_1_7_42", while the child
    // it is added as is "event_option1".
    const std::string suffix = "_" + std::to_string(m_scope.GetSeed()) + "_" + std::to_string(m_scope.GetProvinceId());
    for (int32_t i = 0; i < event.GetOptionCount(); ++i) {
        auto button = std::make_unique<CScreenButton>("EventOptionButton");
        button->SetText(FormatEventText(m_scope, event.GetOption(i).GetName()));
        button->SetPosition(position);
        button->SetName(std::to_string(event.GetId()) + "_" + std::to_string(i) + suffix);
        // The handler carries no index; OnOptionClicked finds the pressed button by its place in
        // m_buttons.
        button->SetClickHandler([this] { OnOptionClicked(); });
        // The window takes the button over and m_buttons keeps a plain pointer. The push order
        // must stay the option order, since the position is posted as the option.
        m_buttons.push_back(&m_window.AddButton("event_option" + std::to_string(i), std::move(button)));
        position.x += offset.x;
        position.y += offset.y;
    }
    // The background is stretched from the third option on: four options with an offset of 30 add
    // 60 to its height.
    if (event.GetOptionCount() > 2) {
        SPoint background = m_window.GetBackgroundSize();
        background.y += offset.y * (event.GetOptionCount() - 2);
        m_window.SetBackgroundSize(background);
    }
    m_deadline.AddMonths(EventWindowMonths);
    const int sound = FindSoundId("events_general", false);
    if (sound >= 0) GetSound()->Play(sound);
    idler.AddEventWindow(event.GetId());
}

// Undoes the registration made at the end of the constructor, under the same event id, and then
// closes the window, after which m_window and the pointers in m_buttons must not be used.
CEventWindow::~CEventWindow() {
    m_idler.RemoveEventWindow(m_event.GetId());
    m_idler.GetInterface().CloseWindow(m_window);
}

// Two clocks are at work: the click delay runs on the idler's clock, the deadline on the game
// date.
bool CEventWindow::Update() {
    const bool early = m_idler.GetClockTime() - m_openTime < EventWindowClickDelay;
    for (CScreenButton* button : m_buttons) {
        // After the delay only a disabled button is reset. Setting every button to normal each
        // frame would also overwrite a pressed state, which OnOptionClicked relies on.
        if (early) button->SetState(CScreenButton::STATE_DISABLED);
        else if (button->GetState() == CScreenButton::STATE_DISABLED) button->SetState(CScreenButton::STATE_NORMAL);
    }
    // The deadline day itself still leaves the choice open. The test of m_active keeps a click
    // already posted from being followed by option 0.
    if (GetCurrentGameState().GetCurrentDate() > m_deadline) {
        if (m_active) PostOption(0);
        return false;
    }
    return m_active;
}

// A further click before the next Update finds m_active false, so one window posts one click at
// most.
void CEventWindow::OnOptionClicked() {
    if (!m_active) return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]->IsPressed()) continue;
        PostOption(static_cast<int32_t>(i));
        m_active = false;
        return;
    }
}

// The option's effects are not run here, just handed to the session as a command. Without a
// session nothing is posted, but the window goes all the same.
void CEventWindow::PostOption(int32_t option) {
    CSession* session = m_idler.GetSession();
    if (session) session->PostCommand(std::make_unique<CSelectEventOptionCommand>(m_event, m_scope, option));
}
