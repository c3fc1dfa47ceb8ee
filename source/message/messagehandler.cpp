// Message types, messages and the message handler.
#include "message/messagehandler.h"

#include <algorithm>
#include <climits>

#include "application/ingameidler.h"
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Writes the six switches only. The name is the key in front of the block, which ReadMessageTypes
// hands to the constructor, and the dialog kind is not saved.
void CMessageType::WriteContents(CWriter& writer) const {
    writer.WriteBool(KEYWORD_LOG, m_log);
    writer.WriteBool(KEYWORD_ONMAP, m_onMap);
    writer.WriteBool(KEYWORD_POPUP, m_popup);
    writer.WriteBool(KEYWORD_IDLE, m_idle);
    writer.WriteBool(KEYWORD_OPTION, m_option);
    writer.WriteBool(KEYWORD_PAUSEPOPUP, m_pausePopup);
}

void CMessageType::HandleToken(CReader& reader, int32_t kind) {
    // The switch only picks the member, so that the read and its failure are handled once below.
    // An unknown key returns from the default case, hence the pointer is set whenever it is used.
    bool* flag = nullptr;
    switch (kind) {
        case KEYWORD_LOG: flag = &m_log; break;
        case KEYWORD_ONMAP: flag = &m_onMap; break;
        case KEYWORD_POPUP: flag = &m_popup; break;
        case KEYWORD_IDLE: flag = &m_idle; break;
        case KEYWORD_OPTION: flag = &m_option; break;
        case KEYWORD_PAUSEPOPUP: flag = &m_pausePopup; break;
        default: CPersistent::HandleToken(reader, kind); return;
    }
    // A block is no yes or no: recorded by the read and passed over with its contents.
    if (!reader.ReadBool(*flag)) reader.SkipValue();
}

CMessageType& GetNullMessageType() {
    // One object serves all names that are not found, so a switch set through the returned
    // reference holds for every one of them.
    static CNullMessageType type;
    return type;
}

// The message keeps a pointer to its type and no copy, so the type must outlive it.
CMessage::CMessage(const CMessageType& type, CTextParameterList parameters, const CCountryTag& firstTag,
                   int32_t provinceId, const CCountryTag& secondTag, std::string extraText)
    : m_type(&type),
      m_parameters(std::move(parameters)),
      m_firstTag(firstTag),
      m_provinceId(provinceId),
      m_secondTag(secondTag),
      m_extraText(std::move(extraText)) {
    // Without a province the message concerns the capital of its first set country.
    for (const CCountryTag* tag : {&m_firstTag, &m_secondTag}) {
        // The first country that yields a province wins: with an unset first tag and a second
        // country whose capital is 300, the message gets 300. The capital is looked up once, here,
        // so a capital moved later does not change the message.
        if (m_provinceId != 0 || !tag->IsValid()) continue;
        if (const CCountry* country = tag->GetCountry()) m_provinceId = country->GetCapitalId();
    }
}

// The first parameter of the key counts when there are several. A missing key and an empty value
// look the same to the caller.
std::string CMessage::GetParameter(const std::string& key) const {
    for (const CTextParameter& parameter : m_parameters)
        if (parameter.key == key) return parameter.value;
    return std::string();
}

namespace {
std::unique_ptr<CMessageHandler> g_messageHandler;
}  // namespace

CMessageHandler& CMessageHandler::GetInstance() {
    // The constructor is private, which std::make_unique could not reach, so the object is made
    // with new inside the member.
    if (!g_messageHandler) g_messageHandler.reset(new CMessageHandler);
    return *g_messageHandler;
}

// References to the handler, its types or its posted messages end here. A message copied out of
// the list would keep a pointer to a deleted type.
void CMessageHandler::Release() {
    g_messageHandler.reset();
}

