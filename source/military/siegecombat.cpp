// The siege: joining, the roll and assault days, the end with the province's control and "SIEGEOVER",
// the assault odds and the saved form.
#include "military/siegecombat.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// The caller id of the siege roll, the combat's.
constexpr int RandomCaller = 12;
// The defines of the assault: the garrison's blow, the besiegers' blow, the garrison's dice bonus
// before a breach.
constexpr int32_t DefineGarrisonBlow = 1;
constexpr int32_t DefineBesiegerBlow = 2;
constexpr int32_t DefineWallBonus = 3;
// Days between new dice in an assault, and between the garrison's morale recoveries.
constexpr int32_t AssaultDiceDays = 5;
constexpr int32_t MoraleRecoveryDays = 29;
// The floating status text's object type and height.
const char* const StatusTextType = "siegeinfo";
constexpr float StatusTextHeight = 2.0f;

// Index 0 stands for no country and gives null, so the helpers below need just one null test.
CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// a / b in fixed point; -0.001 for a zero divisor, as CFixedPoint divides.
CFixedPoint Over(CFixedPoint a, CFixedPoint b) {
    return b.GetRaw() == 0 ? CFixedPoint::FromRaw(-1) : CFixedPoint::FromRaw(SaturatedInt(int64_t{a.GetRaw()} * 1000 / b.GetRaw()));
}

// The country's "infantry_shock" technology value; 0 without a country.
CFixedPoint InfantryShock(const CCountryTag& tag) {
    const CCountry* country = CountryOf(tag);
    return country ? country->GetTechnologyStatus().GetInfantryShock() : CFixedPoint();
}

// GetLandMorale fills its argument; without a country the value stays 0.
CFixedPoint LandMorale(const CCountryTag& tag) {
    CFixedPoint morale;
    if (const CCountry* country = CountryOf(tag)) country->GetLandMorale(morale);
    return morale;
}

int32_t CategoryOf(const CSubUnit& subUnit) {
    const CSubUnitDefinition* type = subUnit.GetDefinition();
    return type ? type->GetCategory() : -1;
}

// A roll's outcome, from the least roll that gives it: its status text, progress, breach and the
// garrison's loss in thousandths of its men.
struct SRollOutcome {
    int32_t minRoll;
    const char* statusKey;
    int32_t progress;
    int32_t breach;
    // Men times thousandths is already a raw fixed-point number: 2000 men at 30 give 60000, which
    // is 60.000 men.
    int32_t garrisonLoss;
    const char* logWord;
};
// Sorted from the highest roll down, because the first entry reached wins: 12 falls to "BREACH", 8
// to 10 to "WATER_SHORTAGE", 5 to 7 to "FOOD_SHORTAGE", and less matches nothing. The surrender
// must stay first, as RollDay compares with entry 0 to detect it.
constexpr SRollOutcome RollOutcomes[] = {
    {14, "SURRENDER", 0, 0, 0, "Surrender"}, {13, "DEF_DESERT", 0, 0, 100, "Desert"},
    {11, "BREACH", 2, 1, 0, "breach"},       {8, "WATER_SHORTAGE", 3, 0, 30, "Water"},
    {5, "FOOD_SHORTAGE", 1, 0, 10, "Food"},
};

}  // namespace

void CSiegeCombat::CreateCombatants() {
    SetSides(std::make_unique<CLandCombatant>(true), std::make_unique<CFortressCombatant>());
}

int32_t CSiegeCombat::GetTypeKeyword() const {
    return KEYWORD_SIEGE_COMBAT;
}

// Units marked removed are passed over; a siege with none left gives the default tag.
CCountryTag CSiegeCombat::GetFirstBesieger() const {
    for (const auto* node = m_attacker->GetUnits().GetHead(); node; node = node->next)
        if (!node->removed) return node->value->GetOwner();
    return CCountryTag();
}

void CSiegeCombat::SetAssault(bool assault) {
    // The besiegers' poses follow the flag once the units are shown on the map.
    m_assault = assault;
    // Both kinds of day restart from -1: AssaultDay takes it as the sign to roll new dice at once,
    // and RollDay counts it up to 0.
    m_day = -1;
}

