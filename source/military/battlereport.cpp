// The end of a land or naval battle beyond its units: the war's record, tradition and prestige, the
// ships the naval winner captures and the local player's battle report message.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/battleresult.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// The caller id of the capture rolls.
constexpr int CaptureCaller = 6;
// The define that scales tradition and prestige.
constexpr int32_t DefineBattleReport = 30;
// The least share of the enemy's losses over a side's force limit.
constexpr int32_t MinimumLossShare = 10;
// A battle counts in its war when four times the two sides' loss ratios together exceed this.
constexpr int32_t RecordedLossRatio = 100;
// The message types' popup layouts.
constexpr int32_t LandBattleDialog = 1;
constexpr int32_t NavalBattleDialog = 2;

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// Settle uses this on the enemy's first country: a side earns no tradition from a battle against
// one of these codes.
bool IsRoamer(const CCountryTag& tag) {
    const std::string code = tag.GetCode();
    return code == "REB" || code == "NAT" || code == "PIR";
}

// Gives -1 for a missing definition or a category outside the arrays, so a result of 0 or more can
// index them directly.
int32_t CategoryOf(const CSubUnit& subUnit) {
    const CSubUnitDefinition* type = subUnit.GetDefinition();
    const int32_t category = type ? type->GetCategory() : -1;
    return category >= 0 && category < CombatCategoryCount ? category : -1;
}

int32_t Whole(CFixedPoint value) {
    return value.GetRaw() / 1000;
}

// A side's start counts in whole men or ships, in the record's form.
void FillSide(CBattleSide& side, const CCombatant& combatant) {
    // These category numbers, 0 for infantry up to 6 for transports, are the ones ReportCategories
    // and the combatant's arrays use too.
    side.infantry = Whole(combatant.GetStartCount(0));
    side.cavalry = Whole(combatant.GetStartCount(1));
    side.artillery = Whole(combatant.GetStartCount(2));
    side.big_ship = Whole(combatant.GetStartCount(3));
    side.light_ship = Whole(combatant.GetStartCount(4));
    side.galley = Whole(combatant.GetStartCount(5));
    side.transport = Whole(combatant.GetStartCount(6));
}

// The side's losses in whole men or ships; a destroyed side adds what it still had.
int32_t SideLoss(const CCombatant& side, bool naval) {
    // On land the raw strength is already a count of men, as strength 1.000 is raw 1000; at sea
    // ships are counted. A destroyed side must still hold its units here. Its total does not yet
    // contain them, since MarkDestroyed adds them to the category losses alone.
    int64_t loss = Whole(side.GetLossesTotal());
    if (side.IsDestroyed())
        loss += naval ? side.GetUnits().CountShips() : int64_t{side.GetUnits().GetTotalStrength().GetRaw()};
    return SaturatedInt(loss);
}

// The key groups of a report: land reports name infantry, cavalry and artillery; naval ones reuse them
// for light ships, big ships and galleys and add transports.
struct SReportCategory {
    const char* key;
    int32_t land;
    int32_t naval;
};
// The transport row must stay last: for a land battle AddSide drops the final row, which keeps its
// -1 from being looked up.
constexpr std::array<SReportCategory, 4> ReportCategories{
    {{"CAV", 1, 3}, {"INF", 0, 4}, {"ART", 2, 5}, {"TRANS", -1, 6}}};

// Works in three steps on one ended battle: Settle fills the start and loss numbers, CaptureShips
// the captured ones, and PostMessage reads both. It holds references into the combat, so it must
// not outlive it.
class CReportBuilder {
public:
    CReportBuilder(CCombat& combat, int32_t winner)
        : m_combat(combat), m_attacker(*combat.GetAttacker()), m_defender(*combat.GetDefender()),
          m_naval(combat.GetKind() == COMBAT_NAVAL), m_attackerWon(winner == 0) {}

    void Settle();
    void CaptureShips();
    void PostMessage() const;

private:
    // The change of a side's ships of a category in the naval report: sunk, then captured.
    int32_t ShipChange(const CCombatant& side, int32_t category) const;
    void AddSide(CTextParameterList& parameters, const char* prefix, const CCombatant& side) const;
    static void AddLeader(CTextParameterList& parameters, const char* prefix, const CLeader* leader);

    CCombat& m_combat;
    CCombatant& m_attacker;
    CCombatant& m_defender;
    bool m_naval;
    bool m_attackerWon;
    // Set once both sides are found to have a country; a land message is not posted without it.
    bool m_settled = false;
    int32_t m_startA = 0;
    int32_t m_startD = 0;
    int32_t m_lossA = 0;
    int32_t m_lossD = 0;
    // The captured ships by category, and their names in capture order.
    std::array<int32_t, CombatCategoryCount> m_captured{};
    int32_t m_capturedCount = 0;
    std::vector<std::string> m_capturedNames;
};

