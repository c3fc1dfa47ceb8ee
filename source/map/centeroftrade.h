// Centres of trade and their merchant records.
//
// A centre lives in one province (its location) and gathers the trade of its member provinces. Every
// country holds one merchant record in every centre (made when the centre is made, at the index of
// the country's tag): how many merchants it has placed there (its level), what they earned in the last
// monthly sharing, its priority for the centre and the merchants still on their way. Each month the
// trade value of every member is shared among the records by their share of the centre's places; a
// country with the monopoly count of merchants also takes the places nobody fills. Once a day the
// merchants whose date has come arrive: they take a free place, push out a rival, or fail.
//
// The null centre is the centre of every province that belongs to no centre: it is not valid, has no
// location and never keeps members.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "map/selectable.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CProvince;
struct CTextParameter;

// One merchant on its way to a centre: its arrival date. Saved as { date = { ... } }.
class CCoTEnroute final : public CPersistent {
public:
    CCoTEnroute() = default;
    explicit CCoTEnroute(const CZAMDate& date) : m_date(date) {}

    const CZAMDate& GetDate() const { return m_date; }

    void WriteContents(CWriter& writer) const override;
    // "date" as a date block; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    CZAMDate m_date;
};

// What the month's walks over every record of a centre read and write of a record: the merchants it
// holds and the yearly income of its last sharing. The centre keeps them side by side, by country
// index (CCenterOfTrade::m_figures), and each record reads and writes its own through its address.
struct SCoTFigures {
    int32_t level = 0;
    CFixedPoint value;
};

// One country's presence in one centre. Its block sits under the country's code, so the tag is never
// saved.
class CCoTMerchant final : public CPersistent {
public:
    using CEnrouteList = CList<std::unique_ptr<CCoTEnroute>>;

    // A record of a centre is given the centre's figures of the record, and the centre's marks of the
    // record: the one it sets whenever its list of merchants on the way may gain one (see
    // CCenterOfTrade::m_mayHaveEnroute), and the one it sets whenever it writes its figures (see
    // CCenterOfTrade::m_mayHoldFigures).
    CCoTMerchant(const CCountryTag& tag, SCoTFigures& figures, uint8_t* enrouteMark = nullptr,
                 uint8_t* figuresMark = nullptr)
        : m_tag(tag), m_figures(figures), m_enrouteMark(enrouteMark), m_figuresMark(figuresMark) {}
    CCoTMerchant(const CCoTMerchant&) = delete;
    CCoTMerchant& operator=(const CCoTMerchant&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }
    // The merchants the country holds in the centre.
    int32_t GetLevel() const { return m_figures.level; }
    void SetLevel(int32_t level) {
        MarkFigures();
        m_figures.level = level;
    }
    // The yearly income of the last monthly sharing.
    CFixedPoint GetValue() const { return m_figures.value; }
    void SetValue(CFixedPoint value) {
        MarkFigures();
        m_figures.value = value;
    }
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }

    // The merchants on their way, in the order they were sent.
    CEnrouteList& GetEnroute() {
        MarkEnroute();
        return m_enroute;
    }
    const CEnrouteList& GetEnroute() const { return m_enroute; }
    void AddEnroute(const CZAMDate& date);
    void ClearEnroute() { m_enroute.RemoveAll(); }
    // No merchant placed, none on the way and a priority below 1: a record that is not saved.
    bool IsEmpty() const { return m_figures.level < 1 && m_enroute.IsEmpty() && m_priority < 1; }

    // level, value, one enroute block per merchant on its way, priority.
    void WriteContents(CWriter& writer) const override;
    // The same keys; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    void MarkEnroute() {
        if (m_enrouteMark) *m_enrouteMark = 1;
    }
    void MarkFigures() {
        if (m_figuresMark) *m_figuresMark = 1;
    }

    CCountryTag m_tag;
    SCoTFigures& m_figures;
    uint8_t* m_enrouteMark;
    uint8_t* m_figuresMark;
    CEnrouteList m_enroute;
    int32_t m_priority = 0;
};

class CCenterOfTrade : public CPersistent, public CSelectable {
public:
    // A centre in the province (none for the null centre or for reading): white, no members,
    // stagnation, level and value 0, one empty merchant record per country of the database.
    explicit CCenterOfTrade(CProvince* location);
    ~CCenterOfTrade() override;
    CCenterOfTrade(const CCenterOfTrade&) = delete;
    CCenterOfTrade& operator=(const CCenterOfTrade&) = delete;