// Added in 64 bits and held within 0..MaxProgress. Progress beyond MaxRollProgress counts in the
// next roll, which then cuts it back unless the garrison surrenders.
void CSiegeCombat::AddProgress(int32_t delta) {
    const int64_t progress = static_cast<int64_t>(m_progress) + delta;
    m_progress = static_cast<int32_t>(std::clamp<int64_t>(progress, 0, MaxProgress));
}

// Whole men, the fraction dropped: a garrison of 1500.750 counts as 1500. Without a province it is
// 0.
int32_t CSiegeCombat::GetGarrisonCount() const {
    return m_location ? m_location->GetGarrison().GetRaw() / 1000 : 0;
}

void CSiegeCombat::SetLocation(CProvince& province) {
    CCombat::SetLocation(province);
    // The garrison starts with the full land morale of whoever controls the province at this
    // moment.
    m_morale = LandMorale(province.GetController());
}

// A refused unit is left untouched. Fleets, units on the move, units already in a siege and units
// the garrison's side is not hostile to are all turned away.
bool CSiegeCombat::TryJoin(CUnit& unit) {
    if (!unit.IsArmy() || !m_defender->IsHostileTo(&unit) || unit.IsInSiege() || unit.IsMoving()) return false;
    AddAttacker(unit);
    return true;
}

void CSiegeCombat::Start() {
    CCombat::Start();
    if (m_location) m_startingController = m_location->GetController();
}

void CSiegeCombat::PostRead() {
    CCombat::PostRead();
    // WriteContents does not save the starting controller, so a loaded siege takes the controller
    // found in the province.
    if (m_location) m_startingController = m_location->GetController();
}

// Needs a province. With siege skills 3 against 1, artillery 5.000, fort level 2, an open port and
// progress 3, the value is 2 + 2 - 2 - 1 + 3 = 4.
int32_t CSiegeCombat::GetRollValue() const {
    const CLeader* ours = m_attacker->GetLeader();
    const CLeader* theirs = m_defender->GetLeader();
    const int64_t leaders = int64_t{ours ? ours->GetSiege() : 0} - (theirs ? theirs->GetSiege() : 0);
    const int32_t fortLevel = m_location->GetFortLevel();
    const CFixedPoint ratio = Over(m_attacker->GetUnits().GetTotal(_TYPE_ARTILLERY_), CFixedPoint(fortLevel));
    // The limits are strict: a ratio of exactly 2.000 still gives 1. A fort level of 0 makes Over
    // return -0.001, which gives no artillery bonus.
    const int32_t artillery = ratio.GetRaw() > 4000 ? 3 : ratio.GetRaw() > 2000 ? 2 : ratio.GetRaw() > 0 ? 1 : 0;
    int64_t value = leaders + artillery - fortLevel;
    // A port that is not blockaded costs the besiegers one point.
    if (m_location->HasPort() && !m_location->IsBlockaded()) --value;
    return SaturatedInt(value + m_progress);
}

