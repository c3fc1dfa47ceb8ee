// The token reader through which every persistent object reads itself: it splits a lexer's tokens
// into items of the form key = value, converts values into typed fields, skips what an object does not
// understand, and collects the errors of the whole read with their line numbers.
//
// A reader never stops on bad input. It records "Unexpected" (a key nobody handles) or "Malformed" (a
// value of the wrong form), skips what it cannot use and goes on; a skipped block value ends at its
// own closing brace, however its content looks. Numbers are read in the C locale. It keeps the first
// MAXIMUM_KEPT_ERRORS errors with their texts and only counts the rest, so that a broken or hostile
// file costs neither memory nor log lines without end: the read logs one summary line for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persist/lexer.h"
#include "persist/records.h"
#include "persist/token.h"

class CFactory;
class CMemoryBuffer;
class CPersistent;

// One recorded error: "Unexpected" or "Malformed", the line and the offending token's text.
struct SReadError {
    std::string message;
    int32_t line = 0;
    std::string token;

    // "<message> token: <token>, near line: <line>"
    std::string GetText() const;
};

class CReader {
public:
    // (name, value) pairs that a network reader keeps for its lifetime.
    using TNameTable = std::vector<std::pair<std::string, int32_t>>;

    // Takes ownership of the lexer. Data files are read under the session name "UNNAMED_SESSION".
    CReader(CLexer* lexer, std::string sessionName);
    CReader(CLexer* lexer, TNameTable names, std::string sessionName);
    ~CReader();
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    std::string GetFileName() const;
    const std::string& GetSessionName() const { return m_sessionName; }
    const TNameTable& GetNameTable() const { return m_names; }
    int32_t GetLine() const;
    CLexer& GetLexer() { return *m_lexer; }

    static constexpr size_t MAXIMUM_KEPT_ERRORS = 100;

    // True while no error has been recorded.
    bool IsOk() const { return m_errorCount == 0; }
    // Every error recorded, kept or only counted.
    size_t GetErrorCount() const { return m_errorCount; }
    // The errors kept with their texts: the first MAXIMUM_KEPT_ERRORS.
    const std::vector<SReadError>& GetErrors() const { return m_errors; }
    // The texts of the kept errors, each followed by a line feed, then "... N more errors" and a line
    // feed when more were recorded.
    std::string GetErrorText() const;
    // The texts of the kept errors recorded since the last call (each followed by a line feed); they
    // count as logged from now on.
    std::string TakeUnloggedErrorText();
    // "... N more errors suppressed" for the errors recorded beyond the kept ones since the last call;
    // empty when there are none.
    std::string TakeSuppressedErrorSummary();

    // The current item.
    const CToken& GetKey() const { return m_key; }
    const CToken& GetEquals() const { return m_equals; }
    const CToken& GetValue() const { return m_value; }

    // Reads the next item: the key, and when "=" follows, the "=" and the value ("{" for a block,
    // which the key's owner reads or skips). A key without "=" (a bare value of a list) is an item
    // without value: equals and value are cleared and the following token is left for the next item.
    // Two typos are dealt with here, each with one error, so that they spoil nothing beyond their own
    // item: a block without a key is "Unexpected" and skipped by its braces; a "}" (or the end of
    // input) right after "=" is "Malformed", is not consumed and the item is not handed out.
    // False when the input, or the block, has no further item.
    bool NextToken();
    // Peeks: true when the next token is "}" or the end of input. Consumes nothing.
    bool IsBlockEnd() {
        const CToken& next = m_lexer->Peek();
        return next.IsKind(TOKEN_CLOSE_BRACE) || next.IsKind(TOKEN_END);
    }
    // Peeks: true when the input has no further token.
    bool IsEndOfFile() { return m_lexer->Peek().IsKind(TOKEN_END); }
    // Consumes one token (the closing "}" of a block).
    void Advance();
    // When the current value is "{", consumes its block up to its own closing "}" (counting braces),
    // and clears the value.
    void SkipValue();
    // Consumes tokens up to the "}" that closes the block whose "{" the lexer read last.
    void SkipBlock();
    // Records "Unexpected" with the key's text, then skips the value.
    void ReportUnexpected();
    // True while the reader has handed out no item: what it reads next is the top level of a whole
    // file, which no brace closes.
    bool IsAtStartOfFile() const { return m_key.IsKind(TOKEN_NONE); }
    // The end of a loop over the items of a block: true when the next token is "}" or the end of
    // input. At the top level of a whole file (topLevel) only the end of input ends the items: a "}"
    // there closes nothing and is consumed, recorded as "Unexpected" unless it is the last token of
    // the file (a root write ends with one).
    bool IsItemsEnd(bool topLevel) { return topLevel ? IsTopLevelItemsEnd() : IsBlockEnd(); }
    // Records "Malformed" with the text of the lexer's current token; skips nothing.
    void ReportMalformed();