void CMessageHandler::ReadMessageTypes(std::unique_ptr<CReader> reader) {
    while (!reader->IsEndOfFile() && reader->NextToken()) {
        auto type = std::make_unique<CMessageType>(reader->GetKey().GetText());
        reader->ReadBlock(*type);
        // Checked before the type is added, so a type whose block was read with an error is
        // dropped instead of kept half filled.
        if (!reader->IsOk()) {
            LOG(LOG_ERROR) << "Failed to read message types" << std::endl;
            return;
        }
        if (m_table.Find(type->GetTag())) continue;  // the first definition of a name wins
        // The table entry must come before the move, which leaves the local pointer empty. The
        // object itself stays at its address when its owner changes.
        m_table.Add(type->GetTag(), *type);
        m_types.push_back(std::move(type));
    }
}

CMessageType& CMessageHandler::GetMessageType(const std::string& name) const {
    if (CMessageType* type = m_table.Find(name)) return *type;
    LOG(LOG_ERROR) << "Failed to find message type: " << name << std::endl;
    return GetNullMessageType();
}

int32_t CMessageHandler::NextPopupIndex() {
    if (++m_popupIndex > 10) m_popupIndex = 0;
    return m_popupIndex;
}

void CMessageHandler::AddMessage(CMessage message) {
    if (!m_enabled) return;
    // With 100 messages held this removes one, leaving 99, and the new one makes 100 again. A list
    // that had grown to 150 would lose its 51 oldest at once. References into the list do not
    // survive the call.
    if (m_posted.size() >= MESSAGE_LOG_LIMIT) m_posted.erase(m_posted.begin(), m_posted.end() - (MESSAGE_LOG_LIMIT - 1));
    m_posted.push_back(std::move(message));
}

namespace {

// The message's province, turned to on the in-game screen; none without a screen or a province.
void TurnMapToProvince(const CMessage& message) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->GetIdler()) return;
    // The id is tested as well as the pointer, because a message without a province carries 0,
    // which must not move the map.
    if (const CProvince* province = state->GetProvince(message.GetProvinceId()); province && province->GetId() > 0)
        state->GetIdler()->CenterOnProvince(*province);
}

}  // namespace

bool CMessageHandler::GoToProvince(const CMessage& message) {
    TurnMapToProvince(message);
    return true;
}

bool CMessageHandler::ResendColonist(const CMessage& message) {
    // Everything is looked up when the player answers, not when the message was posted, so a
    // province that can no longer take a colonist only turns the map. Without a game state the
    // province is null, the condition fails, and TurnMapToProvince does nothing either.
    CCurrentGameState* state = PeekCurrentGameState();
    CProvince* province = state ? state->GetProvince(message.GetProvinceId()) : nullptr;
    const CCountryTag player = state ? state->GetPlayerTag() : CCountryTag();
    if (message.GetAnswer() && province && province->GetId() > 0 && player.IsValid() &&
        player.GetCountry()->CanSendColonist(*province)) {
        m_colonistOrders.push_back({player, province->GetId()});
    } else {
        TurnMapToProvince(message);
    }
    return true;
}

// Right and bottom overflow is pushed back first, then negative coordinates are raised to 0.
// Pointer (1900, 100), window 400 x 300 and screen 1920 x 1080: y becomes -50, x + 400 passes 1920
// and x becomes 1520, and the clamp gives (1520, 0).
SPoint PlaceMessageSettingWindow(SPoint pointer, SPoint windowSize, SPoint screenSize) {
    constexpr int64_t Raise = 150;
    // In 64 bits: a pointer or size at the ends of the range must not wrap.
    int64_t x = pointer.x;
    int64_t y = int64_t{pointer.y} - Raise;
    if (y + windowSize.y > screenSize.y) y = int64_t{screenSize.y} - windowSize.y;
    if (x + windowSize.x > screenSize.x) x = int64_t{screenSize.x} - windowSize.x;
    // The clamp comes last, so for a window larger than the screen the top left corner wins: a
    // width of 2000 on 1920 gives x = -80, then 0, and the right side hangs over.
    return SPoint{static_cast<int32_t>(std::clamp<int64_t>(x, 0, INT32_MAX)),
                  static_cast<int32_t>(std::clamp<int64_t>(y, 0, INT32_MAX))};
}