bool CSiegeCombat::RollDay(std::string& dayText) {
    const CFixedPoint strength = m_attacker->GetUnits().GetTotalStrength();
    // The garrison is scaled to unit strength, 1000 men to 1.000, so 2000 men require besiegers of
    // at least 2.000.
    const CFixedPoint needed = CFixedPoint::FromRaw(m_location->GetGarrison().GetRaw() / 1000);
    if (strength < needed) {
        if (IsRandomLogging())
            LOG(LOG_RANDOM) << "Attacker less than garr " << strength << " " << needed << std::endl;
        // Leaving here takes no draw, counts no day and leaves the progress and the day text
        // alone.
        return false;
    }
    m_day = m_day < std::numeric_limits<int32_t>::max() ? m_day + 1 : m_day;
    // Counted from 0, the thirtieth roll day brings the counter to 30, which resets it and
    // restores 0.100 morale. The morale is compared before the addition, so it may end slightly
    // above the full value.
    if (m_day > MoraleRecoveryDays) {
        m_day = 0;
        const CFixedPoint full = LandMorale(m_location->GetController());
        if (m_morale < full) m_morale += CFixedPoint::FromRaw(100);
    }
    const int32_t die = SyncedRandom(RandomCaller) % 10;
    const int32_t count = GetGarrisonCount();
    // The die runs from 0 to 9, so a roll value of 4 gives 5 to 14, and only a 9 brings the
    // surrender. A garrison below SurrenderGarrison gives up whatever the die shows, yet the die
    // is drawn first, so the random sequence does not depend on the garrison's size.
    const int32_t roll = count < SurrenderGarrison ? 99 : SaturatedInt(int64_t{die} + GetRollValue() + 1);
    // Set before the table is searched, so that a quiet roll also leaves a text; DailyStep takes
    // an empty one to mean that no roll was made.
    dayText = LocalizeKey(OSTREL_TEXT_SOURCE, "STATUS_QUO");
    const SRollOutcome* outcome = nullptr;
    for (const SRollOutcome& candidate : RollOutcomes) {
        if (roll >= candidate.minRoll) {
            outcome = &candidate;
            break;
        }
    }
    if (!outcome) {
        // A quiet roll changes nothing but still keeps the progress that effects raised within a roll's.
        m_progress = std::min(m_progress, MaxRollProgress);
        return false;
    }
    dayText = LocalizeKey(OSTREL_TEXT_SOURCE, outcome->statusKey);
    const int64_t loss = int64_t{count} * outcome->garrisonLoss;
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << outcome->logWord << " vLoss " << CFixedPoint::FromRaw(SaturatedInt(loss)) << std::endl;
    // A surrender leaves breach, progress and garrison as they are; the true result makes
    // DailyStep call Win, which sets the new garrison.
    if (outcome->minRoll >= RollOutcomes[0].minRoll) {
        m_defender->Retreat();
        return true;
    }
    m_breach = SaturatedInt(int64_t{m_breach} + outcome->breach);
    // The minimum also trims progress that stood above a roll's limit before this day.
    m_progress = std::min(m_progress + outcome->progress, MaxRollProgress);
    m_location->SetGarrison(CFixedPoint::FromRaw(SaturatedInt(m_location->GetGarrison().GetRaw() - loss)));
    return false;
}

