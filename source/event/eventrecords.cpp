// The candidate lists and the firing records: keeping them and their saved forms.
#include "event/eventrecords.h"

#include <algorithm>

#include "country/countrydatabase.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventscope.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "map/map.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Keeps two sets of event records and their saved forms: the candidate events of a country or
// province, and the firings still waiting for an answer. A firing is found by a key that FiringOf
// takes from the event and scope and SameFiring compares, so recording, testing, consuming and
// loading agree on which record is meant. On loading, CFiringBlock gathers one block and judges it
// as a whole before CEventFirings takes it in. Both loaders resolve event ids through FindEvent,
// so the events must be loaded before a saved game is read.
int32_t CandidateEventsKeyword() {
    static const int32_t keyword = GetOrAddKeyword("candidate_events");
    return keyword;
}

int32_t EventFiringsKeyword() {
    static const int32_t keyword = GetOrAddKeyword("event_firings");
    return keyword;
}

namespace {

int32_t FiringKeyword() {
    static const int32_t keyword = GetOrAddKeyword("firing");
    return keyword;
}

}  // namespace

// The returned numbers are dropped because adding the words is the point of the calls. A new
// run-time key of these forms belongs here too.
void RegisterEventRecordKeywords() {
    CandidateEventsKeyword();
    EventFiringsKeyword();
    FiringKeyword();
}

namespace {

// The first seed of a new scope, which a record leaves unwritten.
int32_t FirstSeed() {
    // Taken from a new scope, not written as a constant, so that it follows the CEventScope
    // constructor. A change of the seed there also changes what a saved record without a seed
    // means.
    static const int32_t seed = CEventScope().GetSeed();
    return seed;
}

// The record's key for the event fired in the scope (its date aside).
SEventFiring FiringOf(int32_t eventId, const CEventScope& scope) {
    SEventFiring firing;
    firing.eventId = eventId;
    // This is the scope's own country, not GetCountryTag, which may answer with a province's
    // owner. The record of a province event thus still matches when the province changes hands
    // before the answer.
    firing.country = scope.GetCountry();
    firing.provinceId = scope.GetProvinceId();
    firing.fromCountry = scope.GetFromCountryTag();
    firing.fromProvince = scope.GetFromProvince();
    // The seed, not the generator's state, is part of the key, so numbers drawn from the scope
    // meanwhile do not spoil the match.
    firing.seed = scope.GetSeed();
    return firing;
}

// The date is left out, which lets a later firing find the record it renews. The same event and
// province with seeds 41 and 77 are two firings.
bool SameFiring(const SEventFiring& a, const SEventFiring& b) {
    return a.eventId == b.eventId && a.country.GetIndex() == b.country.GetIndex() && a.provinceId == b.provinceId &&
           a.fromCountry.GetIndex() == b.fromCountry.GetIndex() && a.fromProvince == b.fromProvince &&
           a.seed == b.seed;
}

// One record as it is read, with what it lacks.
class CFiringBlock final : public CPersistent {
public:
    // The writer omits the first seed, so it must be the default here. With 0 instead, such a
    // record would never match the scope that fired.
    CFiringBlock() { record.seed = FirstSeed(); }

    void HandleToken(CReader& reader, int32_t kind) override {
        std::string text;
        switch (kind) {
            case KEYWORD_EVENT: m_hasEvent = reader.ReadInt(record.eventId); return;
            case KEYWORD_COUNTRY:
            case KEYWORD_FROM_COUNTRY:
                if (reader.ReadString(text)) {
                    CCountryTag& tag = kind == KEYWORD_COUNTRY ? record.country : record.fromCountry;
                    tag = CCountryDatabase::GetInstance().FindTag(text);
                    // The flag stays set once either tag fails. An absent key does not set it,
                    // since a province event may have no country.
                    m_badCountry = m_badCountry || !tag.IsValid();
                }
                return;
            case KEYWORD_PROVINCE: reader.ReadInt(record.provinceId); return;
            case KEYWORD_FROM_PROVINCE: reader.ReadInt(record.fromProvince); return;
            case KEYWORD_SEED: reader.ReadInt(record.seed); return;
            // A date that cannot be parsed counts as absent, and GetFault then refuses the record.
            case KEYWORD_DATE: m_hasDate = reader.ReadString(text) && record.date.FromString(text); return;
            default: reader.SkipValue();
        }
    }

