// The reader of the semicolon-separated text tables that come with the map (the province colour table
// and the special adjacencies): one record per line, fields separated by ";". A carriage return before
// the line feed is not part of a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFile;

class CFieldReader {
public:
    // Takes ownership of the file, which its owner has opened for reading.
    explicit CFieldReader(CFile* file);
    ~CFieldReader();
    CFieldReader(const CFieldReader&) = delete;
    CFieldReader& operator=(const CFieldReader&) = delete;

    // Reads characters until n line feeds have been read; false when the file ends first.
    bool SkipLines(int32_t n);
    // Appends the characters of the next field to out (the separator is not kept); true when the field
    // ended at ";" or a line feed, false at the end of the file (what was read is kept).
    bool ReadField(std::string& out);
    // The next field as a decimal integer (0 when it does not start with a number); false at the end of
    // the file (the value of a last field without line end is still stored).
    bool ReadIntField(int32_t& out);
    // One record: the first count fields of the next line (missing ones empty); the rest of the line is
    // skipped. A record never reaches into the next line. False when the file has no further line.
    bool ReadRecord(std::vector<std::string>& fields, size_t count);

private:
    // The next byte, or -1 at the end of the file.
    int NextChar();

    CFile* m_file;
};