    // The merchants that make a monopoly and the places of a centre: economy defines 2 and 3 in
    // whole numbers.
    static int32_t GetMonopolyLevel();
    static int32_t GetPlaceCount();

    virtual bool IsValid() const { return true; }
    CProvince* GetLocation() const { return m_location; }

    // The record of the country index; none for an index that has no record (a country added to the
    // database after the centre was made, or an index outside the database).
    CCoTMerchant* GetMerchant(int32_t countryIndex) const;
    // The level of the record of the country index (GetMerchant's level); 0 where it has none.
    int32_t GetMerchantLevel(int32_t countryIndex) const {
        return countryIndex >= 0 && static_cast<size_t>(countryIndex) < m_figures.size()
                   ? m_figures[static_cast<size_t>(countryIndex)].level
                   : 0;
    }
    // Asks the processor to fetch the level of the country index ahead of a walk that reads it in
    // every centre; changes nothing.
    [[gnu::always_inline]] void PrefetchMerchantLevel(int32_t countryIndex) const {
        if (countryIndex >= 0 && static_cast<size_t>(countryIndex) < m_figures.size())
            __builtin_prefetch(&m_figures[static_cast<size_t>(countryIndex)]);
    }
    const std::vector<std::unique_ptr<CCoTMerchant>>& GetMerchants() const { return m_merchants; }
    // The records' figures by country index, one for each record: a walk that reads the level of
    // every record reads them here, side by side.
    const std::vector<SCoTFigures>& GetMerchantFigures() const { return m_figures; }

    // The total of the merchants, as last recounted.
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    // level := the sum of the records' levels.
    void RecountLevel();
    // Whether some record (that country's record) holds at least the monopoly level.
    bool HasMonopoly() const;
    bool IsMonopolist(int32_t countryIndex) const;

    CFixedPoint GetStagnation() const { return m_stagnation; }
    void SetStagnation(CFixedPoint stagnation) { m_stagnation = stagnation; }
    // The summed yearly trade value of the members, as last computed.
    CFixedPoint GetValue() const { return m_value; }
    // value := the sum of the members' goods values, negative ones included.
    void UpdateValue();
    // Every record's value := 0.
    void ResetMerchantValues();

    // The provinces whose trade the centre gathers, in order of attachment.
    const std::vector<CProvince*>& GetMembers() const { return m_members; }
    // Appends the province (the null centre keeps none).
    void AddMember(CProvince& province);
    // Nothing when the province is no member.
    void RemoveMember(const CProvince& province);
    // Removes every member for which the test holds, the others' order kept.
    template <class Test>
    void RemoveMembersIf(Test test) {
        std::erase_if(m_members, test);
    }

    // The yearly income of the record from the member province: its share of the places (a
    // monopolist also takes the empty ones) of the province's goods value, times the country's trade
    // efficiency, times its overseas factor when the province lies on another continent than its
    // capital.
    CFixedPoint GetMerchantIncome(const CProvince& province, const CCoTMerchant& merchant) const;
    // The same for one more merchant of the record's country (the whole monopoly share when that
    // merchant would make the monopoly).
    CFixedPoint GetExtraMerchantIncome(const CProvince& province, const CCoTMerchant& merchant) const;
    // The month's sharing: every member's income to the records with merchants (to the member's
    // owner instead when it refuses trade with the record's country); returns the payments made.
    int32_t DistributeIncome();
    // The merchants whose date has come arrive, record by record in country index order.
    void DailyUpdate();

    CColor GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }

    // location, stagnation, value, level, then one block per record worth saving under its country's
    // code, in country index order.
    void WriteContents(CWriter& writer) const override;
    // The same keys; a code that is no country (or "XXX", or a country without a record here) has
    // its block passed over. A location outside 1..the last province is left unset, for the trade
    // state to drop the centre.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The selectable side (kind 4).
    int32_t GetSelectableType() const override { return SELECTABLE_CENTER_OF_TRADE; }
    bool CanSelect() const override { return true; }
    // "COT_TOOLTIP" with the value; "COT_TOOLTIPSHARE" with the local player's share, and the first
    // country that holds exactly the monopoly level.
    void GetTooltipText(CTooltipText& tooltip) const override;
    // The centre hands its place in the selection to its location.
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override { return "cot"; }

