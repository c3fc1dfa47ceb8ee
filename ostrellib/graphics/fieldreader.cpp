// Semicolon-separated fields over a file.
#include "graphics/fieldreader.h"

#include "base/conversions.h"
#include "file/file.h"

namespace {

void DropCarriageReturn(std::string& field) {
    // One carriage return at the very end goes, so "abc\r" becomes "abc"; one inside the field
    // stays.
    if (!field.empty() && field.back() == '\r') field.pop_back();
}

}  // namespace

CFieldReader::CFieldReader(CFile* file) : m_file(file) {}

CFieldReader::~CFieldReader() {
    delete m_file;
}

int CFieldReader::NextChar() {
    // Kept unsigned, so that bytes from 0x80 up stay positive and cannot be taken for the -1 of
    // the file's end.
    const uint8_t character = m_file->GetChar();
    // 0xFF is also the end-of-file answer; a real 0xFF byte (a letter in Windows-1252) leaves the
    // file good.
    if (character == 0xFF && !m_file->IsGood()) return -1;
    return character;
}

bool CFieldReader::SkipLines(int32_t n) {
    // With n at 0 or below nothing is read and the answer is true.
    for (int32_t lines = 0; lines < n;) {
        const int character = NextChar();
        if (character < 0) return false;
        if (character == '\n') ++lines;
    }
    return true;
}

bool CFieldReader::ReadField(std::string& out) {
    for (;;) {
        const int character = NextChar();
        if (character < 0) return false;
        if (character == ';') return true;
        if (character == '\n') {
            DropCarriageReturn(out);
            return true;
        }
        out.push_back(static_cast<char>(character));
    }
}

bool CFieldReader::ReadIntField(int32_t& out) {
    // ReadField appends, so it needs an empty string to start from.
    std::string text;
    const bool ok = ReadField(text);
    out = StringToInt(text);
    return ok;
}

bool CFieldReader::ReadRecord(std::vector<std::string>& fields, size_t count) {
    // Clears what an earlier record left, so a caller can pass the same vector for each line.
    fields.assign(count, std::string());
    size_t index = 0;
    bool any = false;
    for (;;) {
        const int character = NextChar();
        if (character < 0 || character == '\n') {
            if (index < count) DropCarriageReturn(fields[index]);
            // A last line without a line feed still counts if it held a character, and an empty
            // line is a record of empty fields. Only an end of file met at once gives false.
            return any || character == '\n';
        }
        any = true;
        // The index runs on past count: with count 2, the line "a;b;c" stores a and b and drops c.
        if (character == ';') ++index;
        else if (index < count) fields[index].push_back(static_cast<char>(character));
    }
}
