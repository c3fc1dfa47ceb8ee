// The process-wide database of localised texts. It is built once at start-up from the localisation
// tables (every ".csv" of the localisation folder, appended into one buffer): rows of cells separated
// by ";", cell 0 the key, cell n the text of language n; only the chosen language's column is kept.
// Texts stay Windows-1252 bytes. A lookup never fails: a key that no table defines is added with its
// own name as its text and reported once in the "Text warnings" log, naming the data file being read
// at the time and the source location that asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/localisedtext.h"
#include "text/namehash.h"
#include "text/texttemplate.h"

class CMemoryBuffer;
class CTextDatabase;

// The name of a language (column) in the text log: 0 "CODE", 1 "ENGLISH", ... 13 "FINNISH"; empty for
// any other number.
std::string GetLanguageName(int32_t language);

// The requester of a lookup: the source file and line, as log lines carry them.
struct SSourceLocation {
    const char* file;
    int line;
};
#define OSTREL_TEXT_SOURCE (SSourceLocation{__FILE__, __LINE__})

// The localisation text split into two columns: the keys and the texts of one language.
class CTextTable {
public:
    // One row per line: its key and its cell of the language (empty when the row has no such cell).
    void Parse(std::string_view text, int32_t language);

    int GetRowCount() const { return static_cast<int>(m_columns[0].size()); }
    // 2 when there are keys, else 0.
    int GetColumnCount() const { return m_columns[0].empty() ? 0 : 2; }
    // The cell, or the empty text for a column other than 0 and 1 or a row beyond the column.
    const std::string& GetCell(int column, int row) const;
    // The row's cells for each column up to GetColumnCount.
    std::vector<std::string> GetRow(int row) const;

private:
    std::vector<std::string> m_columns[2];
    std::string m_empty;
};

// The definition of one key: its variants in the order they were added.
class CTextEntry {
public:
    explicit CTextEntry(CTextDatabase* database) : m_database(database) {}

    // Splits one table text into variants at "~" and reads the grammar tags after the byte 0xA3
    // ("£"); an empty text adds nothing.
    void AddVariants(std::string_view text, int32_t language);
    // Appends one variant with the given grammar.
    void AddVariant(const SGrammar& grammar, std::string_view text);

    // The highest language of the variants; 0 when none (the key is not defined by a table yet).
    int32_t GetLanguage() const;
    const std::vector<STextVariant>& GetVariants() const { return m_variants; }
    // The variant that fits the grammar best; null when there is none.
    const STextVariant* SelectVariant(const SGrammar& grammar) const;
    // The selected variant's text with the parameters filled in; empty without variants.
    std::string Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const;

private:
    CTextDatabase* m_database;
    std::vector<STextVariant> m_variants;
};

class CTextDatabase {
public:
    CTextDatabase() : m_defaultEntry(this) {}
    CTextDatabase(const CTextDatabase&) = delete;
    CTextDatabase& operator=(const CTextDatabase&) = delete;

    // Fills the database from a table (the build of InitTextDatabase), logging duplicate and empty
    // definitions on "Text warnings".
    void Build(const CTextTable& table, int32_t language);

    // True when the key is not empty and defined (or added by an earlier lookup).
    bool HasKey(std::string_view key) const;
    // The entry of the key, created without variants when absent; the empty key gives the default
    // entry.
    CTextEntry& GetEntry(std::string_view key);
    // A new instance of the key's entry, without parameters.
    CLocalizedText CreateInstance(std::string_view key);
    // The lookup that all program code uses. A missing key is added with its own name as its text and
    // warned about when the current data file is a ".gui", ".txt" or source file.
    CLocalizedText GetText(const SSourceLocation& requester, std::string_view key);

    int GetKeyCount() const { return m_keys.GetCount(); }
    const std::vector<std::vector<std::string>>& GetCommentRows() const { return m_commentRows; }

private:
    CTextEntry m_defaultEntry;
    std::vector<std::vector<std::string>> m_commentRows;
    CNameTable<CTextEntry> m_keys;
};

// The installed database; an empty one is created and installed when there is none.
CTextDatabase& GetTextDatabase();
// Installs the database (ownership passes; null is allowed) and deletes the previous one.
void SetTextDatabase(CTextDatabase* database);
// Builds the database from the concatenated localisation tables for the language and installs it.
void InitTextDatabase(const CMemoryBuffer& buffer, int32_t language);