// Reads the losses, fills the war's record and then shares out tradition and prestige, with the
// first country of each side standing for the whole side in relations and force limits.
void CReportBuilder::Settle() {
    const std::vector<CCountryTag>& attackers = m_attacker.GetCountries();
    const std::vector<CCountryTag>& defenders = m_defender.GetCountries();
    if (attackers.empty() || defenders.empty()) return;
    m_settled = true;
    CCountry* firstA = CountryOf(attackers.front());
    CCountry* firstD = CountryOf(defenders.front());
    CWar* war = firstA ? firstA->GetRelation(defenders.front()).GetWar() : nullptr;
    auto record = std::make_shared<CBattleResult>();
    CProvince* province = m_combat.GetLocation();
    record->SetName(province ? province->GetName() : std::string());
    record->SetLocation(province);
    record->SetResult(m_attackerWon);
    FillSide(record->GetAttacker(), m_attacker);
    FillSide(record->GetDefender(), m_defender);
    // Taken before SwapSides may turn the record round, so that A and D go on meaning the battle's
    // attacker and defender.
    m_startA = record->GetAttacker().GetUnitCount();
    m_startD = record->GetDefender().GetUnitCount();
    m_lossA = SideLoss(m_attacker, m_naval);
    m_lossD = SideLoss(m_defender, m_naval);
    record->GetAttacker().losses = m_lossA;
    record->GetDefender().losses = m_lossD;
    // The record is kept from the war's point of view: if the battle's attacker is not among the
    // war's attackers, the sides change places.
    if (war && !ListsCountry(war->GetAttackers(), attackers.front())) record->SwapSides();

    const CFixedPoint scale = CDefines::GetInstance().GetMilitary(DefineBattleReport);
    const int64_t men = m_naval ? 1 : 1000;
    // The enemy's losses over the country's own force limit, in thousandths. On land 5000 men
    // against a limit of 20.000 give 250, or 0.250; at sea 3 ships against 30.000 give 100. No
    // country or a zero limit gives -1, which the minimum raises to 10.
    const auto share = [men](int32_t enemyLoss, const CCountry* country) {
        const int64_t base = country ? int64_t{country->GetForceLimitBase().GetRaw()} * men : 0;
        const int64_t ratio = base == 0 ? -1 : int64_t{enemyLoss} * 1000 * 1000 / base;
        return CFixedPoint::FromRaw(SaturatedInt(std::max<int64_t>(ratio, MinimumLossShare)));
    };
    const CFixedPoint one(1);
    // Each side is paid for the losses it caused, less its mercenaries' part: with a scale of
    // 1.000, a share of 0.250 and mercenaries at 0.400 the gain is 0.150.
    const CFixedPoint gainA =
        TruncatedProduct(TruncatedProduct(scale, share(m_lossD, firstA)), one - m_attacker.GetUnits().GetMercenaryShare());
    const CFixedPoint gainD =
        TruncatedProduct(TruncatedProduct(scale, share(m_lossA, firstD)), one - m_defender.GetUnits().GetMercenaryShare());
    const int32_t kind = m_combat.GetKind();
    if (!IsRoamer(defenders.front())) m_attacker.AddTradition(gainA, kind);
    if (!IsRoamer(attackers.front())) m_defender.AddTradition(gainD, kind);

    // The sum is the same whether or not the sides were swapped, but it must be read before the
    // record is moved away. It has to reach 26, as 4 times 25 is not above 100.
    const int64_t ratios = int64_t{record->GetDefender().GetLossRatio()} + record->GetAttacker().GetLossRatio();
    if (war && 4 * ratios > RecordedLossRatio) war->AddBattleResult(std::move(record), true);

    // The mean of both gains: 0.150 and 0.050 give 0.100. The sign is turned when the attacker
    // lost, and the two sides are then given opposite amounts.
    CFixedPoint prestige = CFixedPoint::FromRaw(SaturatedInt((int64_t{gainA.GetRaw()} + gainD.GetRaw()) * 1000 / 2000));
    if (!m_attackerWon) prestige = -prestige;
    m_attacker.AddPrestige(prestige, kind);
    m_defender.AddPrestige(-prestige, kind);
}

