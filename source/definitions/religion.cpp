// Religions, their groups and their database.
#include "definitions/religion.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "country/country.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
// Reads religion groups with their religions, links the conversions between religions, and rates
// what a religion is worth to a country. Load puts the null religion and null group first, lets
// ReadGroup add each block's religions to both the database and their group, and resolves
// conversion names at the end. The database owns the religions read from the file, while groups
// and conversion lists only point at them. The null objects are statics that outlive a reload or
// Release.
constexpr const char* NullGroupName = "none";
}  // namespace

// Stores the group but does not join its list; ReadGroup and the CNullReligion constructor do that
// themselves.
CReligion::CReligion(std::string name, int32_t index, CReligionGroup& group)
    : m_index(index),
      m_name(std::move(name)),
      m_localizedName(LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_keywordId(GetOrAddKeyword(m_name)),
      m_group(&group),
      m_provinceModifier(m_name),
      m_countryModifier(m_name) {
    // No date until the file gives one: the epoch (year 0), not the date type's default of year 1,
    // which would make every religion look dated and so disabled when a game starts.
    m_date.SetMicroseconds(0);
}

void CReligion::HandleToken(CReader& reader, int32_t kind) {
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    switch (kind) {
        case KEYWORD_COLOR:
            if (ExpectBlockValue(reader)) m_color.Read(reader);
            return;
        case KEYWORD_ALLOWED_CONVERSION:
            // Only names are kept here, as a religion may name one that comes later in the file;
            // ResolveConversions turns them into pointers.
            ReadWordList(reader, [this](std::string name) { m_allowedConversionNames.AddTail(std::move(name)); });
            return;
        case KEYWORD_PROVINCE:
        case KEYWORD_COUNTRY:
            if (ExpectBlockValue(reader))
                CallRead(kind == KEYWORD_PROVINCE ? m_provinceModifier : m_countryModifier, reader);
            return;
        case KEYWORD_DATE:
            m_date = CZAMDate(reader.GetValue().GetText());
            // Giving a date at all disables the religion, whatever the date is.
            m_enabled = false;
            break;
        case KEYWORD_PAPACY: m_papacy = yes; break;
        case KEYWORD_ANNEX: m_annex = yes; break;
        default: break;
    }
    reader.SkipValue();
}

// Needs every religion to be in the database already. Unknown names and the religion's own name
// are dropped silently, and results are appended, so a second call would list them twice.
void CReligion::ResolveConversions() {
    for (const std::string& name : m_allowedConversionNames) {
        const CReligion* religion = CReligionDatabase::GetInstance().FindReligion(name);
        if (religion && religion != this) m_allowedConversions.AddTail(religion);
    }
}

CFixedPoint CReligion::GetAnnexFactor(const CReligion& other) const {
    // Raw values are thousandths: 0.2 when either religion has the annex flag, otherwise 1. The
    // order of the two religions does not matter.
    return CFixedPoint::FromRaw(m_annex || other.m_annex ? 200 : 1000);
}

CFixedPoint CReligion::GetCountryWorth(const CCountryTag& tag) const {
    const CModifierCountryMeasure measure(tag);
    return GetCountryWorth(tag, measure);
}

CFixedPoint CReligion::GetCountryWorth(const CCountryTag& tag, const CModifierCountryMeasure& measure) const {
    CFixedPoint worth = m_countryModifier.GetCountryWorth(measure);
    // A tag without a country weighs as a country that owns nothing.
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    // Widened before the multiplication and capped at the 32-bit limit below, so a large count
    // cannot wrap.
    const int64_t owned = country ? static_cast<int64_t>(country->GetOwnedProvinces().size()) * 1000 : 0;
    const int32_t faithful = country ? country->GetProvinceCountOfReligion(*this) : 0;
    CFixedPoint share;
    CFixedPoint::FromRaw(faithful * 1000).Divide(static_cast<int32_t>(std::min<int64_t>(owned, INT32_MAX)), share);
    CFixedPoint weighed;
    // The added 0.05 keeps a religion without followers from losing all its worth: at a share of
    // 0, a worth of 20 becomes 1.
    worth.Multiply(CFixedPoint::FromRaw(50) + share, weighed);
    worth = weighed;
    if (!country) return worth;
    // Added after the scaling, so cardinals count in full however small the share of provinces is.
    if (m_papacy) worth += CFixedPoint(10 * country->GetNumCardinals());
    const CProvince* capital = country->GetCapitalProvince();
    // Doubles last, so a capital of this religion doubles the cardinals' part too.
    if (capital && capital->GetReligion().GetIndex() == m_index) worth += worth;
    return worth;
}

CNullReligion::CNullReligion() : CReligion("noreligion", 0, CReligionGroup::GetNullGroup()) {
    CReligionGroup::GetNullGroup().m_religions.AddTail(this);
}

// The null group is built during this object's construction, so as a static it is destroyed later
// and its list still exists here.
CNullReligion::~CNullReligion() {
    CList<CReligion*>& religions = CReligionGroup::GetNullGroup().m_religions;
    religions.Remove(religions.FindNode(this));
}

CNullReligion& CNullReligion::GetInstance() {
    static CNullReligion instance;
    return instance;
}

CReligionGroup::CReligionGroup(std::string name, int32_t index)
    : m_name(std::move(name)),
      m_localizedName(m_name == NullGroupName ? std::string() : LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_index(index) {}

// Its own index stays -1 although Load adds it to the table first, so GetIndex is not its place
// there.
CReligionGroup& CReligionGroup::GetNullGroup() {
    static CReligionGroup group(NullGroupName, -1);
    return group;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CReligionDatabase> g_religionDatabase;
}  // namespace

CReligionDatabase& CReligionDatabase::GetInstance() {
    if (!g_religionDatabase) g_religionDatabase.reset(new CReligionDatabase);
    return *g_religionDatabase;
}

void CReligionDatabase::Release() {
    g_religionDatabase.reset();
}

CReligionGroup* CReligionDatabase::FindReligionGroup(std::string_view name) const {
    for (CReligionGroup* group : m_groups.GetEntries())
        if (group->GetTag() == name) return group;
    return nullptr;
}

// Expects the reader inside the group's block, and the last Advance moves past the block's end.
// Names are collected only here, so m_names leaves out the null religion.
void CReligionDatabase::ReadGroup(CReader& reader, CReligionGroup& group) {
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        CReligion& religion =
            m_religions.Add(std::make_unique<CReligion>(reader.GetKey().GetText(), m_religions.GetCount(), group));
        group.m_religions.AddTail(&religion);
        CallRead(religion, reader);
        m_names.AddTail(religion.GetTag());
    }
    reader.Advance();
}

void CReligionDatabase::Load(CReader& reader) {
    // The group lists refer to the religions, which the religion vector owns: empty the groups first.
    m_groups.Clear();
    m_religions.Clear();
    m_names.RemoveAll();
    // Must come before the file is read: new entries take the current count as index, so the
    // file's first religion gets 1.
    m_religions.AddUnowned(CNullReligion::GetInstance());
    m_groups.AddUnowned(CReligionGroup::GetNullGroup());
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        ReadGroup(reader,
                  m_groups.Add(std::make_unique<CReligionGroup>(reader.GetKey().GetText(), m_groups.GetCount())));
    }
    // Waits until all groups are read, since a conversion may lead to a religion of a later group.
    for (CReligion* religion : m_religions.GetEntries()) religion->ResolveConversions();
    for (int32_t i = 0; i < m_groups.GetCount(); ++i) {
        const CReligionGroup& group = m_groups.Get(i);
        std::string religions;
        for (const CReligion* religion : group.GetReligions()) religions += religion->GetLocalizedName() + " ";
        LOG(LOG_SETUP) << "Religion Group #" << i << " tag = " << group.GetTag()
                       << " name = " << group.GetLocalizedName() << " ===>" << religions << std::endl;
    }
}
