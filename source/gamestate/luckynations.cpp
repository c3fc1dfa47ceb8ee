// The choice of the lucky nations: up to eight computer-run countries with land that the game favours,
// picked at the start of a game and again whenever a lucky country is absorbed.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <list>
#include <string>

#include "country/country.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "random/random.h"

namespace {

// At most this many countries with land are lucky at once.
constexpr int32_t LuckySlots = 8;
// The caller id of the draw that scores a candidate.
constexpr int RandomLucky = 40;

struct SLuckyCandidate {
    CCountryTag tag;
    int32_t score = 0;
};

// The score of a candidate: h from its cores over its provinces, its technology group's value and its
// tax base (raw thousandths), q = h / 1000, then a draw modulo q + 1 plus q / 8. With q = -1 the
// modulus would be 0: the drawn part is 0 then (the draw is still made, so the sequence does not
// depend on it).
int32_t ScoreCandidate(const CCountry& country) {
    const int64_t cores = static_cast<int64_t>(country.GetCoreProvinces().size());
    const int64_t owned = static_cast<int64_t>(country.GetOwnedProvinces().size());
    const int64_t tax = std::min<int64_t>(2 * static_cast<int64_t>(country.GetTaxBase().GetRaw()), 100000);
    const int64_t h = (cores - owned) * 10000 + static_cast<int64_t>(country.GetTechnologyGroup().GetValue().GetRaw()) * 100 + tax;
    const int64_t q = h / 1000;
    const int64_t draw = SyncedRandom(RandomLucky);
    const int64_t part = q + 1 == 0 ? 0 : draw % (q + 1);
    return static_cast<int32_t>(part + q / 8);
}

}  // namespace

void CCurrentGameState::ChooseLuckyNations() {
    int32_t slots = LuckySlots;
    for (const CCountry* country : m_countries) {
        if (country && country->HasLuck() && !country->GetOwnedProvinces().empty()) --slots;
    }
    if (slots <= 0) return;

    const bool logging = IsRandomLogging();
    // Sorted by descending score; an equal score goes after those already there.
    std::list<SLuckyCandidate> candidates;
    int32_t best = INT32_MIN;
    for (const CCountry* country : m_countries) {
        if (!country) continue;
        const std::string name = country->GetName();
        if (country->GetOwnedProvinces().empty()) {
            if (logging) LOG(LOG_RANDOM) << "Luckycheck: " << name << " does not exist." << std::endl;
            continue;
        }
        if (GetController(country->GetTag()) != CONTROLLER_COMPUTER) {
            if (logging) LOG(LOG_RANDOM) << "Luckycheck: " << name << " Not AI." << std::endl;
            continue;
        }
        if (country->HasLuck()) {
            if (logging) LOG(LOG_RANDOM) << "Luckycheck: " << name << " allready Lucky." << std::endl;
            continue;
        }
        if (logging) {
            LOG(LOG_RANDOM) << "Lucky Check " << name << std::endl;
            LOG(LOG_RANDOM) << "TechgroupMod " << country->GetTechnologyGroup().GetValue().GetRaw() / 1000 << std::endl;
            LOG(LOG_RANDOM) << "Tax " << country->GetTaxBase().GetRaw() / 1000 << std::endl;
        }
        const int32_t score = ScoreCandidate(*country);
        if (score > best) {
            if (logging) LOG(LOG_RANDOM) << "compare " << score << " best " << best << std::endl;
            best = score;
        }
        auto at = candidates.begin();
        while (at != candidates.end() && at->score >= score) ++at;
        candidates.insert(at, {country->GetTag(), score});
    }

    for (const SLuckyCandidate& candidate : candidates) {
        if (slots-- <= 0) break;
        CCountry* country = GetCountry(candidate.tag);
        if (!country) continue;
        country->SetLuck(true);
        LOG(LOG_GAME) << candidate.tag.GetCode() << " is a 'lucky' nation." << candidate.score << std::endl;
    }
}
