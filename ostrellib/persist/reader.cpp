// The token reader: items, typed values, skipping and the error list of one read.
#include "persist/reader.h"

#include <cstring>
#include <exception>

#include "base/exception.h"
#include "file/memorybuffer.h"
#include "persist/factory.h"
#include "persist/keywordids.h"
#include "persist/lexer.h"
#include "persist/persistent.h"

namespace {
// Splits a lexer's tokens into items of key, equals and value, and converts the values to typed
// targets. NextToken fills the current item; the simple Read methods then work on the stored
// value, while the point and float readers go on from the lexer's current token, which must be the
// opening brace. A value that is a block has only its brace read, so the handler must read or skip
// the rest before the next item. Bad input is recorded and reading goes on; callers compare the
// error count before and after to learn whether a part was read without errors.
bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Base64 as the writer produces it: groups of four alphabet characters, the last group ending in at
// most two '='.
bool IsWellFormedBase64(const std::string& text) {
    size_t size = text.size();
    if (size % 4 != 0) return false;
    size_t padding = 0;
    // The size is at least 4 here, so size - 2 is in range. "ab==" has padding 2 and gets a and b
    // checked; in "a===" the first '=' falls into the checked part and is refused.
    if (size > 0 && text[size - 1] == '=') padding = (text[size - 2] == '=') ? 2 : 1;
    for (size_t i = 0; i < size - padding; ++i) {
        if (!IsBase64Character(text[i])) return false;
    }
    return true;
}
}  // namespace

std::string SReadError::GetText() const {
    return message + " token: " + token + ", near line: " + std::to_string(line);
}

CReader::CReader(CLexer* lexer, std::string sessionName) : m_lexer(lexer), m_sessionName(std::move(sessionName)) {}

CReader::CReader(CLexer* lexer, TNameTable names, std::string sessionName)
    : m_lexer(lexer), m_sessionName(std::move(sessionName)), m_names(std::move(names)) {}

CReader::~CReader() = default;

std::string CReader::GetFileName() const {
    return m_lexer->GetFileName();
}

int32_t CReader::GetLine() const {
    return m_lexer->GetLine();
}

std::string CReader::GetErrorText() const {
    std::string text;
    for (const SReadError& error : m_errors) text += error.GetText() + "\n";
    // The total also counts errors that were not kept: with 50 kept and 53 counted, the line says
    // 3 more.
    if (m_errorCount > m_errors.size())
        text += "... " + std::to_string(m_errorCount - m_errors.size()) + " more errors\n";
    return text;
}

// Moves m_loggedErrors past what it returns, so an error logged by a nested block is not logged
// again by the block around it.
std::string CReader::TakeUnloggedErrorText() {
    std::string text;
    for (; m_loggedErrors < m_errors.size(); ++m_loggedErrors) text += m_errors[m_loggedErrors].GetText() + "\n";
    return text;
}

std::string CReader::TakeSuppressedErrorSummary() {
    if (m_errorCount <= m_summarisedErrors) return std::string();
    const size_t count = m_errorCount - m_summarisedErrors;
    m_summarisedErrors = m_errorCount;
    return "... " + std::to_string(count) + " more errors suppressed";
}

void CReader::RecordError(const char* message, const std::string& token) {
    RecordError(SReadError{message, GetLine(), token});
}

// The list stops growing at its limit but the count does not. Tests for new errors must therefore
// use the count, as the list's size would hide errors beyond the limit.
void CReader::RecordError(SReadError error) {
    ++m_errorCount;
    if (m_errors.size() < MAXIMUM_KEPT_ERRORS) m_errors.push_back(std::move(error));
}

