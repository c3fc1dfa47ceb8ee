// The candidate lists and the firing records: keeping them and their saved forms.
#include "event/eventrecords.h"

#include <algorithm>

#include "country/countrydatabase.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "map/map.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "persist/writer.h"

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

void RegisterEventRecordKeywords() {
    CandidateEventsKeyword();
    EventFiringsKeyword();
    FiringKeyword();
}

namespace {

bool SameTriple(const SEventFiring& record, int32_t eventId, const CCountryTag& country, int32_t provinceId) {
    return record.eventId == eventId && record.country.GetIndex() == country.GetIndex() &&
           record.provinceId == provinceId;
}

// One record as it is read, with what it lacks.
class CFiringBlock final : public CPersistent {
public:
    void HandleToken(CReader& reader, int32_t kind) override {
        std::string text;
        switch (kind) {
            case KEYWORD_EVENT: m_hasEvent = reader.ReadInt(record.eventId); return;
            case KEYWORD_COUNTRY:
                if (reader.ReadString(text)) {
                    record.country = CCountryDatabase::GetInstance().FindTag(text);
                    m_badCountry = !record.country.IsValid();
                }
                return;
            case KEYWORD_PROVINCE: reader.ReadInt(record.provinceId); return;
            case KEYWORD_DATE: m_hasDate = reader.ReadString(text) && record.date.FromString(text); return;
            default: reader.SkipValue();
        }
    }

    // Empty when the record can be kept, else why not.
    std::string GetFault() const {
        if (!m_hasEvent || !FindEvent(record.eventId)) return "names no event";
        if (m_badCountry) return "names no country";
        const CMap* map = GetMap();
        if (record.provinceId != 0 && (!map || record.provinceId < 0 || record.provinceId >= map->GetProvinceCount()))
            return "names a province outside the map";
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
    if (id <= 0) return nullptr;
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
    const CEventManager* manager = PeekEventManager();
    ReadIntList(reader, [&](int32_t id) {
        const CEvent* event = FindEvent(id);
        const char* fault = nullptr;
        if (!event || !manager) fault = "names no event";
        else if (manager->IsProvinceEvent(event) != provinceEvents) fault = "is an event of the other kind";
        else if (event->GetOptionCount() == 0 || event->IsTriggeredOnly()) fault = "is never a candidate";
        else if (std::find(m_events.begin(), m_events.end(), event) != m_events.end()) fault = "is listed twice";
        if (fault) {
            LOG(LOG_ERROR) << "Candidate event " << id << " in " << reader.GetFileName() << " line " << reader.GetLine()
                           << ' ' << fault << "; left out" << std::endl;
            return;
        }
        m_events.push_back(event);
    });
}

void CEventFirings::Record(int32_t eventId, const CCountryTag& country, int32_t provinceId, const CZAMDate& date) {
    for (SEventFiring& record : m_records) {
        if (SameTriple(record, eventId, country, provinceId)) {
            record.date = date;
            return;
        }
    }
    m_records.push_back({eventId, country, provinceId, date});
}

bool CEventFirings::IsOpen(int32_t eventId, const CCountryTag& country, int32_t provinceId) const {
    return std::any_of(m_records.begin(), m_records.end(), [&](const SEventFiring& record) {
        return SameTriple(record, eventId, country, provinceId);
    });
}

bool CEventFirings::Consume(int32_t eventId, const CCountryTag& country, int32_t provinceId) {
    const auto at = std::find_if(m_records.begin(), m_records.end(), [&](const SEventFiring& record) {
        return SameTriple(record, eventId, country, provinceId);
    });
    if (at == m_records.end()) return false;
    m_records.erase(at);
    return true;
}

void CEventFirings::DropExpired(const CZAMDate& today) {
    std::erase_if(m_records, [&today](const SEventFiring& record) {
        CZAMDate end = record.date;
        end.AddMonths(MonthsKept);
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
        writer.WriteString(KEYWORD_DATE, record.date.ToString());
        writer.EndBlock();
    }
}

void CEventFirings::Read(CReader& reader) {
    m_records.clear();
    CPersistent::Read(reader);
}

void CEventFirings::HandleToken(CReader& reader, int32_t kind) {
    if (kind != FiringKeyword() || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' among the event firings in "
                       << reader.GetFileName() << " line " << reader.GetLine() << "; skipped" << std::endl;
        reader.SkipValue();
        return;
    }
    CFiringBlock block;
    if (!reader.ReadBlock(block)) return;
    if (const std::string fault = block.GetFault(); !fault.empty()) {
        LOG(LOG_ERROR) << "An event firing in " << reader.GetFileName() << " line " << reader.GetLine() << ' ' << fault
                       << "; left out" << std::endl;
        return;
    }
    const SEventFiring& read = block.record;
    Consume(read.eventId, read.country, read.provinceId);
    m_records.push_back(read);
}