bool CSiegeCombat::AssaultDay() {
    // Each pair of dice serves five days: the counter goes from 0 to 1 on the day of the roll and
    // reaches 5 on the fifth, so the sixth rolls again. A higher day left from the roll days also
    // brings new dice.
    if (m_day == -1 || m_day >= AssaultDiceDays) {
        m_attacker->RollDice();
        m_defender->RollDice();
        m_day = 0;
    }
    ++m_day;
    const CDefines& defines = CDefines::GetInstance();
    // One breach is enough to take the whole bonus from the garrison's dice; further breaches
    // change nothing here.
    const int32_t base = m_breach > 0 ? 0 : defines.GetMilitary(DefineWallBonus).ToInt();
    CUnitList& besiegers = m_attacker->GetUnits();
    const CFixedPoint infantry = besiegers.GetTotal(_TYPE_INFANTRY_);
    const int32_t count = GetGarrisonCount();
    const CFixedPoint attackFactor = GetCasualtyFactor(m_attacker->GetDice());
    // Raw infantry strength compares directly with men: 3.000 is 3000 against a count of 2000.
    // Only besiegers who outnumber the garrison wear down its morale.
    if (infantry.GetRaw() > count) m_morale -= attackFactor;
    // The first country's technology value serves for the infantry of all besiegers.
    const CCountryTag first = m_attacker->GetCountries().empty() ? CCountryTag() : m_attacker->GetCountries().front();
    const CFixedPoint attackBlow = TruncatedProduct(
        TruncatedProduct(attackFactor, defines.GetMilitary(DefineBesiegerBlow)), InfantryShock(first));
    // Taken from the infantry before it suffers today's losses, just as the count above predates
    // the garrison's, so both sides strike with their opening strength. Infantry of 3.000 and a
    // blow of 0.020 give 3000 * 20 = 60000, or 60 men.
    const int64_t garrisonLoss = int64_t{infantry.GetRaw()} * attackBlow.GetRaw();
    const CFixedPoint defenceFactor = GetCasualtyFactor(SaturatedInt(int64_t{base} + m_defender->GetDice()));
    const CFixedPoint defenceBlow = TruncatedProduct(
        TruncatedProduct(defenceFactor, InfantryShock(m_location->GetController())), defines.GetMilitary(DefineGarrisonBlow));
    // The loss and each regiment's share are held within the fixed-point range, so that hostile
    // defines or technology values against a sliver of infantry cannot carry the spread past 64 bits.
    const int64_t attackerLoss = SaturatedInt(int64_t{count} * defenceBlow.GetRaw());
    if (infantry.GetRaw() > 0) {
        // The share for each infantry regiment: 500 men with a blow of 0.001 cause a loss of 500,
        // and spread over infantry of 5.000 that is 500 * 1000 / 5000 = 100, or 0.100 strength.
        // The test above keeps the divisor from being zero.
        const int64_t per = SaturatedInt(attackerLoss * 1000 / infantry.GetRaw());
        if (IsRandomLogging())
            LOG(LOG_RANDOM) << "Even losses! vLoss " << CFixedPoint::FromRaw(static_cast<int32_t>(attackerLoss))
                            << " vDefenderStrength " << m_location->GetGarrison() << " vTotal " << infantry << std::endl;
        for (const auto* node = besiegers.GetHead(); node; node = node->next) {
            if (node->removed) continue;
            for (const auto& regiment : node->value->GetSubUnits()) {
                if (CategoryOf(*regiment) != _TYPE_INFANTRY_) continue;
                // A size modifier of 2.000 halves the share, 0.100 becoming 0.050. The floor of
                // 0.001 prevents a division by zero.
                const int64_t size = std::max<int64_t>(regiment->GetSizeModifier().GetRaw(), 1);
                const int64_t actual = per * 1000 / size;
                if (IsRandomLogging())
                    LOG(LOG_RANDOM) << "vActual " << CFixedPoint::FromRaw(SaturatedInt(actual)) << " pSub->GetSizeModifier() "
                                    << regiment->GetSizeModifier() << std::endl;
                regiment->SetStrength(CFixedPoint::FromRaw(SaturatedInt(regiment->GetStrength().GetRaw() - actual)));
                // Morale falls by the bare casualty factor, without technology, define or size
                // modifier, and stops at 0.
                regiment->SetMorale(CFixedPoint::FromRaw(std::max(regiment->GetMorale().GetRaw() - defenceFactor.GetRaw(), 0)));
                // The side's loss tally takes the share as it was before the size modifier.
                m_attacker->AddLoss(CFixedPoint::FromRaw(static_cast<int32_t>(per)));
            }
        }
    }
    m_location->SetGarrison(CFixedPoint::FromRaw(SaturatedInt(m_location->GetGarrison().GetRaw() - garrisonLoss)));
    // Tested before the besiegers' own collapse, so the province falls when both sides break on
    // the same day. Less than one whole man counts as no garrison.
    if (m_morale.GetRaw() <= 0 || GetGarrisonCount() <= 0) {
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Assault stopped " << m_morale << std::endl;
        SetAssault(false);
        return true;
    }
    // A failed assault ends only the assault: the result is false and the siege goes on with roll
    // days.
    if (m_attacker->IsBeaten()) {
        SetAssault(false);
    } else if (besiegers.GetTotal(_TYPE_INFANTRY_).GetRaw() < 1) {
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Assault stopped2" << std::endl;
        SetAssault(false);
    }
    return false;
}