    // Empty when the record can be kept, else why not.
    std::string GetFault() const {
        // Only the first fault found is reported.
        if (!m_hasEvent || !FindEvent(record.eventId)) return "names no event";
        if (m_badCountry) return "names no country";
        const CMap* map = GetMap();
        // Id 0 means no province and passes. On a map of 100 provinces 1 to 99 pass and 100 is
        // refused; without a map any id but 0 is refused.
        for (int32_t id : {record.provinceId, record.fromProvince})
            if (id != 0 && (!map || id < 0 || id >= map->GetProvinceCount())) return "names a province outside the map";
        if (!m_hasDate) return "has no date";
        return std::string();
    }

    SEventFiring record;

private:
    bool m_hasEvent = false;
    bool m_badCountry = false;
    bool m_hasDate = false;
};

}  // namespace

const CEvent* FindEvent(int32_t id) {
    // Tested before the cast, which would turn -1 into 4294967295.
    if (id <= 0) return nullptr;
    // The cast also gives null when the object found is no CEvent.
    return dynamic_cast<const CEvent*>(CReferenceObject::FindById(EVENT_ID_TYPE, static_cast<uint32_t>(id)));
}

void CEventCandidates::Write(CWriter& writer) const {
    if (m_events.empty()) return;
    std::vector<int32_t> ids;
    ids.reserve(m_events.size());
    for (const CEvent* event : m_events) ids.push_back(event->GetId());
    writer.WriteIntList(CandidateEventsKeyword(), ids);
}

void CEventCandidates::Read(CReader& reader, bool provinceEvents) {
    m_events.clear();
    // Without a manager the kind of an event cannot be told, so every id of the list is left out.
    const CEventManager* manager = PeekEventManager();
    ReadIntList(reader, [&](int32_t id) {
        const CEvent* event = FindEvent(id);
        const char* fault = nullptr;
        // This test must stay first, as the later ones use both pointers. With { 1001 1001 1002 }
        // the second 1001 reaches the last test and the list becomes 1001, 1002.
        if (!event || !manager) fault = "names no event";
        else if (manager->IsProvinceEvent(event) != provinceEvents) fault = "is an event of the other kind";
        else if (event->GetOptionCount() == 0 || event->IsTriggeredOnly()) fault = "is never a candidate";
        else if (std::find(m_events.begin(), m_events.end(), event) != m_events.end()) fault = "is listed twice";
        if (fault) {
            LOG(LOG_ERROR) << "Candidate event " << id << " in " << reader.GetFileName() << " line " << reader.GetLine()
                           << ' ' << fault << "; left out" << std::endl;
            // Leaves the lambda for this id only; the following ids are still read.
            return;
        }
        m_events.push_back(event);
    });
}

CEventScope SEventFiring::GetScope() const {
    CEventScope scope(country, provinceId);
    scope.SetFromCountry(fromCountry);
    scope.SetFromProvince(fromProvince);
    // Sets the seed and restarts the generator from it. The scope gives the same key as this
    // record, so it can be handed to IsOpen or Consume.
    scope.SetSeed(seed);
    return scope;
}

void CEventFirings::Record(int32_t eventId, const CEventScope& scope, const CZAMDate& date) {
    SEventFiring firing = FiringOf(eventId, scope);
    firing.date = date;
    for (SEventFiring& record : m_records) {
        if (SameFiring(record, firing)) {
            // Renewed in place, so there is one record for each key and the wait for an answer
            // starts again.
            record.date = date;
            return;
        }
    }
    m_records.push_back(firing);
}

