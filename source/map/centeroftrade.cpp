// Centres of trade: the merchant records and their saved form, the centre's saved form, income and
// monthly sharing, its tooltip and selection, and the null centre. The daily arrivals are in
// cotarrival.cpp.
#include "map/centeroftrade.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "application/ingameidler.h"
#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/ledger.h"
#include "definitions/defines.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/maptext.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {

constexpr int32_t DEFINE_MONOPOLY_MERCHANTS = 2;
constexpr int32_t DEFINE_CENTER_PLACES = 3;

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// x × y / 1000 in 64 bits, truncated toward zero, kept within 32 bits.
CFixedPoint Product(CFixedPoint x, CFixedPoint y) {
    const int64_t raw = static_cast<int64_t>(x.GetRaw()) * y.GetRaw() / 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

}  // namespace

void CCoTEnroute::WriteContents(CWriter& writer) const {
    writer.WriteObject(KEYWORD_DATE, m_date);
}

void CCoTEnroute::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_DATE) reader.ReadBlock(m_date);
    else reader.SkipValue();
}

void CCoTMerchant::AddEnroute(const CZAMDate& date) {
    MarkEnroute();
    m_enroute.AddTail(std::make_unique<CCoTEnroute>(date));
}

void CCoTMerchant::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_LEVEL, m_figures.level);
    writer.WriteFixed(KEYWORD_VALUE, m_figures.value.GetRaw());
    for (const auto& enroute : m_enroute) writer.WriteObject(KEYWORD_ENROUTE, *enroute);
    writer.WriteInt(KEYWORD_PRIORITY, m_priority);
}

void CCoTMerchant::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_LEVEL:
        MarkFigures();
        reader.ReadInt(m_figures.level);
        return;
    case KEYWORD_PRIORITY: reader.ReadInt(m_priority); return;
    case KEYWORD_VALUE: {
        int32_t raw = 0;
        if (reader.ReadFixedPoint(raw)) SetValue(CFixedPoint::FromRaw(raw));
        return;
    }
    case KEYWORD_ENROUTE: {
        auto enroute = std::make_unique<CCoTEnroute>();
        if (reader.ReadBlock(*enroute)) {
            MarkEnroute();
            m_enroute.AddTail(std::move(enroute));
        }
        return;
    }
    default: reader.SkipValue();
    }
}

CCenterOfTrade::CCenterOfTrade(CProvince* location) : m_location(location) {
    CreateMerchants();
}

CCenterOfTrade::~CCenterOfTrade() = default;

int32_t CCenterOfTrade::GetMonopolyLevel() {
    return CDefines::GetInstance().GetEconomy(DEFINE_MONOPOLY_MERCHANTS).ToInt();
}

int32_t CCenterOfTrade::GetPlaceCount() {
    return CDefines::GetInstance().GetEconomy(DEFINE_CENTER_PLACES).ToInt();
}

void CCenterOfTrade::CreateMerchants() {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    m_merchants.clear();
    // The records hold the addresses of their figures and marks: these are sized once, before the
    // records.
    const auto count = static_cast<size_t>(std::max(countries.GetCount(), 0));
    m_figures.assign(count, SCoTFigures());
    m_mayHaveEnroute.assign(count, 0);
    m_mayHoldFigures.assign(count, 0);
    m_merchants.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        const CCountry* country = countries.GetCountry(static_cast<int32_t>(index));
        m_merchants.push_back(std::make_unique<CCoTMerchant>(country ? country->GetTag() : CCountryTag(),
                                                             m_figures[index], &m_mayHaveEnroute[index],
                                                             &m_mayHoldFigures[index]));
    }
    m_stagnation = CFixedPoint();
    m_level = 0;
    m_value = CFixedPoint();
}

CCoTMerchant* CCenterOfTrade::GetMerchant(int32_t countryIndex) const {
    if (countryIndex < 0 || countryIndex >= static_cast<int32_t>(m_merchants.size())) return nullptr;
    return m_merchants[static_cast<size_t>(countryIndex)].get();
}

void CCenterOfTrade::RecountLevel() {
    // An unmarked record holds level 0.
    int64_t level = 0;
    ForEachMarked(m_mayHoldFigures, [this, &level](size_t index) { level += m_figures[index].level; });
    SetCountedLevel(level);
}