// True comes back after a win, but also without a province or once the first besieging country is
// not at war with the controller; those two endings leave the province's control unchanged.
bool CSiegeCombat::DailyStep(CZAMIdler*) {
    // Holds a reference for the whole step, so that the siege outlives any release of it that the
    // calls below may cause.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    MarkWarsActive();
    // Counts each day the siege exists, including those on which a battle or weak besiegers
    // prevent a roll; the closing message reports it.
    m_total = m_total < std::numeric_limits<int32_t>::max() ? m_total + 1 : m_total;
    if (!m_location) return true;
    // A battle in the province suspends the siege for the day and calls off an assault. The flag
    // is set directly, so the day counter keeps its value, unlike with SetAssault.
    if (m_location->GetCombat()) {
        m_assault = false;
        return false;
    }
    CUnitList& besiegers = m_attacker->GetUnits();
    {
        // Units that can no longer siege leave before the countries are read, so that the war test
        // below sees the side as it now stands. The walk must span the loop, as units are removed
        // during it.
        CListWalk walk(besiegers);
        for (auto* node = besiegers.GetHead(); node; node = node->next) {
            if (node->removed || node->value->CanSiege()) continue;
            CUnit& unit = *node->value;
            m_attacker->RemoveUnit(unit, false);
            unit.ClearSiege();
        }
    }
    const std::vector<CCountryTag>& countries = m_attacker->GetCountries();
    const CCountry* first = countries.empty() ? nullptr : CountryOf(countries.front());
    if (!first || !first->IsAtWarWith(m_location->GetController())) return true;
    // Remembered beforehand, because AssaultDay clears the flag when it wins and the message still
    // has to tell an assault from a surrender.
    const bool byAssault = m_assault;
    // Only a roll day that rolled has a text of its own: assault days and days the besiegers are too
    // weak to roll show nothing and keep the status text of the last roll.
    std::string dayText;
    const bool won = byAssault ? AssaultDay() : RollDay(dayText);
    if (!dayText.empty()) {
        m_statusText = std::move(dayText);
        // The status text above is kept even when there is no map or graphics to show it.
        if (CZAMGraphics* graphics = GetMap() ? GetMap()->GetGraphics() : nullptr)
            graphics->ShowProvinceText(m_location->GetId(), StatusTextType, m_statusText, 0.0f, StatusTextHeight);
    }
    if (!won) return false;
    Win(byAssault);
    return true;
}

// Needs at least one besieging country. DailyStep has tested that before the day's fighting.
void CSiegeCombat::Win(bool byAssault) {
    const CCountryTag winner = m_attacker->GetCountries().front();
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    const int32_t fortLevel = m_location->GetFortLevel();
    // Copied before control changes hands, since the message needs the side that lost the
    // province.
    const CCountryTag holder = m_location->GetController();
    m_location->SetController(winner, today, true);
    // Retaking a province the winner already owns earns no tradition. Otherwise a fort level of 3
    // gives 3 * 5 = 15 raw, or 0.015.
    if (m_location->GetOwner().GetIndex() != winner.GetIndex()) {
        if (CCountry* country = CountryOf(winner))
            country->AddArmyTradition(CFixedPoint::FromRaw(SaturatedInt(int64_t{fortLevel} * 5)));
    }
    m_location->SetGarrison(CFixedPoint(100));
    // Must follow SetController, because the message reads the winner from the province's
    // controller.
    PostSiegeOver(byAssault, holder);
}

void CSiegeCombat::PostSiegeOver(bool byAssault, const CCountryTag& holder) const {
    const CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag& player = game.GetPlayerTag();
    // Without a player, or with one who neither besieged nor held the province, no message is
    // made.
    if (player.GetIndex() == 0) return;
    const std::vector<CCountryTag>& besiegers = m_attacker->GetCountries();
    const bool besieging = std::any_of(besiegers.begin(), besiegers.end(),
                                       [&player](const CCountryTag& tag) { return tag.GetIndex() == player.GetIndex(); });
    const bool lost = holder.GetIndex() == player.GetIndex();
    if (!besieging && !lost) return;
    const CCountry* playerCountry = CountryOf(player);
    CTextParameterList parameters = playerCountry ? playerCountry->GetMessageValues() : CTextParameterList();
    const CCountry* winner = CountryOf(m_location->GetController());
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    parameters.push_back({"NAME", GetName()});
    parameters.push_back({"TIME", std::to_string(m_total)});
    parameters.push_back({"REASON", LocalizeKey(OSTREL_TEXT_SOURCE, byAssault ? "SIEGE_ASSAULT" : "SIEGE_DEFEAT")});
    parameters.push_back(
        {"RESDESC", LocalizeKey(OSTREL_TEXT_SOURCE, byAssault ? "SIEGE_REASON_DESC_KILL" : "SIEGE_REASON_DESC_LIVE")});
    // Judged from the player's side: the former controller reads a loss, a besieger a victory.
    parameters.push_back({"RESULT", LocalizeKey(OSTREL_TEXT_SOURCE, lost ? "RESULT_LOSS" : "RESULT_WON")});
    // The country's code stands in for its name when the tag leads to no country.
    parameters.push_back({"WINNER", winner ? winner->GetName() : m_location->GetController().GetCode()});
    parameters.push_back({"NUM", m_attacker->GetLossesTotal().ToString()});
    parameters.push_back({"ATTACKER", JoinCountryNames(besiegers)});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage<CMessageHandler>(CMessage(messages.GetMessageType("SIEGEOVER"), std::move(parameters),
                                                  besiegers.front(), m_location->GetId(), holder),
                                         messages, &CMessageHandler::GoToProvince);
}