// Moves ships from the losing side into the winner's first unit. The loser's units must still
// exist, so this has to run before they retreat or are deleted.
void CReportBuilder::CaptureShips() {
    if (!m_naval) return;
    CCombatant& winner = m_attackerWon ? m_attacker : m_defender;
    CCombatant& loser = m_attackerWon ? m_defender : m_attacker;
    CUnit* taker = nullptr;
    for (const auto* node = winner.GetUnits().GetHead(); node && !taker; node = node->next)
        if (!node->removed) taker = node->value;
    if (!taker) return;
    const CLeader* ours = winner.GetLeader();
    const CLeader* theirs = loser.GetLeader();
    const int32_t maneuver = ours ? ours->GetManeuver() : 0;
    // Tenths of chance for each ship, never below 1. Maneuver 5 against 2 gives 3, and a budget of
    // 5 times 3, or 15; without a leader both are 1.
    const int32_t chance = std::max(maneuver - (theirs ? theirs->GetManeuver() : 0), 1);
    int64_t budget = ours ? int64_t{maneuver} * chance : chance;
    // Units and, below, ships are gathered first, because handing a ship over changes the lists
    // that would be walked.
    std::vector<CUnit*> units;
    for (const auto* node = loser.GetUnits().GetHead(); node; node = node->next)
        if (!node->removed) units.push_back(node->value);
    for (CUnit* unit : units) {
        if (budget < 0) break;
        std::vector<const CSubUnit*> ships;
        for (const auto& ship : unit->GetSubUnits()) ships.push_back(ship.get());
        for (const CSubUnit* ship : ships) {
            if (SyncedRandom(CaptureCaller) % 10 >= chance) continue;
            std::unique_ptr<CSubUnit> taken = unit->RemoveSubUnit(*ship);
            if (!taken) continue;
            const int32_t category = CategoryOf(*taken);
            if (category >= 0) ++m_captured[category];
            ++m_capturedCount;
            if (!taken->GetName().empty()) m_capturedNames.push_back(taken->GetName());
            taker->AddSubUnit(std::move(taken));
            // The test follows the decrement, so a budget of 15 ends with the 16th ship. This
            // leaves only the inner loop; the check at the top of the outer one stops the rest.
            if (--budget < 0) break;
        }
        // Reached after the budget break as well, because that fleet has lost ships too.
        if (unit->IsNavy()) static_cast<CNavy*>(unit)->DropExcessCargo();
    }
}

// Captured ships count for the winner and against the loser: with 3 sunk and 2 captured the winner
// shows -1 and the loser -5. The side is told by its address, so it must be one of the two
// members, not a copy.
int32_t CReportBuilder::ShipChange(const CCombatant& side, int32_t category) const {
    const bool won = &side == &m_attacker ? m_attackerWon : !m_attackerWon;
    const int64_t change = -int64_t{Whole(side.GetLosses(category))} + (won ? 1 : -1) * int64_t{m_captured[category]};
    return SaturatedInt(change);
}

void CReportBuilder::AddLeader(CTextParameterList& parameters, const char* prefix, const CLeader* leader) {
    const std::string p = prefix;
    parameters.push_back({p + "LEADER", leader ? leader->GetLeaderName() : std::string()});
    parameters.push_back({p + "FIRE", std::to_string(leader ? leader->GetFire() : 0)});
    parameters.push_back({p + "SHOCK", std::to_string(leader ? leader->GetShock() : 0)});
    parameters.push_back({p + "MANEUVER", std::to_string(leader ? leader->GetManeuver() : 0)});
    parameters.push_back({p + "SIEGE", std::to_string(leader ? leader->GetSiege() : 0)});
}

void CReportBuilder::AddSide(CTextParameterList& parameters, const char* prefix, const CCombatant& side) const {
    const std::string p = prefix;
    const size_t count = m_naval ? ReportCategories.size() : ReportCategories.size() - 1;
    std::vector<int32_t> starts;
    std::vector<int32_t> changes;
    // Starts and changes are gathered first, since the parameters go out in three runs: all
    // starts, then all losses, then all ends.
    for (size_t i = 0; i < count; ++i) {
        const int32_t category = m_naval ? ReportCategories[i].naval : ReportCategories[i].land;
        starts.push_back(Whole(side.GetStartCount(category)));
        changes.push_back(m_naval ? ShipChange(side, category) : -Whole(side.GetLosses(category)));
    }
    for (size_t i = 0; i < count; ++i)
        parameters.push_back({p + ReportCategories[i].key + "START", std::to_string(starts[i])});
    // On land the minus sign is written by hand, so no loss reads as -0; at sea the number carries
    // its own sign, as captures can outweigh sinkings.
    for (size_t i = 0; i < count; ++i)
        parameters.push_back({p + ReportCategories[i].key + "LOST",
                              m_naval ? std::to_string(changes[i]) : "-" + std::to_string(-int64_t{changes[i]})});
    for (size_t i = 0; i < count; ++i)
        parameters.push_back({p + ReportCategories[i].key + "END", std::to_string(int64_t{starts[i]} + changes[i])});
}