private:
    // One empty record per country of the database; stagnation, level and value 0.
    void CreateMerchants();
    // level := a sum of the records' levels, held to the range of a level.
    void SetCountedLevel(int64_t sum);
    // The record's income from the province for that many shares of the places.
    CFixedPoint GetIncomeForShares(const CProvince& province, const CCoTMerchant& merchant, int32_t shares) const;
    // What that income takes from the record alone: its share of the places, its country (none), the
    // country's trade efficiency and capital (none), and the overseas factor once it was asked.
    struct SShareTerms {
        CFixedPoint part;
        const CCountry* country = nullptr;
        CFixedPoint efficiency;
        const CProvince* capital = nullptr;
        CFixedPoint overseas;
        bool overseasKnown = false;
    };
    SShareTerms GetShareTerms(const CCoTMerchant& merchant, int32_t shares) const;
    // The income of the terms from a province whose goods value (at least 0) is given.
    static CFixedPoint GetIncomeOfTerms(const CProvince& province, CFixedPoint goods, SShareTerms& terms);
    // The shares of the places that the record's merchants hold (GetMerchantIncome).
    int32_t GetMerchantShares(const CCoTMerchant& merchant) const;
    // Visits the index of every set mark, in index order. A mark is read as it stands when the walk
    // reaches it, eight at a time where it can: a visit may clear its own mark or set one further on.
    template <class Visit>
    static void ForEachMarked(const std::vector<uint8_t>& marks, Visit visit);
    // An arrival: competition against a rival or placement in a free place.
    void Compete(CCoTMerchant& merchant, std::vector<CTextParameter>& parameters);
    void Place(CCoTMerchant& merchant, std::vector<CTextParameter>& parameters);

    CColor m_color;
    CProvince* m_location;
    // The records' figures, by index: the record of an index reads and writes the figures of its
    // index. Made with the records (and kept while they live), and saved in their blocks.
    std::vector<SCoTFigures> m_figures;
    std::vector<std::unique_ptr<CCoTMerchant>> m_merchants;
    // One mark per record, by index: set when the record's list of merchants on the way may have
    // gained one, cleared by the daily arrivals once they find the list empty. The records set it
    // themselves on every way into their list (AddEnroute, the mutable GetEnroute, reading), so a
    // record left unmarked has had nobody on the way since it was last seen empty, and the arrivals
    // pass it by without reading it. Made with the records, and never saved: a game read back marks
    // its records as it reads their lists.
    std::vector<uint8_t> m_mayHaveEnroute;
    // One mark per record, by index: set when the record's figures may be other than level 0 and
    // value 0, cleared by the walks that find them so (the month's sharing, ResetMerchantValues). The
    // records set it themselves on every write of their figures (SetLevel, SetValue, reading), so a
    // record left unmarked holds level 0 and value 0, and the walks that sum, clear or search the
    // figures pass it by without reading them. Made with the records, and never saved: a game read
    // back marks its records as it reads their figures.
    std::vector<uint8_t> m_mayHoldFigures;
    std::vector<CProvince*> m_members;
    CFixedPoint m_stagnation;
    int32_t m_level = 0;
    CFixedPoint m_value;
};

// The centre of no trade: not valid, no location, never holds members.
class CNullCenter final : public CCenterOfTrade {
public:
    CNullCenter() : CCenterOfTrade(nullptr) {}
    bool IsValid() const override { return false; }
};

template <class Visit>
void CCenterOfTrade::ForEachMarked(const std::vector<uint8_t>& marks, Visit visit) {
    for (size_t index = 0; index < marks.size(); ++index) {
        // A run of eight left unmarked is passed over whole.
        if (index % 8 == 0 && index + 8 <= marks.size()) {
            uint64_t group = 0;
            std::memcpy(&group, &marks[index], sizeof(group));
            if (group == 0) {
                index += 7;
                continue;
            }
        }
        if (marks[index]) visit(index);
    }
}

// The single null centre, made on first use and kept until exit.
CCenterOfTrade& GetNullCenter();

// The parameters every trade message starts from: the local player's country's message values, then
// "PROV" with the province's name.
std::vector<CTextParameter> GetTradeMessageParameters(const CProvince& province);
