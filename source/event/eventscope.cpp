// The event scope, its persistent form, and the scope words.
#include "event/eventscope.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The province of an id as the scope words look at it: province 0 for 0, the map's province 0 (and
// its log line) for an id outside the map; none without a map.
const CProvince* MapProvince(int32_t id) {
    // Unlike CEventScope::GetProvince, this does not treat id 0 as no province, so a word such as
    // "owner" used in a scope without a province looks at province 0.
    const CMap* map = GetMap();
    return map ? map->GetProvince(id) : nullptr;
}

// Whether the unit in the province may be picked by "local_enemy": in combat, and owned by another
// country than the province.
bool IsLocalEnemy(const CUnit& unit, const CProvince& province) {
    // Who fights whom is not asked: a unit of the owner's ally that is in combat there qualifies
    // too.
    return unit.IsInCombat() && unit.GetOwner().GetIndex() != province.GetOwner().GetIndex();
}

// The owner of the qualifying unit at that index of the province's unit list.
CCountryTag LocalEnemyAt(const CProvince& province, int32_t index) {
    for (const auto* node = province.GetUnits().GetHead(); node; node = node->next) {
        // Nodes marked as removed can still be in the list. This filter must match that of
        // CountLocalEnemies, or an index below the count could find no unit.
        if (node->removed || !IsLocalEnemy(*node->value, province)) continue;
        // The index falls only on qualifying units: with index 1 the first is passed over and the
        // second gives its owner.
        if (index-- == 0) return node->value->GetOwner();
    }
    return CCountryTag();
}

// Counts units, not countries, so a country with three units in combat has three chances to be
// picked.
int32_t CountLocalEnemies(const CProvince& province) {
    int32_t count = 0;
    for (const auto* node = province.GetUnits().GetHead(); node; node = node->next)
        if (!node->removed && IsLocalEnemy(*node->value, province)) ++count;
    return count;
}

}  // namespace

CEventScope::CEventScope() {
    // The first draw of a generator at seed 1 (41): every new scope starts from it.
    CRandom fresh;
    m_seed = fresh.Next();
    // The generator restarts from the drawn number instead of going on from the local one, so a
    // later ResetRandom brings back exactly this state.
    m_random.SetSeed(m_seed);
}

CEventScope::CEventScope(const CCountryTag& country, int32_t provinceId) : CEventScope() {
    m_country = country;
    m_province = provinceId;
}

CProvince* CEventScope::GetProvince() const {
    const CMap* map = GetMap();
    return m_province != 0 && map ? map->GetProvince(m_province) : nullptr;
}

void CEventScope::SetProvince(const CProvince* province) {
    m_province = province ? province->GetId() : 0;
}

CCountryTag CEventScope::GetCountryTag() const {
    // Everything below looks at the root, so a scope derived deep in a tree gets the same answer
    // as the root itself.
    const CEventScope& root = GetRoot();
    // A valid country wins over the province. A root with no country and province 12 goes on to
    // the owner of 12.
    if (root.m_country.IsValid() || root.m_province == 0) return root.m_country;
    const CProvince* province = MapProvince(root.m_province);
    return province ? province->GetOwner() : root.m_country;
}

void CEventScope::WriteContents(CWriter& writer) const {
    if (m_country.IsValid()) writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
    if (m_province != 0) writer.WriteInt(KEYWORD_PROVINCE, m_province);
    if (m_fromCountry.IsValid()) writer.WriteString(KEYWORD_FROM_COUNTRY, m_fromCountry.GetCode());
    if (m_fromProvince != 0) writer.WriteInt(KEYWORD_FROM_PROVINCE, m_fromProvince);
    writer.WriteInt(KEYWORD_SEED, m_seed);
}

void CEventScope::Read(CReader& reader) {
    // Nothing but the root is reset: a field whose key is absent keeps its earlier value, which is
    // the default only in a new scope.
    MakeRoot();
    CPersistent::Read(reader);
}

int32_t CEventScope::CheckedProvince(const CReader& reader, int32_t id) {
    const CMap* map = GetMap();
    // On a map of 100 provinces 99 is kept, while 100 and -1 become 0. Without a map every id but
    // 0 becomes 0.
    if (id == 0 || (map && id > 0 && id < map->GetProvinceCount())) return id;
    LOG(LOG_ERROR) << "Scope names province " << id << ", which the map does not hold, in " << reader.GetFileName()
                   << std::endl;
    return 0;
}

void CEventScope::HandleToken(CReader& reader, int32_t kind) {
    std::string text;
    int32_t number = 0;
    switch (kind) {
        case KEYWORD_COUNTRY:
            // A failed read leaves the country as it was, while a text that names no country
            // replaces it by the null tag.
            if (reader.ReadString(text)) m_country = CCountryDatabase::GetInstance().FindTag(text);
            return;
        case KEYWORD_FROM_COUNTRY:
            if (reader.ReadString(text)) m_fromCountry = CCountryDatabase::GetInstance().FindTag(text);
            return;
        case KEYWORD_PROVINCE:
            if (reader.ReadInt(number)) m_province = CheckedProvince(reader, number);
            return;
        case KEYWORD_FROM_PROVINCE:
            if (reader.ReadInt(number)) m_fromProvince = CheckedProvince(reader, number);
            return;
        case KEYWORD_SEED:
            // Only the stored number changes, so ResetRandom must be called before drawing if the
            // picks are to follow the seed read.
            reader.ReadInt(m_seed);
            return;
        default:
            reader.SkipValue();
    }
}