void CCenterOfTrade::SetCountedLevel(int64_t sum) {
    m_level = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool CCenterOfTrade::HasMonopoly() const {
    const int32_t monopoly = GetMonopolyLevel();
    // An unmarked record holds level 0, below a monopoly level of 1 or more: at a level of 0 or
    // less every record is asked.
    if (monopoly <= 0)
        return std::any_of(m_figures.begin(), m_figures.end(),
                           [monopoly](const SCoTFigures& figures) { return figures.level >= monopoly; });
    bool found = false;
    ForEachMarked(m_mayHoldFigures, [this, monopoly, &found](size_t index) {
        found = found || m_figures[index].level >= monopoly;
    });
    return found;
}

bool CCenterOfTrade::IsMonopolist(int32_t countryIndex) const {
    return GetMerchant(countryIndex) && GetMerchantLevel(countryIndex) >= GetMonopolyLevel();
}

void CCenterOfTrade::UpdateValue() {
    CFixedPoint value;
    for (const CProvince* member : m_members) value += member->GetGoodsValue();
    m_value = value;
}

void CCenterOfTrade::ResetMerchantValues() {
    // An unmarked record's value is 0 already; one left with level 0 holds nothing more.
    ForEachMarked(m_mayHoldFigures, [this](size_t index) {
        m_figures[index].value = CFixedPoint();
        if (m_figures[index].level == 0) m_mayHoldFigures[index] = 0;
    });
}

void CCenterOfTrade::AddMember(CProvince& province) {
    if (IsValid()) m_members.push_back(&province);
}

void CCenterOfTrade::RemoveMember(const CProvince& province) {
    std::erase(m_members, &province);
}

CCenterOfTrade::SShareTerms CCenterOfTrade::GetShareTerms(const CCoTMerchant& merchant, int32_t shares) const {
    SShareTerms terms;
    // The share of the places: a place count of 0 gives the division's defined -0.001.
    CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(int64_t{shares} * 1000, INT32_MIN, INT32_MAX)))
        .Divide(CDefines::GetInstance().GetEconomy(DEFINE_CENTER_PLACES).GetRaw(), terms.part);
    terms.country = CountryOf(merchant.GetTag());
    if (!terms.country) return terms;
    terms.efficiency = terms.country->GetTradeEfficiency();
    terms.capital = terms.country->GetCapitalProvince();
    return terms;
}

CFixedPoint CCenterOfTrade::GetIncomeOfTerms(const CProvince& province, CFixedPoint goods, SShareTerms& terms) {
    CFixedPoint income = Product(terms.part, goods);
    if (!terms.country) return income;
    income = Product(income, terms.efficiency);
    // Trade from another continent than the capital's; a country without a capital has no overseas.
    if (terms.capital && terms.capital->GetContinent() != province.GetContinent()) {
        if (!terms.overseasKnown) {
            terms.overseas = terms.country->GetOverseasTradeFactor();
            terms.overseasKnown = true;
        }
        income = Product(income, terms.overseas);
    }
    return income;
}

CFixedPoint CCenterOfTrade::GetIncomeForShares(const CProvince& province, const CCoTMerchant& merchant,
                                               int32_t shares) const {
    SShareTerms terms = GetShareTerms(merchant, shares);
    return GetIncomeOfTerms(province, std::max(province.GetGoodsValue(), CFixedPoint()), terms);
}

int32_t CCenterOfTrade::GetMerchantShares(const CCoTMerchant& merchant) const {
    int64_t shares = merchant.GetLevel();
    if (merchant.GetLevel() >= GetMonopolyLevel()) shares += int64_t{GetPlaceCount()} - m_level;
    return static_cast<int32_t>(std::clamp<int64_t>(shares, INT32_MIN, INT32_MAX));
}

CFixedPoint CCenterOfTrade::GetMerchantIncome(const CProvince& province, const CCoTMerchant& merchant) const {
    return GetIncomeForShares(province, merchant, GetMerchantShares(merchant));
}

CFixedPoint CCenterOfTrade::GetExtraMerchantIncome(const CProvince& province, const CCoTMerchant& merchant) const {
    int64_t shares = 1;
    if (int64_t{merchant.GetLevel()} + 1 >= GetMonopolyLevel())
        shares = int64_t{merchant.GetLevel()} + GetPlaceCount() - m_level;
    return GetIncomeForShares(province, merchant, static_cast<int32_t>(std::clamp<int64_t>(shares, INT32_MIN, INT32_MAX)));
}

