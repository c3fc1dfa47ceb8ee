// Chat lines, the chat buffer and the two chat commands.
#include "net/chat.h"
#include "persist/keywordids.h"

#include <utility>

#include "gui/textbuffer.h"
#include "net/commandregistry.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// The chat buffer's text limit.
constexpr int32_t CHAT_TEXT_LIMIT = 250;
}  // namespace

// Chat lines.

void CChatLine::WriteContents(CWriter& writer) const { writer.WriteString(KEYWORD_MESSAGE, m_message); }

// A key this class does not know goes to its base, and the derived lines do the same, so a key is
// tried from the most derived class down to CPersistent.
void CChatLine::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_MESSAGE) reader.ReadString(m_message);
    else CPersistent::HandleToken(reader, kind);
}

CUserChatLine::CUserChatLine(const std::string& user, const std::string& message) : m_user(user) {
    SetMessage(message);
}

void CUserChatLine::WriteContents(CWriter& writer) const {
    CChatLine::WriteContents(writer);
    // With no user the key is left out, and a new line that reads the block keeps its empty user
    // and shows the message alone.
    if (!m_user.empty()) writer.WriteString(KEYWORD_USER, m_user);
}

void CUserChatLine::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_USER) reader.ReadString(m_user);
    else CChatLine::HandleToken(reader, kind);
}

std::string CUserChatLine::GetDisplayText() const {
    if (m_user.empty()) return GetMessage();
    // The hex escapes end where they should because Y and W are not hex digits; a colour letter
    // from A to F in that place would be read as part of the escape.
    return "\xA7Y" + m_user + "\xA7W: " + GetMessage();
}

CPersonalChatLine::CPersonalChatLine(const std::string& user, const std::string& message, bool toAll,
                                     std::vector<std::string> recipients)
    : m_toAll(toAll), m_user(user), m_recipients(std::move(recipients)) {
    SetMessage(message);
}

void CPersonalChatLine::WriteContents(CWriter& writer) const {
    CChatLine::WriteContents(writer);
    writer.WriteBool(KEYWORD_ALLUSERLIST, m_toAll);
    if (!m_user.empty()) writer.WriteString(KEYWORD_USER, m_user);
    // Each recipient gets a key of its own, in order, and HandleToken appends one name per key, so
    // the order and any duplicates survive the trip.
    for (const std::string& recipient : m_recipients) writer.WriteString(KEYWORD_USERSLIST, recipient);
}

void CPersonalChatLine::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_ALLUSERLIST: reader.ReadBool(m_toAll); break;
    case KEYWORD_USER: reader.ReadString(m_user); break;
    case KEYWORD_USERSLIST: {
        std::string recipient;
        // A name that cannot be read is left out instead of being added as an empty recipient.
        if (reader.ReadString(recipient)) m_recipients.push_back(recipient);
        break;
    }
    default: CChatLine::HandleToken(reader, kind); break;
    }
}

std::string CPersonalChatLine::GetDisplayText() const {
    if (m_user.empty()) return GetMessage();
    // For the user Ann and the message hi this gives "Ann*> hi" to all and "Ann> hi" to some.
    return m_user + (m_toAll ? "*> " : "> ") + GetMessage();
}

CCountryChatLine::CCountryChatLine(const std::string& user, const std::string& message, bool toAll,
                                   std::vector<std::string> recipients, int32_t sender, const std::string& countryName)
    : CPersonalChatLine(user, message, toAll, std::move(recipients)), m_sender(sender), m_countryName(countryName) {}

void CCountryChatLine::WriteContents(CWriter& writer) const {
    CPersonalChatLine::WriteContents(writer);
    // Both keys are written even when they hold the defaults, sender -1 and an empty name, unlike
    // the user of the personal line.
    writer.WriteInt(KEYWORD_IDENTITY, m_sender);
    writer.WriteString(KEYWORD_NAME, m_countryName);
}