SScopeChange::SScopeChange(const CToken& key) : token(key), province(key.ToInt()) {
    // Keywords and numbers are not looked up, so they cannot be taken for a country. The tag is
    // resolved here once, which needs the countries loaded before the data blocks.
    if (key.IsKind(TOKEN_STRING)) country = CCountryDatabase::GetInstance().FindTag(key.GetText());
}

CEventScope SScopeChange::Derive(CEventScope& in) const {
    // Copied before any draw. The copy also takes the valid flag, and no branch sets it back to
    // true, so a scope derived from an invalid one stays invalid.
    CEventScope out(in);
    // A country tag is settled before the switch, where its plain word would end in the default
    // branch as unrecognised.
    if (country.IsValid()) {
        out.SetCountry(country);
        return out;
    }
    // The country of the current scope, not of the root; it can be null, which each use below
    // tests.
    const CCountry* inCountry = in.GetCountry().GetCountry();
    switch (token.GetKind()) {
        case TOKEN_NUMBER:
            // The old country is cleared so that the result is a scope of the province alone.
            out.SetCountry(CCountryTag());
            out.SetProvinceId(province);
            break;
        case KEYWORD_OWNER:
        case KEYWORD_CONTROLLER: {
            const CProvince* at = MapProvince(in.GetProvinceId());
            out.SetCountry(!at ? CCountryTag() : token.IsKind(KEYWORD_OWNER) ? at->GetOwner() : at->GetController());
            out.SetProvinceId(0);
            break;
        }
        case KEYWORD_EMPEROR: {
            CCurrentGameState* game = PeekCurrentGameState();
            // Without a game the result has the null country but is not marked invalid; only a
            // failed random pick or an unknown word does that in this switch.
            out.SetCountry(game ? game->GetEmpire().GetEmperor() : CCountryTag());
            out.SetProvinceId(0);
            break;
        }
        case KEYWORD_FROM:
            // The copy keeps the "from" fields, so a "from" nested in this one names the same
            // place again.
            out.SetCountry(in.GetFromCountryTag());
            out.SetProvinceId(in.GetFromProvince());
            break;
        case KEYWORD_ALLY: {
            const auto allies = inCountry ? inCountry->GetAllies().size() : 0;
            // Leaves before the draw and the remainder below, which would divide by zero.
            if (allies == 0) {
                out.SetValid(false);
                break;
            }
            // With three allies a draw of 41 gives 41 % 3 = 2, the third ally. The province of the
            // scope is kept.
            const auto pick = static_cast<size_t>(in.GetRandom().Next()) % allies;
            out.SetCountry(inCountry->GetAllies()[pick]);
            break;
        }
        case KEYWORD_THIS:
            // The root's own fields are taken, not GetCountryTag, so a root with only a province
            // gives a province scope and not its owner.
            out.SetCountry(in.GetRoot().GetCountry());
            out.SetProvinceId(in.GetRoot().GetProvinceId());
            break;
        case KEYWORD_CAPITAL_SCOPE:
            out.SetCountry(CCountryTag());
            // Province 0, meaning none, when the scope has no country.
            out.SetProvinceId(inCountry ? inCountry->GetCapitalId() : 0);
            break;
        case KEYWORD_SEA_ZONE: {
            const CProvince* at = MapProvince(in.GetProvinceId());
            out.SetCountry(CCountryTag());
            out.SetProvinceId(at ? at->GetTemplate().GetPortSeaZone() : 0);
            break;
        }
        case KEYWORD_LOCAL_ENEMY: {
            const CProvince* at = MapProvince(in.GetProvinceId());
            const int32_t enemies = at ? CountLocalEnemies(*at) : 0;
            if (enemies == 0) {
                out.SetValid(false);
                break;
            }
            // With units of A, B and B, a draw of 7 gives 7 % 3 = 1, the second unit, so B. The
            // count and this walk must see the same list, so nothing may change the units between
            // them.
            out.SetCountry(LocalEnemyAt(*at, in.GetRandom().Next() % enemies));
            break;
        }
        case KEYWORD_REVOLUTION_TARGET: {
            const CCurrentGameState* game = PeekCurrentGameState();
            out.SetCountry(game ? game->GetRevolutionTarget() : CCountryTag());
            out.SetProvinceId(0);
            break;
        }
        case KEYWORD_OVERLORD:
            out.SetCountry(inCountry ? inCountry->GetOverlord() : CCountryTag());
            out.SetProvinceId(0);
            break;
        default:
            out.SetValid(false);
            // The second flag tells a word that is no scope word from a known one that found
            // nothing to pick, which only clears the valid flag.
            out.SetUnrecognised(true);
    }
    return out;
}