    // Typed reads of the current value. Each returns true on success; on failure it records
    // "Malformed" and leaves the target unchanged (ReadUnsignedShort sets it to 0). A block where a
    // simple value belongs is "Malformed" and skipped whole.
    bool ReadInt(int32_t& target);
    bool ReadUnsigned(uint32_t& target);
    bool ReadUnsignedShort(uint16_t& target);
    bool ReadFloat(float& target);
    bool ReadDigit(char& target);
    bool ReadBool(bool& target);
    // A fixed-point value as its raw thousandths: the number itself from a binary stream, the decimal
    // text (1.5 gives 1500) from a text stream.
    bool ReadFixedPoint(int32_t& raw);
    // The value's text. A text with a line feed, unless allowed, records "Malformed" and gives
    // "Unreadable String" (the result is then false).
    bool ReadString(std::string& target, bool allowMultiLine = false);
    // An id block { id = <unsigned> idtype = <unsigned> } in either order; a machineid item is read
    // and dropped. Missing fields are 0. Consumes the block's closing brace.
    bool ReadObjectId(SObjectId& target);
    // A block { x = <int> y = <int> } (keys in this order); consumes its closing brace.
    bool ReadPoint(int32_t& x, int32_t& y);
    bool ReadPointF(float& x, float& y);
    // A block of three (four) bare numbers; consumes its closing brace.
    bool ReadVector3(float& x, float& y, float& z);
    bool ReadVector4(float& x, float& y, float& z, float& w);
    // A block of string pieces that together hold base64 text; appends the decoded bytes. A text
    // that is no well-formed base64 records "Malformed" and appends nothing.
    bool ReadBlob(CMemoryBuffer& buffer);
    // Reads the next item and lets the factory create an object for its key, which then reads its
    // block. A key the factory does not create records "Unexpected" and its value is skipped; a
    // created object whose value is no block records "Malformed" and is dropped. The target holds the
    // object, or none.
    bool ReadObject(std::unique_ptr<CPersistent>& target, CFactory& factory);
    // Reads the current value into the object as its block; a value that is no block is recorded as
    // "Malformed" and the object left unread (so a plain value can never take the rest of a file).
    bool ReadBlock(CPersistent& object);

private:
    // IsItemsEnd at the top level of a whole file.
    bool IsTopLevelItemsEnd();
    void RecordError(const char* message, const std::string& token);
    void RecordError(SReadError error);
    // Records "Malformed" unless ok; returns ok.
    bool Checked(bool ok);
    // False, after recording "Malformed" and skipping the block, when the value is a block.
    bool IsSimpleValue();
    // Records "Malformed" when the lexer's current token is not of that kind (TOKEN_REAL also takes a
    // number).
    bool Expect(int32_t kind);
    // Inside a block of numbers (a point, a vector): when the lexer's current token opens a nested
    // block, records "Malformed" and skips it and the rest of the enclosing block; true then.
    bool SkipsNestedBlock();
    // The shared body of ReadPoint and ReadPointF: the number tokens of x and y (kind 12, or for
    // floats also 13).
    bool ReadPointTexts(CToken& x, CToken& y, int32_t numberKind);
    bool ReadFloats(float* values, int count);
    // Handles one item of an id block.
    void ReadObjectIdItem(SObjectId& target);

    std::unique_ptr<CLexer> m_lexer;
    std::vector<SReadError> m_errors;
    size_t m_errorCount = 0;
    size_t m_loggedErrors = 0;
    size_t m_summarisedErrors = MAXIMUM_KEPT_ERRORS;  // the errors counted in a summary so far
    CToken m_key;
    CToken m_equals;
    CToken m_value;
    std::string m_sessionName;
    TNameTable m_names;
};