void CCountryChatLine::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_IDENTITY) reader.ReadInt(m_sender);
    else if (kind == KEYWORD_NAME) reader.ReadString(m_countryName);
    else CPersonalChatLine::HandleToken(reader, kind);
}

std::string CCountryChatLine::GetDisplayText() const {
    // With the user Ann, the country Gaul and the message hi, the text below is "Ann(Gaul): hi" to
    // all and "Ann(Gaul)*: hi" otherwise; without the country it falls back to "Ann*> hi" and
    // "Ann> hi".
    if (m_countryName.empty()) return CPersonalChatLine::GetDisplayText();
    // The asterisk marks the line that does not go to all, unlike the personal line.
    return GetUser() + "(" + m_countryName + (IsToAll() ? "): " : ")*: ") + GetMessage();
}

// This is the reverse of GetType: CChatMessageCommand writes a line under its type, and the key
// alone tells the reader which class to make. Each case must therefore agree with its class's
// GetType, and a new kind of line needs a case here.
std::unique_ptr<CChatLine> CreateChatLine(int32_t keyId) {
    switch (keyId) {
    case KEYWORD_STANDARDCHATMESSAGE: return std::make_unique<CUserChatLine>();
    case KEYWORD_SYSTEMMESSAGE: return std::make_unique<CSystemChatLine>();
    case KEYWORD_PERSONALMESSAGE: return std::make_unique<CPersonalChatLine>();
    case KEYWORD_COUNTRYCHAT: return std::make_unique<CCountryChatLine>();
    default: return nullptr;
    }
}

// The chat buffer.

CChatBuffer::CChatBuffer(std::unique_ptr<CTextBuffer> textBuffer, const std::string& name, const SObjectId& objectId)
    : CReferenceObject(objectId), m_textBuffer(std::move(textBuffer)) {
    SetName(name);
    // The text buffer is optional. Without one, AppendLine and AddTextObserver do nothing, while
    // AddChatLine works as usual.
    if (m_textBuffer) m_textBuffer->SetMaximumLength(CHAT_TEXT_LIMIT);
}

// Defined here because the header only declares CTextBuffer, and deleting it through the
// unique_ptr needs the complete type.
CChatBuffer::~CChatBuffer() = default;

void CChatBuffer::AddChatLine(const CChatLine& line) {
    // The list owns the clone, and observers are given that clone and not the caller's line, which
    // may go away with the command that carried it.
    const CChatLine& copy = *m_chatLines.AddTail(line.Clone())->value;
    NotifyObservers([&copy](CChatMessageObserver* observer) { observer->OnChatMessage(copy); });
}

void CChatBuffer::AppendLine(const std::string& text) {
    if (!m_textBuffer) return;
    // The line feed goes before every line but the first, so the text never ends in an empty line:
    // appending a and then b inserts a, a line feed and b.
    if (!m_firstLine) m_textBuffer->InsertText("\n");
    m_firstLine = false;
    m_textBuffer->InsertText(text);
}

void CChatBuffer::AddTextObserver(CTextBufferObserver* observer) {
    if (m_textBuffer) m_textBuffer->AddObserver(observer);
}

CChatBuffer* CChatBuffer::Find(const SObjectId& objectId) {
    // An id with no object and an id of another kind of object both end as null, since
    // dynamic_cast passes a null pointer through.
    return dynamic_cast<CChatBuffer*>(CReferenceObject::FindById(objectId));
}

// The plain line command.

CChatBuffer::CWriteToChatBuffer::CWriteToChatBuffer() : CCommand(TYPE_WRITE_TO_CHAT_BUFFER, 0, false, 0, 0) {}

CChatBuffer::CWriteToChatBuffer::CWriteToChatBuffer(const CChatBuffer& buffer, const std::string& text,
                                                    const std::string& user)
    : CCommand(TYPE_WRITE_TO_CHAT_BUFFER, 0, false, 0, 0), m_buffer(buffer.GetName()), m_text(text), m_user(user) {
    // WriteContents sends only this id, not the name, so the id is what finds the buffer on the
    // receiving machine.
    m_buffer.SetObjectId(buffer.GetObjectId());
}