void CReportBuilder::PostMessage() const {
    if (!m_naval && !m_settled) return;
    const std::vector<CCountryTag>& attackers = m_attacker.GetCountries();
    const std::vector<CCountryTag>& defenders = m_defender.GetCountries();
    if (attackers.empty() || defenders.empty()) return;
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game) return;
    const CCountryTag& player = game->GetPlayerTag();
    const bool inA = ListsCountry(attackers, player);
    const bool inD = ListsCountry(defenders, player);
    CCountry* playerCountry = CountryOf(player);
    if ((!inA && !inD) || !playerCountry) return;
    // A player on the defending side lost if the attacker won; otherwise the player is among the
    // attackers, as checked above.
    const bool lost = inD ? m_attackerWon : !m_attackerWon;
    const bool won = !lost;
    const auto text = [](const char* key) { return LocalizeKey(OSTREL_TEXT_SOURCE, key); };

    CTextParameterList parameters = playerCountry->GetMessageValues();
    AddSide(parameters, "OUR", m_attacker);
    parameters.push_back({"WINORLOSE", text(lost ? "YOU_LOST" : "YOU_WON")});
    for (const CCountryTag& tag : attackers) parameters.push_back({"OURFLAG", std::to_string(tag.GetIndex())});
    for (const CCountryTag& tag : defenders) parameters.push_back({"ENEMYFLAG", std::to_string(tag.GetIndex())});
    AddLeader(parameters, "OUR", m_attacker.GetLeader());
    AddLeader(parameters, "ENEMY", m_defender.GetLeader());
    AddSide(parameters, "ENEMY", m_defender);
    parameters.push_back({"MESSENGER", text("MESSAGE_HEAD_MARS")});
    parameters.push_back({"NAME", m_combat.GetName()});
    // From here the numbers follow the player's side, not attacker and defender.
    const int32_t ourLoss = inA ? m_lossA : m_lossD;
    const int32_t theirLoss = inA ? m_lossD : m_lossA;
    const std::vector<CCountryTag>& others = inA ? defenders : attackers;
    if (m_naval) {
        parameters.push_back(
            {"CAPTURE", text(m_capturedCount > 0 ? "THE_FOLLOWING_SHIPS_WHERE_CAPTURED" : "NO_SHIPS_WHERE_CAPTURED")});
        for (const std::string& name : m_capturedNames) parameters.push_back({"CAPTURE", name});
        parameters.push_back({"RESULT", text(won ? "RESULT_WON" : "RESULT_LOSS")});
        parameters.push_back({"OTHER", JoinCountryNames(others)});
        parameters.push_back({"OTHERRESULT", text(won ? "COMBAT_FLEE" : "COMBAT_TRIUMPH")});
        parameters.push_back({"SHIPS", std::to_string(ourLoss)});
        parameters.push_back({"THEIRSHIP", std::to_string(theirLoss)});
        parameters.push_back({"WINNER", text(won ? "COMBAT_WINNERTYPE_OUR" : "COMBAT_WINNERTYPE_THEIR")});
    } else {
        parameters.push_back({"USLOSS", std::to_string(ourLoss)});
        parameters.push_back({"THEIRLOST", std::to_string(theirLoss)});
        parameters.push_back({"USNUM", std::to_string(inA ? m_startA : m_startD)});
        parameters.push_back({"THEIRNUM", std::to_string(inA ? m_startD : m_startA)});
        parameters.push_back({"OTHER", JoinCountryNames(others)});
        parameters.push_back({"RESULT", text(won ? "RESULT_WON" : "RESULT_LOSS")});
        parameters.push_back({"OTHERRESULT", text(won ? "RESULT_LOSS" : "RESULT_WON")});
    }
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CMessageType& type = messages.GetMessageType(m_naval ? "NAVALBATTLEOVER" : "LANDBATTLEOVER");
    // The null type is shared, so no layout is written into it.
    if (&type != &GetNullMessageType()) type.SetDialogKind(m_naval ? NavalBattleDialog : LandBattleDialog);
    const CCountryTag second = m_naval ? others.front() : defenders.front();
    const CProvince* province = m_combat.GetLocation();
    messages.AddMessage<CCountry>(CMessage(type, std::move(parameters), player, province ? province->GetId() : 0, second),
                                  *playerCountry, &CCountry::OnBattleMessageClicked);
}

}  // namespace

// A combat is reported once. RemoveUnit also comes here when a side's last unit leaves, and
// without the flag tradition, prestige and captures could be given twice.
void CCombat::BuildBattleReport(int32_t winner) {
    if (m_reported) return;
    m_reported = true;
    const int32_t kind = GetKind();
    if (kind != COMBAT_LAND && kind != COMBAT_NAVAL) return;
    // Settle has to see strengths and mercenary shares before CaptureShips moves ships between the
    // sides.
    CReportBuilder report(*this, winner);
    report.Settle();
    report.CaptureShips();
    report.PostMessage();
}