bool CReader::NextToken() {
    while (true) {
        // At the end of the input the peek sets the lexer's token to the end kind, where a plain
        // NextToken would leave the old token standing. Peeking also overwrites the lexer's one
        // token, so the key is copied out below before the next peek.
        m_lexer->Peek();
        if (!m_lexer->ReadNext()) return false;
        // The tokens are set by their texts: a copy of the whole token costs more than the lexing.
        m_key.SetFrom(m_lexer->GetToken());
        if (!m_key.IsKind(TOKEN_OPEN_BRACE)) break;
        // A block without a key: nobody can handle it, so it is skipped whole, by its braces.
        m_equals.Clear();
        m_value.Clear();
        RecordError("Unexpected", m_key.GetText());
        SkipBlock();
        // With nothing left in the enclosing block, its closing brace must stay unread for the
        // caller and not be taken as the next key.
        if (IsBlockEnd()) return false;
    }
    // The equals and the value are cleared unless the item sets them.
    // A bare value: the token that follows belongs to the next item (or ends the block).
    if (!m_lexer->Peek().IsKind(TOKEN_EQUALS)) {
        m_equals.Clear();
        m_value.Clear();
        return true;
    }
    m_lexer->ReadNext();
    m_equals.SetFrom(m_lexer->GetToken());
    if (IsBlockEnd()) {
        // "key = }": the brace is no value; it stays to close its block, and the item goes unhandled.
        m_value.Clear();
        RecordError("Malformed", m_key.GetText());
        return false;
    }
    m_lexer->ReadNext();
    // For a block this is just the opening brace, which is also the lexer's current token; the
    // contents are still unread.
    m_value.SetFrom(m_lexer->GetToken());
    return true;
}

void CReader::Advance() {
    m_lexer->ReadNext();
}

void CReader::SkipValue() {
    if (!m_value.IsKind(TOKEN_OPEN_BRACE)) return;
    // Forgetting the brace makes a second call harmless; otherwise it would skip input that
    // belongs to later items.
    m_value = CToken();
    SkipBlock();
}

void CReader::SkipBlock() {
    // The opening brace is already read, hence the start at 1. For "{ a { b } c }" the depth runs
    // 1, 2, 1, 0, and the last closing brace stays as the lexer's current token. The end of the
    // input also stops the loop.
    int depth = 1;
    while (depth > 0 && m_lexer->ReadNext()) {
        const CToken& token = m_lexer->GetToken();
        if (token.IsKind(TOKEN_OPEN_BRACE)) ++depth;
        else if (token.IsKind(TOKEN_CLOSE_BRACE)) --depth;
    }
}

void CReader::ReportUnexpected() {
    RecordError("Unexpected", m_key.GetText());
    SkipValue();
}

bool CReader::IsTopLevelItemsEnd() {
    while (IsBlockEnd() && !IsEndOfFile()) {
        m_lexer->NextToken();
        // Built while the brace is still the lexer's current token, and recorded only when more
        // input follows.
        SReadError stray{"Unexpected", GetLine(), m_lexer->GetToken().GetText()};
        // The last "}" of a file is the one a root write ends with; any other closes nothing.
        if (IsEndOfFile()) break;
        RecordError(std::move(stray));
    }
    return IsBlockEnd();
}

// Names the lexer's current token, not the key, and consumes nothing; a caller facing a block must
// skip it itself.
void CReader::ReportMalformed() {
    RecordError("Malformed", m_lexer->GetToken().GetText());
}

bool CReader::Checked(bool ok) {
    if (!ok) ReportMalformed();
    return ok;
}

// A block where a plain value belongs is reported first and skipped second, since skipping
// replaces the lexer's current token. Most callers then leave their target as it was.
bool CReader::IsSimpleValue() {
    if (!m_value.IsKind(TOKEN_OPEN_BRACE)) return true;
    ReportMalformed();
    SkipValue();
    return false;
}

bool CReader::ReadInt(int32_t& target) {
    return IsSimpleValue() && Checked(m_value.ScanInt(target));
}

bool CReader::ReadUnsigned(uint32_t& target) {
    return IsSimpleValue() && Checked(m_value.ScanUnsigned(target));
}

bool CReader::ReadUnsignedShort(uint16_t& target) {
    if (IsSimpleValue()) return Checked(m_value.ScanUnsignedShort(target));
    // Unlike the other number readers, this one sets its target even when the value is a block.
    target = 0;
    return false;
}

bool CReader::ReadFloat(float& target) {
    return IsSimpleValue() && Checked(m_value.ScanFloat(target));
}

bool CReader::ReadDigit(char& target) {
    return IsSimpleValue() && Checked(m_value.ScanDigit(target));
}

bool CReader::ReadBool(bool& target) {
    return IsSimpleValue() && Checked(m_value.ToBool(target));
}

bool CReader::ReadFixedPoint(int32_t& raw) {
    // A binary stream carries the raw integer itself; text has to be parsed into it.
    return IsSimpleValue() && Checked(m_lexer->IsBinary() ? m_value.ScanInt(raw) : m_value.ParseFixed(raw));
}

