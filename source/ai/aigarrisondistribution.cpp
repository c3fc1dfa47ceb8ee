// The garrison minister's plan: how many regiments each owner area needs, its armies spread over the
// most important provinces of each area, and the armies released from areas that hold more than they
// need sent to those that need them most.
#include <algorithm>
#include <cmath>

#include "ai/aifront.h"
#include "ai/aigarrisonminister.h"
#include "ai/aiking.h"
#include "country/country.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

namespace {

// The owner area's three words: the deficit, the wanted and the present garrison.
enum { WORD_DEFICIT = 0, WORD_WANTED = 1, WORD_PRESENT = 2 };

CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

int32_t Round(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(value, -1.0e9f, 1.0e9f)));
}

// The stored score is in thousandths, so a raw 10000 reads as 10.0. It is whatever
// ComputeGarrisonScore or the fallback in Plan last stored, not a fresh calculation.
float Score(const CProvince& province) { return static_cast<float>(province.GetAIGarrisonScore().GetRaw()) / 1000.0f; }

bool HasPort(const COwnerArea& area) { return !area.IsLandlocked(); }

int32_t EnemyRegimentsIn(const CProvince& province, const CCountry& country) {
    int32_t count = 0;
    for (auto* node = province.GetUnits().GetHead(); node; node = node->next)
        if (!node->removed && node->value && node->value->IsArmy() && country.IsAtWarWith(node->value->GetOwner()))
            count += node->value->GetSubUnitCount();
    return count;
}

// Plan uses this to count enemy regiments only in provinces that touch land the country controls,
// leaving out those deeper in the neighbouring area.
bool BordersControlledBy(const CProvince& province, const CCountryTag& tag) {
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        if (const CProvince* neighbour = MapProvince(adjacency.neighbour); neighbour && neighbour->GetController() == tag)
            return true;
    }
    return false;
}

}  // namespace

