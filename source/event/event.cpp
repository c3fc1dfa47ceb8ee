// Events and their options: the blocks of an event file and what an event answers.
#include "event/event.h"

#include "event/eventscope.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Fills events and their options from the blocks of an event file, and answers for a given scope
// from what was read. An option hands the keys it does not know to its effects, whereas an event
// logs them and passes over them. The const methods only evaluate or run the stored blocks: when
// an event happens and which option is taken is up to the caller.
void CEventOption::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else if (kind == KEYWORD_AI_CHANCE) reader.ReadBlock(m_aiChance);
    else m_effects.HandleToken(reader, kind);
}

float CEventOption::GetAIWeight(CEventScope& scope) const { return m_aiChance.GetWeight(scope, 1); }

std::string CEventOption::GetDescription(CEventScope& scope) const { return m_effects.GetDescription(scope); }

void CEventOption::Execute(CEventScope& scope) const { m_effects.Execute(scope); }

CEvent::CEvent() = default;
CEvent::~CEvent() = default;

void CEvent::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_ID: {
            int32_t id = 0;
            // A failed read leaves m_hasId as it was; an event that never gets an id is not listed
            // by CEventFile.
            if (!reader.ReadInt(id)) return;
            const SObjectId objectId{EVENT_ID_TYPE, static_cast<uint32_t>(id)};
            // The last id read counts: registering it gives up the one read before.
            const CReferenceObject* holder = CReferenceObject::FindById(objectId);
            // Must be worked out before Register, while the id still names its earlier holder. An
            // event that repeats its own id finds itself here and is no duplicate.
            m_duplicate = holder && holder != this;
            Register(objectId);
            m_id = id;
            m_hasId = true;
            return;
        }
        case KEYWORD_TRIGGER: reader.ReadBlock(m_trigger); return;
        case KEYWORD_MEAN_TIME_TO_HAPPEN: reader.ReadBlock(m_meanTimeToHappen); return;
        case KEYWORD_OPTION: {
            // A value that is no block is malformed (the reader records it) and makes no option: an
            // empty button would run nothing.
            auto option = std::make_unique<CEventOption>();
            if (reader.ReadBlock(*option)) m_options.push_back(std::move(option));
            return;
        }
        case KEYWORD_TITLE: reader.ReadString(m_title); return;
        case KEYWORD_DESC: reader.ReadString(m_desc); return;
        case KEYWORD_IS_TRIGGERED_ONLY:
            m_isTriggeredOnly = reader.GetValue().IsKind(KEYWORD_YES);
            reader.SkipValue();
            return;
        default:
            // The id shows as #0 when the unknown key stands before "id" in the block.
            LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in event #" << m_id << " in "
                           << reader.GetFileName() << ": passed over" << std::endl;
            reader.SkipValue();
    }
}

bool CEvent::IsTriggered(CEventScope& scope) const { return m_trigger.Evaluate(scope); }

std::optional<int32_t> CEvent::GetOnlyCountryIndex() const {
    return m_trigger.GetChildCount() > 0 ? m_trigger.GetChild(0).GetTestedCountryIndex() : std::nullopt;
}

// The daily test passes 2 days, since countries and provinces take turns and each is tested every
// other day.
float CEvent::GetChance(CEventScope& scope, int32_t days) const { return m_meanTimeToHappen.GetChance(scope, days); }

void CEvent::ExecuteOption(CEventScope& scope, int32_t index) const {
    // GetOption indexes the vector unchecked, so the range is tested here; with two options only 0
    // and 1 run anything.
    if (index >= 0 && index < GetOptionCount()) GetOption(index).Execute(scope);
}

std::string CEvent::GetOptionDescription(CEventScope& scope, int32_t index) const {
    if (index < 0 || index >= GetOptionCount()) return std::string();
    return GetOption(index).GetDescription(scope);
}