bool CReader::ReadString(std::string& target, bool allowMultiLine) {
    if (!IsSimpleValue()) return false;
    // The text up to its first zero byte, copied straight into the target (whose storage is reused):
    // the strings of a saved game are read by the hundred thousand.
    const char* const text = m_value.GetText();
    const size_t length = std::strlen(text);
    if (allowMultiLine || std::memchr(text, '\n', length) == nullptr) {
        target.assign(text, length);
        return true;
    }
    ReportMalformed();
    // A refused text still overwrites the target, whereas a block value leaves it alone.
    target = "Unreadable String";
    return false;
}

void CReader::ReadObjectIdItem(SObjectId& target) {
    uint16_t shortValue = 0;
    switch (m_key.GetKind()) {
        case KEYWORD_ID:
            ReadUnsigned(target.id);
            break;
        case KEYWORD_IDTYPE:
            ReadUnsignedShort(shortValue);
            target.type = shortValue;
            break;
        case KEYWORD_MACHINEID:
            // Read so that the item is checked and accepted, but the number is dropped.
            ReadUnsignedShort(shortValue);
            break;
        default:
            RecordError("Malformed", m_key.GetText());
            SkipValue();
            break;
    }
}

bool CReader::ReadObjectId(SObjectId& target) {
    if (!m_value.IsKind(TOKEN_OPEN_BRACE)) {
        ReportMalformed();
        return false;
    }
    size_t errorsBefore = m_errorCount;
    SObjectId result;
    while (!IsBlockEnd() && NextToken()) ReadObjectIdItem(result);
    Advance();
    // Stored even after errors, with whatever items were good. Missing items take the defaults of
    // a new SObjectId, not the target's old values.
    target = result;
    return m_errorCount == errorsBefore;
}

bool CReader::Expect(int32_t kind) {
    const CToken& token = m_lexer->GetToken();
    // Floats arrive as numbers from a text stream and as reals from a binary one.
    bool matches = token.IsKind(kind) || (kind == TOKEN_REAL && token.IsKind(TOKEN_NUMBER));
    if (!matches) ReportMalformed();
    return matches;
}

bool CReader::SkipsNestedBlock() {
    if (!m_lexer->GetToken().IsKind(TOKEN_OPEN_BRACE)) return false;
    ReportMalformed();
    // In "{ x = { 1 } y = 2 }" the first call ends at the brace after 1 and the second at the last
    // one, so the caller can return at once with its block consumed.
    SkipBlock();  // the nested block
    SkipBlock();  // the rest of the block being read
    return true;
}

bool CReader::ReadPointTexts(CToken& x, CToken& y, int32_t numberKind) {
    if (!Expect(TOKEN_OPEN_BRACE)) return false;
    size_t errorsBefore = m_errorCount;
    // The expected tokens of "{ x = 1 y = 2 }" after the opening brace, one for each step of the
    // loop. The array below runs parallel to it and names the target at the two number places, so
    // both must change together.
    const int32_t layout[] = {KEYWORD_X, TOKEN_EQUALS, numberKind, KEYWORD_Y,
                              TOKEN_EQUALS, numberKind, TOKEN_CLOSE_BRACE};
    CToken* numbers[] = {nullptr, nullptr, &x, nullptr, nullptr, &y, nullptr};
    for (size_t i = 0; i < std::size(layout); ++i) {
        if (!m_lexer->NextToken()) return false;
        if (SkipsNestedBlock()) return false;
        // A block that ends early is malformed; its brace is consumed and nothing beyond it.
        bool early = layout[i] != TOKEN_CLOSE_BRACE && m_lexer->GetToken().IsKind(TOKEN_CLOSE_BRACE);
        if (early) {
            ReportMalformed();
            return false;
        }
        // A wrong token is recorded and uses up its place; the loop goes on, so a later number can
        // still be taken.
        if (Expect(layout[i]) && numbers[i] != nullptr) *numbers[i] = m_lexer->GetToken();
    }
    return m_errorCount == errorsBefore;
}

bool CReader::ReadPoint(int32_t& x, int32_t& y) {
    CToken textX, textY;
    bool ok = ReadPointTexts(textX, textY, TOKEN_NUMBER);
    // A token still of kind none was not read, and its coordinate keeps its value. "{ x = 5 }"
    // thus stores x, leaves y alone and returns false.
    if (!textX.IsKind(TOKEN_NONE)) textX.ScanInt(x);
    if (!textY.IsKind(TOKEN_NONE)) textY.ScanInt(y);
    return ok;
}