// Works in two passes. The first scores each area, stores its three words, spreads its own armies
// and collects the surplus in released. The second walks the areas by falling deficit and sends
// the released armies out. The second pass needs the words of all areas, so the two can't be
// joined.
void CAIGarrisonMinister::Plan() {
    // The threat records must be fresh before the first call of ComputeGarrisonScore, which reads
    // them for each foreign neighbour.
    BuildThreatRecords();
    CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    if (!country || !king) return;
    const std::vector<COwnerArea*> areas = country->GetOwnerAreas();
    const CProvince* capital = MapProvince(country->GetCapitalId());
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    // Preparation.
    bool warTargetBorder = false;
    // One war target beside any area sets this for the whole country; it later makes the areas
    // that face nobody give up half of what they want.
    for (const COwnerArea* area : areas)
        for (const SAreaNeighbour& neighbour : area->GetNeighbours())
            if (king->IsWarTarget(neighbour.area->GetController().GetIndex())) warTargetBorder = true;
    std::vector<COwnerArea*> borderAreas;
    // Starts true and is cleared by a border area other than the capital's, or after the first
    // pass by a deficit in such an area. With no border areas at all it stays true until that
    // second check.
    bool capitalOnly = true;
    for (COwnerArea* area : areas)
        if (area->BordersEnemy()) {
            borderAreas.push_back(area);
            if (area != capitalArea) capitalOnly = false;
        }
    auto isBorder = [&](const COwnerArea* area) { return std::find(borderAreas.begin(), borderAreas.end(), area) != borderAreas.end(); };
    const bool atWar = country->IsAtWar();
    // The present word is read here before the loop below rewrites it, so it is the figure already
    // stored for the capital's area when this call began.
    const bool homeFree = country->GetCapitalId() != 0 && capital && capital->GetController() == GetTag() && capitalArea &&
                          const_cast<COwnerArea*>(capitalArea)->GetComputerPlayerWords()[WORD_PRESENT] > 0;
    // The share of the country's own provinces that others hold.
    float homeOccupation = 0.0f;
    // The test for an empty list also guards the division. With 20 owned provinces and 3 in other
    // hands the share is 0.15, above the 0.1 limit used below.
    if (!country->GetOwnedProvinces().empty()) {
        int32_t occupied = 0;
        for (const int32_t id : country->GetOwnedProvinces())
            if (const CProvince* province = MapProvince(id); province && province->GetController() != GetTag()) ++occupied;
        homeOccupation = static_cast<float>(occupied) / static_cast<float>(country->GetOwnedProvinces().size());
    }
    // Kept sorted by falling deficit, so that the second pass serves the neediest area first.
    std::vector<COwnerArea*> order;
    std::vector<CUnit*> released;
    // Armies already given a destination in this call. The search for options passes over them, so
    // no army is ordered twice.
    std::vector<CUnit*> moved;
    auto regimentsOf = [](const std::vector<CUnit*>& units) {
        int32_t count = 0;
        for (const CUnit* unit : units) count += CFront::Regiments(*unit);
        return count;
    };
    for (COwnerArea* area : areas) {
        auto& words = area->GetComputerPlayerWords();
        const std::vector<CProvince*>& provinces = area->GetProvinces();
        // 1. Garrisons.
        std::vector<CUnit*> garrisons;
        for (CUnit* army : std::vector<CUnit*>(m_armies.begin(), m_armies.end()))
            if (army->GetOwner() == GetTag() && army->GetLocation() && army->GetLocation()->GetOwnerArea() == area)
                garrisons.push_back(army);
        int32_t present = regimentsOf(garrisons);
        // 2-4. Candidates by score.
        std::vector<CProvince*> candidates;
        // Starts just above zero because scores are divided by it later, even when no province
        // scores.
        float total = 0.001f;
        for (CProvince* province : provinces) {
            // The call also stores the score in the province, and the sorting below compares that
            // stored value, so it must come first.
            const float score = ComputeGarrisonScore(*province);
            province->SetAIGarrisoned(0);
            if (score <= 0.0f) continue;
            int32_t here = 0;
            for (const CUnit* army : garrisons)
                if (army->GetLocation() == province && !army->IsMoving() && !army->IsRetreating())
                    here += CFront::Regiments(*army);
            // Counts only armies that stand still here; one that is marching or retreating is not
            // part of the garrison that can be weighed against a fair share.
            province->SetAIGarrisoned(here);
            // Inserting before the first lower score keeps the list in falling order, and equal
            // scores keep the order of the area's provinces.
            auto it = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const CProvince* c) { return c->GetAIGarrisonScore() < province->GetAIGarrisonScore(); });
            candidates.insert(it, province);
            total += Score(*province);
        }
        // One candidate for each full seven provinces, plus one: 6 provinces keep 1, 7 keep 2, 20
        // keep 3. The scores dropped are taken off the total, so the shares of those kept still
        // add up to about 1.
        const size_t keep = provinces.size() / 7 + 1;
        while (candidates.size() > keep) {
            total -= Score(*candidates.back());
            candidates.pop_back();
        }
        // With no scoring province the first one not under siege stands in with a score of 10,
        // giving it a share of 10 / 10.001, nearly all. If every province is besieged the list
        // stays empty and nothing is spread.
        if (candidates.empty())
            for (CProvince* province : provinces)
                if (!province->HasSiege()) {
                    province->SetAIGarrisonScore(CFixedPoint::FromRaw(10'000));
                    total += 10.0f;
                    candidates.push_back(province);
                    break;
                }
        // 5-9. What the area wants.
        int32_t wanted = 0;
        bool hasCore = false;
        for (const CProvince* province : provinces) {
            // Each province that is besieged or held by another adds two regiments, so a quiet
            // area starts from 0 and gets its minimum further down.
            if (province->GetController() != GetTag() || province->HasSiege()) wanted += 2;
            hasCore = hasCore || province->IsCore(GetTag());
        }
        bool noGarrison = false;
        // When more than a tenth of the home provinces is lost, or the capital is not held and
        // garrisoned, areas without a core are given up, and so are those that are neither the
        // capital's nor on the border.
        if (!(homeOccupation <= 0.1f && homeFree)) noGarrison = !hasCore || (area != capitalArea && !isBorder(area));
        if (area == capitalArea) {
            wanted = std::max(1, wanted);
        } else {
            float factor = 1.0f;
            // A single landlocked province of low value gets no garrison, unless it lies on the
            // border, where the factor returns to 1. Any other area wants at least one regiment,
            // and noGarrison overrides them all.
            if (provinces.size() == 1 && area->IsLandlocked() && provinces.front()->GetProvinceValue() * 100 < 40) factor = 0.0f;
            if (isBorder(area)) factor = 1.0f;
            wanted = Round(static_cast<float>(wanted) * factor);
            if (factor > 0.0f) wanted = std::max(1, wanted);
            if (noGarrison) wanted = 0;
        }
        // An inner area that can reach a border area by land can send help, so it holds less
        // itself. The cut is made for each such border area: 9 becomes 3 with one and 1 with two,
        // never below 1.
        if (!borderAreas.empty() && !isBorder(area) && wanted > 0 && !provinces.empty())
            for (const COwnerArea* border : borderAreas) {
                if (border->GetProvinces().empty() || (!HasPort(*border) && border != capitalArea)) continue;
                if (country->CanReachByLand(*provinces.front(), *border->GetProvinces().front()))
                    wanted = std::max(1, wanted / 3);
            }
        if (wanted >= 2 && !atWar && !borderAreas.empty() && !isBorder(area)) wanted = 1;
        // Positive means regiments are lacking, negative means there is a surplus to release.
        int32_t deficit = wanted - present;
        // 11. A border area faces the enemy beside it.
        bool borderApplied = false;
        if (!borderAreas.empty() && isBorder(area) && !(noGarrison && area != capitalArea) &&
            (HasPort(*area) || area == capitalArea)) {
            borderApplied = true;
            for (CFront* front : king->GetFronts())
                if (front->GetOwnerArea() == area) present += front->GetRegiments();
            int32_t enemy = 0;
            for (const SAreaNeighbour& neighbour : area->GetNeighbours()) {
                if (!country->IsAtWarWith(neighbour.area->GetController())) continue;
                for (const CProvince* province : neighbour.area->GetProvinces())
                    if (BordersControlledBy(*province, GetTag())) enemy += EnemyRegimentsIn(*province, *country);
            }
            // The aim is twice the enemy beside the area, with the front's regiments counted as
            // present. Wanting 2 with a garrison of 1, a front of 6 and 5 enemies gives max(1, 10
            // - 7) = 3, and 12 when the capital's area is not itself on the border.
            deficit = std::max(deficit, 2 * enemy - present);
            if (!capitalArea || !isBorder(capitalArea)) deficit = Round(static_cast<float>(deficit) * 4.0f);
        }
        // 12-13. War targets beside it.
        bool targetFound = false;
        if (warTargetBorder)
            for (const SAreaNeighbour& neighbour : area->GetNeighbours())
                if (king->IsWarTarget(neighbour.area->GetController().GetIndex())) {
                    CList<CProvince*> list;
                    for (CProvince* province : neighbour.area->GetProvinces()) list.AddTail(province);
                    deficit = std::max(deficit, king->CountWarTargetRegiments(list));
                    targetFound = true;
                    break;
                }
        // While some area borders a war target, one that faces neither enemy nor target halves its
        // wish. Wanting 3 with 4 present becomes 1 and a deficit of -3, so three regiments are
        // freed.
        if (warTargetBorder && !borderApplied && !targetFound) {
            wanted /= 2;
            deficit = wanted - present;
        }
        words[WORD_DEFICIT] = deficit;
        words[WORD_WANTED] = wanted;
        words[WORD_PRESENT] = present;
        auto at = std::find_if(order.begin(), order.end(),
                               [&](COwnerArea* other) { return other->GetComputerPlayerWords()[WORD_DEFICIT] < deficit; });
        order.insert(at, area);
        // 15. The area's armies spread over its candidates.
        const float all = static_cast<float>(regimentsOf(garrisons));
        // The shares are taken of the garrisons alone, not of present, which may by now include
        // the regiments of the king's fronts.
        for (CProvince* target : candidates) {
            const float share = Score(*target) / total;
            std::vector<CUnit*> here;
            for (CUnit* army : garrisons)
                if ((army->GetLocation() == target && !army->IsRetreating() && !army->IsMoving()) ||
                    army->GetDestination() == target)
                    here.push_back(army);
            // A candidate gets its share or as many regiments as the enemy has in it, whichever is
            // more. A share of 0.4 of 12 regiments is 4.8, so 5.
            const int32_t want = std::max(Round(share * all), EnemyRegimentsIn(*target, *country));
            int32_t need = want - regimentsOf(here);
            if (need <= 0) continue;
            // How short the target is, relative to what it has: lacking 3 with 2 there gives 1.5.
            // A candidate gives up an army only if its own shortage after giving one regiment is
            // smaller than this.
            const float limit = here.empty() ? 4.0f : static_cast<float>(need) / static_cast<float>(regimentsOf(here));
            while (need > 0) {
                // The armies that qualify by their score; the path search, the dear part, only in score
                // order until one has a way (the same choice as searching every one first).
                struct SOption {
                    float score;
                    CUnit* army;
                    int32_t take;
                };
                std::vector<SOption> options;
                for (CUnit* army : garrisons) {
                    CProvince* location = army->GetLocation();
                    const int32_t regiments = CFront::Regiments(*army);
                    if (army->IsMoving() || !location || location == target || location->GetId() == 0 ||
                        army->IsInCombat() || army->IsInSiege() || army->IsRetreating() ||
                        std::find(moved.begin(), moved.end(), army) != moved.end() || regiments == 0 ||
                        location->IsGarrisonWeakFor(GetTag()))
                        continue;
                    int32_t take = std::min(regiments, need);
                    float h = 4.0f;
                    if (std::find(candidates.begin(), candidates.end(), location) != candidates.end()) {
                        const int32_t garrisoned = location->GetAIGarrisoned();
                        const int32_t fair = Round(Score(*location) / total * all);
                        if (garrisoned < 1) continue;
                        // With 5 regiments and a fair share of 3 this is (3 - 4) / 4 = -0.25, a
                        // surplus. A lone regiment keeps the 4.0, so it is passed over unless the
                        // target's limit is above 4.
                        if (garrisoned >= 2)
                            h = static_cast<float>(fair - (garrisoned - 1)) / static_cast<float>(garrisoned - 1);
                        if (limit <= h) continue;
                        // If the whole army's leaving would drop the province below its fair
                        // share, only one regiment is taken.
                        if (garrisoned - regiments < fair) take = 1;
                        // Two provinces with equal shares, one regiment apart: moving that
                        // regiment would only swap their roles, and the next plan could send it
                        // back.
                        if (regiments == 1 && Score(*location) / total == share && garrisoned == regimentsOf(here) + 1)
                            continue;
                    } else {
                        h = 0.0f;
                    }
                    // The lowest score wins. The factor of 10000 puts the shortage first, so
                    // provinces with a surplus give before those outside the candidates, and the
                    // location's score and distance decide mostly between equals.
                    const float score = Score(*location) + h * 10000.0f +
                                        static_cast<float>(location->GetDistanceTo(*target).GetRaw()) / 1000.0f * 10.0f;
                    options.push_back({score, army, take});
                }
                std::stable_sort(options.begin(), options.end(),
                                 [](const SOption& a, const SOption& b) { return a.score < b.score; });
                CUnit* best = nullptr;
                int32_t bestTake = 0;
                for (const SOption& option : options) {
                    CPathFind finder;
                    CList<int32_t> path;
                    if (!finder.FindPath(*option.army, *option.army->GetLocation(), *target, path)) continue;
                    best = option.army;
                    bestTake = option.take;
                    break;
                }
                // Without an army that has a path, need can't shrink, and the loop would not end.
                if (!best) break;
                // Splits only if the take is below both the army's size and the need. An army of 5
                // for a need of 3 goes whole, while a take of 1 for that need is split off.
                if (bestTake < CFront::Regiments(*best) && bestTake < need) SplitDownTo(*best, bestTake);
                need -= CFront::Regiments(*best);
                // Lowers the count at the source, so that the next round weighs what is left
                // there.
                best->GetLocation()->SetAIGarrisoned(best->GetLocation()->GetAIGarrisoned() - CFront::Regiments(*best));
                MoveUnit(*best, *target, 0);
                moved.push_back(best);
            }
        }
        // 16. Surplus armies are released.
        while (deficit < 0 && areas.size() >= 2) {
            CUnit* army = PickArmyToRelease(*area, released);
            if (!army) break;
            if (army->GetAIAgent() == this && CFront::Regiments(*army) > -deficit) SplitDownTo(*army, -deficit);
            released.push_back(army);
            // Only the local deficit is counted up here. The stored word stays negative until an
            // army is really sent, which the second pass relies on.
            deficit += CFront::Regiments(*army);
        }
    }
    // Only the capital's area in need: it takes up to 10 regiments.
    for (const COwnerArea* area : areas)
        if (const_cast<COwnerArea*>(area)->GetComputerPlayerWords()[WORD_DEFICIT] > 0 && area != capitalArea)
            capitalOnly = false;
    // The released armies go where the need is greatest, by land.
    for (COwnerArea* area : order) {
        if (released.empty()) break;
        int32_t budget = area->GetComputerPlayerWords()[WORD_DEFICIT];
        if (capitalOnly && area == capitalArea && budget < 10) budget = 10;
        if (budget <= 0) continue;
        CProvince* best = nullptr;
        for (CProvince* province : area->GetProvinces())
            if (province->GetController() == GetTag() &&
                (!best || province->GetAIGarrisonScore() > best->GetAIGarrisonScore()))
                best = province;
        if (!best) continue;
        // Walks a copy, since armies are erased from released inside the loop.
        for (CUnit* army : std::vector<CUnit*>(released)) {
            if (budget < 1) break;
            if (army->GetAIAgent() != this) {
                std::erase(released, army);
                continue;
            }
            COwnerArea* from = army->GetLocation() ? army->GetLocation()->GetOwnerArea() : nullptr;
            if (from == area) continue;
            // The source must still have a surplus in its stored word. That word rises with each
            // army sent, from -3 to -1 after two regiments, so an area stops giving once it
            // reaches 0.
            if (!from || std::find(order.begin(), order.end(), from) == order.end() ||
                from->GetComputerPlayerWords()[WORD_DEFICIT] >= 0) {
                std::erase(released, army);
                continue;
            }
            CSafePathFind finder;
            CList<int32_t> path;
            if (!finder.FindPath(*army, *army->GetLocation(), *best, path)) break;
            if (CFront::Regiments(*army) > budget) SplitDownTo(*army, budget);
            std::erase(released, army);
            budget -= CFront::Regiments(*army);
            from->GetComputerPlayerWords()[WORD_DEFICIT] += CFront::Regiments(*army);
            MoveUnit(*army, *best, 0);
        }
    }
}