int32_t CCenterOfTrade::DistributeIncome() {
    int32_t payments = 0;
    // The records that hold merchants, with what their share takes from them alone: sharing changes
    // no level, no efficiency, no capital, no relation and no goods value. A holder keeps whether the
    // owner of the member before refuses it trade: members of one owner mostly follow each other.
    struct SHolder {
        CCoTMerchant* merchant;
        CCountry* country;
        SShareTerms terms;
        const CCountry* refusingAsked = nullptr;
        bool refused = false;
    };
    // A walk over the marked records does what ResetMerchantValues and RecountLevel do (an unmarked
    // record holds level 0 and value 0) and finds the few records that hold merchants, in index
    // order. Their shares need the recounted level, so their terms follow.
    int64_t level = 0;
    std::vector<SHolder> holders;
    ForEachMarked(m_mayHoldFigures, [&](size_t index) {
        SCoTFigures& figures = m_figures[index];
        figures.value = CFixedPoint();
        level += figures.level;
        if (figures.level >= 1) {
            CCoTMerchant* merchant = m_merchants[index].get();
            holders.push_back({merchant, CountryOf(merchant->GetTag()), {}});
        } else if (figures.level == 0) {
            m_mayHoldFigures[index] = 0;
        }
    });
    SetCountedLevel(level);
    for (SHolder& holder : holders) holder.terms = GetShareTerms(*holder.merchant, GetMerchantShares(*holder.merchant));
    // The members' goods values summed as they are shared, in member order: UpdateValue's sum.
    CFixedPoint value;
    // The members lie apart: each is fetched four ahead (the goods value reads the modifier's values
    // that the province keeps beside its other facts).
    const size_t count = m_members.size();
    for (size_t ahead = 0; ahead < std::min<size_t>(count, 4); ++ahead) m_members[ahead]->PrefetchOwnerWalk();
    // Members of one owner mostly follow each other: the owner's country is found once for them.
    CCountryTag ownerTag;
    CCountry* owner = nullptr;
    for (size_t at = 0; at < count; ++at) {
        if (at + 4 < count) m_members[at + 4]->PrefetchOwnerWalk();
        CProvince* member = m_members[at];
        const int32_t category = member->GetTradeGoods().IsGoldType() ? INCOME_GOLD : INCOME_TRADE;
        const CCountryTag& memberOwner = member->GetOwner();
        if (memberOwner != ownerTag || !memberOwner.IsValid() || !ownerTag.IsValid()) {
            ownerTag = memberOwner;
            owner = CountryOf(ownerTag);
        }
        const CFixedPoint memberGoods = member->GetGoodsValue();
        value += memberGoods;
        const CFixedPoint goods = std::max(memberGoods, CFixedPoint());
        for (SHolder& holder : holders) {
            CCoTMerchant* merchant = holder.merchant;
            ++payments;
            CFixedPoint monthly;
            GetIncomeOfTerms(*member, goods, holder.terms).Divide(12'000, monthly);
            if (owner && owner != holder.refusingAsked) {
                holder.refusingAsked = owner;
                holder.refused = owner->RefusesTradeTo(merchant->GetTag());
            }
            if (owner && holder.refused) {
                owner->AddIncome(category, Product(monthly, owner->GetTradeEfficiency()));
                continue;
            }
            merchant->SetValue(merchant->GetValue() + CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(
                                                          int64_t{monthly.GetRaw()} * 12, INT32_MIN, INT32_MAX))));
            if (holder.country) holder.country->AddIncome(category, monthly);
        }
    }
    m_value = value;
    return payments;
}

void CCenterOfTrade::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteFixed(KEYWORD_STAGNATION, m_stagnation.GetRaw());
    writer.WriteFixed(KEYWORD_VALUE, m_value.GetRaw());
    writer.WriteInt(KEYWORD_LEVEL, m_level);
    for (const auto& merchant : m_merchants) {
        if (merchant->GetTag().IsValid() && !merchant->IsEmpty())
            writer.WriteNamedObject(merchant->GetTag().GetCode(), *merchant);
    }
}

void CCenterOfTrade::HandleToken(CReader& reader, int32_t kind) {
    int32_t raw = 0;
    switch (kind) {
    case KEYWORD_STAGNATION:
        if (reader.ReadFixedPoint(raw)) m_stagnation = CFixedPoint::FromRaw(raw);
        return;
    case KEYWORD_VALUE:
        if (reader.ReadFixedPoint(raw)) m_value = CFixedPoint::FromRaw(raw);
        return;
    case KEYWORD_LEVEL: reader.ReadInt(m_level); return;
    case KEYWORD_LOCATION: {
        int32_t id = 0;
        if (!reader.ReadInt(id)) return;
        const CCurrentGameState& state = GetCurrentGameState();
        m_location = id >= 1 && id < state.GetProvinceCount() ? state.GetProvince(id) : nullptr;
        return;
    }
    default: break;
    }
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(reader.GetKey().GetText());
    CCoTMerchant* merchant = tag.IsValid() ? GetMerchant(tag.GetIndex()) : nullptr;
    if (merchant) reader.ReadBlock(*merchant);
    else reader.SkipValue();
}

void CCenterOfTrade::GetTooltipText(CTooltipText& tooltip) const {
    CLocalizedText cash = GetMapText("COT_TOOLTIP");
    cash.AddStringParameter("CASH", FixedToString(m_value.GetRaw(), 2));
    tooltip.text = FormatMapText(cash);
    const CCoTMerchant* player = GetMerchant(GetCurrentGameState().GetPlayerTag().GetIndex());
    CLocalizedText share = GetMapText("COT_TOOLTIPSHARE");
    share.AddStringParameter("SHARE", FixedToString(player ? player->GetValue().GetRaw() : 0, 2));
    tooltip.description = FormatMapText(share);
    if (!HasMonopoly()) return;
    const int32_t monopoly = GetMonopolyLevel();
    for (const auto& merchant : m_merchants) {
        if (merchant->GetLevel() != monopoly) continue;
        CLocalizedText holder = GetMapText("COT_TOOLTIP_MONOPOLY");
        holder.AddStringParameter("COUNTRY", merchant->GetTag().GetName());
        tooltip.description += "\n" + FormatMapText(holder);
        return;
    }
}

void CCenterOfTrade::OnSelected(CSelection& selection) {
    selection.Remove(selection.FindNode(this));
    SetSelected(false);
    if (m_location) SelectionAdd(selection, *m_location);
}

CCenterOfTrade& GetNullCenter() {
    static CNullCenter nullCenter;
    return nullCenter;
}