// Attack divided by defence, so more than 1.000 favours the besiegers. With both defines and both
// technology values at 1.000, infantry 6.000 at morale 2.000 gives 12.000, and 2000 men at morale
// 2.000 give 4.000: the odds are 3.000. No province or a defence of zero gives -0.001.
CFixedPoint CSiegeCombat::GetAssaultOdds() const {
    if (!m_location) return CFixedPoint::FromRaw(-1);
    const CDefines& defines = CDefines::GetInstance();
    const CUnitList& besiegers = m_attacker->GetUnits();
    const CCountryTag first = m_attacker->GetCountries().empty() ? CCountryTag() : m_attacker->GetCountries().front();
    CFixedPoint morale = besiegers.GetAverageMorale();
    // Average morale below 0.200 counts as none, which brings the attack to 0.
    if (morale.GetRaw() < 200) morale = CFixedPoint();
    CFixedPoint attack = TruncatedProduct(besiegers.GetTotal(_TYPE_INFANTRY_), defines.GetMilitary(DefineBesiegerBlow));
    attack = TruncatedProduct(TruncatedProduct(attack, InfantryShock(first)), morale);
    // The count of men is taken as a raw value, putting the garrison on the infantry's scale: 2000
    // men are 2.000.
    CFixedPoint defence = CFixedPoint::FromRaw(GetGarrisonCount());
    defence = TruncatedProduct(defence, InfantryShock(m_location->GetController()));
    defence = TruncatedProduct(TruncatedProduct(defence, defines.GetMilitary(DefineGarrisonBlow)), m_morale);
    return Over(attack, defence);
}

void CSiegeCombat::WriteContents(CWriter& writer) const {
    CCombat::WriteContents(writer);
    writer.WriteFixed(KEYWORD_MORALE, m_morale.GetRaw());
    writer.WriteInt(KEYWORD_BREACH, m_breach);
    writer.WriteInt(KEYWORD_TOTAL, m_total);
    writer.WriteInt(KEYWORD_RESULT, m_progress);
    // Written only while an assault runs; a block without the key leaves the flag as it was.
    if (m_assault) writer.WriteBool(KEYWORD_ASSAULT, true);
}

// A value that cannot be read leaves its field unchanged, and negative morale, breach, total and
// progress are raised to 0.
void CSiegeCombat::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_MORALE:
        if (reader.ReadFixedPoint(value)) m_morale = CFixedPoint::FromRaw(std::max(value, 0));
        break;
    case KEYWORD_BREACH:
        if (reader.ReadInt(value)) m_breach = std::max(value, 0);
        break;
    case KEYWORD_TOTAL:
        if (reader.ReadInt(value)) m_total = std::max(value, 0);
        break;
    case KEYWORD_RESULT:
        // Held to MaxProgress rather than to a roll's lower limit, so that progress raised by
        // AddProgress survives saving and loading until the next roll.
        if (reader.ReadInt(value)) m_progress = std::clamp(value, 0, MaxProgress);
        break;
    case KEYWORD_DAY:
        // Roll days count up to the garrison's morale recovery, beyond the battles' five.
        if (reader.ReadInt(value)) m_day = std::clamp(value, -1, MoraleRecoveryDays);
        break;
    case KEYWORD_ASSAULT: {
        // The assault goes on with the day read, so that its dice are those of the running game.
        bool assault = false;
        if (reader.ReadBool(assault)) m_assault = assault;
        break;
    }
    default:
        CCombat::HandleToken(reader, kind);
    }
}