bool CReader::ReadPointF(float& x, float& y) {
    CToken textX, textY;
    bool ok = ReadPointTexts(textX, textY, TOKEN_REAL);
    if (!textX.IsKind(TOKEN_NONE)) textX.ScanFloat(x);
    if (!textY.IsKind(TOKEN_NONE)) textY.ScanFloat(y);
    return ok;
}

bool CReader::ReadFloats(float* values, int count) {
    if (!Expect(TOKEN_OPEN_BRACE)) return false;
    size_t errorsBefore = m_errorCount;
    for (int i = 0; i < count; ++i) {
        if (!m_lexer->NextToken()) return false;
        if (SkipsNestedBlock()) return false;
        // Too few numbers: "{ 1 2 }" read with a count of 3 stores the first two and fails at the
        // brace, which is then consumed.
        if (m_lexer->GetToken().IsKind(TOKEN_CLOSE_BRACE)) {
            ReportMalformed();
            return false;
        }
        if (Expect(TOKEN_REAL)) m_lexer->GetToken().ScanFloat(values[i]);
    }
    if (m_lexer->NextToken()) Expect(TOKEN_CLOSE_BRACE);
    return m_errorCount == errorsBefore;
}

bool CReader::ReadVector3(float& x, float& y, float& z) {
    // Filled from the targets first, so that components which were not read are copied back
    // unchanged.
    float values[3] = {x, y, z};
    bool ok = ReadFloats(values, 3);
    x = values[0], y = values[1], z = values[2];
    return ok;
}

bool CReader::ReadVector4(float& x, float& y, float& z, float& w) {
    float values[4] = {x, y, z, w};
    bool ok = ReadFloats(values, 4);
    x = values[0], y = values[1], z = values[2], w = values[3];
    return ok;
}

bool CReader::ReadBlob(CMemoryBuffer& buffer) {
    if (!m_value.IsKind(TOKEN_OPEN_BRACE)) {
        ReportMalformed();
        return false;
    }
    std::string text;
    bool nested = false;
    while (!IsBlockEnd()) {
        m_lexer->NextToken();
        // SkipValue and ReadString work on the stored value, so each piece is put there in turn.
        m_value = m_lexer->GetToken();
        if (m_value.IsKind(TOKEN_OPEN_BRACE)) {
            nested = true;
            SkipValue();
            continue;
        }
        std::string piece;
        ReadString(piece);
        // The text may be spread over several strings. A piece refused for a line feed arrives as
        // "Unreadable String", whose space fails the Base64 test and so refuses the whole blob.
        text += piece;
    }
    Advance();
    if (!nested && IsWellFormedBase64(text)) {
        try {
            buffer.AppendBase64(text);
            return true;
        } catch (const std::exception&) {
        } catch (const CException&) {
        }
    }
    // Reached for a nested block, for text that is not Base64 and for an exception from the
    // decoding, so a bad blob becomes a recorded error and does not end the read.
    RecordError("Malformed", text.substr(0, CToken::MaxTextLength));
    return false;
}

bool CReader::ReadObject(std::unique_ptr<CPersistent>& target, CFactory& factory) {
    target.reset();
    if (!NextToken()) return false;
    // Taken before the factory runs: a factory that reports the key itself, as the default
    // CreateObject does, must not cause a second error for it.
    size_t errorsBefore = m_errorCount;
    std::unique_ptr<CPersistent> object = factory.CreateObject(*this, m_key.GetKind());
    if (object == nullptr) {
        // An unknown type from a file or a peer: the block goes unread.
        if (m_errorCount == errorsBefore) RecordError("Unexpected", m_key.GetText());
        // Does nothing when the factory has already skipped the block, because SkipValue cleared
        // the stored brace then.
        SkipValue();
        return false;
    }
    // Fails only when the value is no block. Errors inside the block are recorded, but the object
    // is still handed over and the result is true.
    if (!ReadBlock(*object)) return false;
    target = std::move(object);
    return true;
}

bool CReader::ReadBlock(CPersistent& object) {
    if (!m_value.IsKind(TOKEN_OPEN_BRACE)) {
        ReportMalformed();
        return false;
    }
    object.Read(*this);
    return true;
}