void CChatBuffer::CWriteToChatBuffer::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteObjectIdField(KEYWORD_CHATBUFFER, m_buffer.GetObjectId());
    writer.WriteString(KEYWORD_CHATTEXT, m_text);
    writer.WriteString(KEYWORD_USER, m_user);
}

void CChatBuffer::CWriteToChatBuffer::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_CHATBUFFER: m_buffer.Read(reader); break;
    case KEYWORD_CHATTEXT: reader.ReadString(m_text); break;
    case KEYWORD_USER: reader.ReadString(m_user); break;
    default: CCommand::HandleToken(reader, kind); break;
    }
}

void CChatBuffer::CWriteToChatBuffer::Execute() {
    CChatBuffer* buffer = Find(m_buffer.GetObjectId());
    // The buffer is looked up when the command runs, so one that has gone by then is skipped. The
    // line goes to the text buffer only: it does not enter the list of chat lines and no
    // OnChatMessage follows.
    if (buffer) buffer->AppendLine(m_user + "> " + m_text);
}

std::unique_ptr<CCommand> CChatBuffer::CWriteToChatBuffer::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChatBuffer::CWriteToChatBuffer::IsValid() const { return Find(m_buffer.GetObjectId()) != nullptr; }

// The structured line command.

CChatMessageCommand::CChatMessageCommand() : CCommand(TYPE_CHAT_MESSAGE, 0, false, 0, 0) {}

CChatMessageCommand::CChatMessageCommand(std::unique_ptr<CChatLine> line, const CChatBuffer& buffer,
                                         const std::string& name)
    : CCommand(TYPE_CHAT_MESSAGE, 0, false, 0, 0), m_buffer(name), m_line(std::move(line)) {
    m_buffer.SetObjectId(buffer.GetObjectId());
}

// The command owns its line through a unique_ptr, which cannot be copied, so a copy needs a clone;
// a command without a line gives a copy without one.
CChatMessageCommand::CChatMessageCommand(const CChatMessageCommand& other)
    : CCommand(other), m_buffer(other.m_buffer), m_line(other.m_line ? other.m_line->Clone() : nullptr) {}

void CChatMessageCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteObjectIdField(KEYWORD_CHATBUFFER, m_buffer.GetObjectId());
    if (m_line) writer.WriteObject(m_line->GetType(), *m_line);
}

void CChatMessageCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_CHATBUFFER) {
        m_buffer.Read(reader);
        return;
    }
    // The old line is replaced before it is known whether the key names a line at all, so a base
    // key that followed the line would clear it. WriteContents avoids this by writing the line
    // last.
    m_line = CreateChatLine(kind);
    if (!m_line) {
        CCommand::HandleToken(reader, kind);
        return;
    }
    // A line must come as a block in braces. Anything else is reported and the new line dropped,
    // so that Execute adds nothing rather than an empty line.
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        m_line->Read(reader);
        return;
    }
    reader.ReportMalformed();
    m_line.reset();
}

void CChatMessageCommand::Execute() {
    CChatBuffer* buffer = CChatBuffer::Find(m_buffer.GetObjectId());
    // The line is checked here because IsValid looks only at the buffer: a command made empty, or
    // one whose line was malformed, has none.
    if (buffer && m_line) buffer->AddChatLine(*m_line);
}

std::unique_ptr<CCommand> CChatMessageCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChatMessageCommand::IsValid() const { return CChatBuffer::Find(m_buffer.GetObjectId()) != nullptr; }

void RegisterChatCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CChatMessageCommand>());
    RegisterCommandPrototype(std::make_unique<CChatBuffer::CWriteToChatBuffer>());
}