// The date plays no part: a record past its months still counts as open until DropExpired removes
// it.
bool CEventFirings::IsOpen(int32_t eventId, const CEventScope& scope) const {
    const SEventFiring firing = FiringOf(eventId, scope);
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const SEventFiring& record) { return SameFiring(record, firing); });
}

bool CEventFirings::Consume(int32_t eventId, const CEventScope& scope) {
    const SEventFiring firing = FiringOf(eventId, scope);
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const SEventFiring& record) { return SameFiring(record, firing); });
    if (at == m_records.end()) return false;
    // Erasing one record is enough, because Record and HandleToken keep no two with the same key.
    // A second answer to the firing then finds nothing.
    m_records.erase(at);
    return true;
}

void CEventFirings::Record(int32_t eventId, const CCountryTag& country, int32_t provinceId, const CZAMDate& date) {
    Record(eventId, CEventScope(country, provinceId), date);
}

// Finds only firings recorded with the first seed and no "from"; one with another seed needs the
// overload that takes the scope.
bool CEventFirings::IsOpen(int32_t eventId, const CCountryTag& country, int32_t provinceId) const {
    return IsOpen(eventId, CEventScope(country, provinceId));
}

void CEventFirings::DropExpired(const CZAMDate& today) {
    std::erase_if(m_records, [&today](const SEventFiring& record) {
        // A copy, because AddMonths changes the date it is called on.
        CZAMDate end = record.date;
        end.AddMonths(MonthsKept);
        // The last day still counts: a firing of 10 January is kept on 10 June and dropped when
        // today is 11 June.
        return end < today;
    });
}

void CEventFirings::WriteContents(CWriter& writer) const {
    for (const SEventFiring& record : m_records) {
        writer.WriteKey(FiringKeyword());
        writer.BeginBlock();
        writer.WriteInt(KEYWORD_EVENT, record.eventId);
        if (record.country.IsValid()) writer.WriteString(KEYWORD_COUNTRY, record.country.GetCode());
        if (record.provinceId != 0) writer.WriteInt(KEYWORD_PROVINCE, record.provinceId);
        if (record.fromCountry.IsValid()) writer.WriteString(KEYWORD_FROM_COUNTRY, record.fromCountry.GetCode());
        if (record.fromProvince != 0) writer.WriteInt(KEYWORD_FROM_PROVINCE, record.fromProvince);
        // Left out on the same condition that the CFiringBlock constructor relies on; the two must
        // change together.
        if (record.seed != FirstSeed()) writer.WriteInt(KEYWORD_SEED, record.seed);
        writer.WriteString(KEYWORD_DATE, record.date.ToString());
        writer.EndBlock();
    }
}

void CEventFirings::Read(CReader& reader) {
    // HandleToken adds to the list, so without this the records of an earlier game would mix with
    // those loaded.
    m_records.clear();
    CPersistent::Read(reader);
}

void CEventFirings::HandleToken(CReader& reader, int32_t kind) {
    if (kind != FiringKeyword() || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' among the event firings in "
                       << reader.GetFileName() << " line " << reader.GetLine() << "; skipped" << std::endl;
        // The value must be consumed even when unwanted, so that reading goes on at the next key.
        reader.SkipValue();
        return;
    }
    CFiringBlock block;
    if (!reader.ReadBlock(block)) return;
    if (const std::string fault = block.GetFault(); !fault.empty()) {
        LOG(LOG_ERROR) << "An event firing in " << reader.GetFileName() << " line " << reader.GetLine() << ' ' << fault
                       << "; left out" << std::endl;
        // Only this record is lost; the blocks after it are still read.
        return;
    }
    const SEventFiring& read = block.record;
    // Unlike Record, this moves a repeated firing to the end with its later date. The reference
    // stays good during the erase because it points into the block, not into the list.
    std::erase_if(m_records, [&read](const SEventFiring& record) { return SameFiring(record, read); });
    m_records.push_back(read);
}
