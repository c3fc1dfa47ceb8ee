// The texts of events.
#include "event/eventwindow.h"

#include <array>
#include <utility>

#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/culture.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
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

std::string FormatEventText(const CEventScope& scope, const std::string& key) {
    CTextDatabase& texts = GetTextDatabase();
    CLocalizedText text = texts.GetText(OSTREL_TEXT_SOURCE, key);
    const auto addKey = [&](const char* name, const std::string& value) {
        text.AddTextParameter(name, texts.GetText(OSTREL_TEXT_SOURCE, value));
    };
    const CProvince* province = scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
    CCountryTag subject = scope.GetCountry();
    if (!subject.IsValid() && province) subject = province->GetController();
    const CCurrentGameState* game = PeekCurrentGameState();
    if (const CCountry* country = subject.IsValid() && game ? game->GetCountry(subject) : nullptr) {
        addKey("COUNTRY", subject.GetName());
        addKey("MONARCH", country->GetMonarch().GetName());
        const CProvince* capital = country->GetCapitalProvince();
        addKey("CAPITAL", capital ? capital->GetName() : std::string());
        addKey("COUNTRY_RELIGION", country->GetReligion().GetTag());
        std::array<bool, AdvisorParameters.size()> taken{};
        for (const auto* node = country->GetAdvisors().GetHead(); node; node = node->next) {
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
