// The localisation table format, the building of the text database, variant selection and lookup.
#include "text/textdatabase.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "log/logstream.h"

namespace {
constexpr size_t MaxTextLength = 2047;        // a translated table text holds at most this many bytes
constexpr char GrammarTagMark = '\xA3';       // "£" in Windows-1252: the grammar tags of a variant follow

CTextDatabase* g_textDatabase = nullptr;

// The positions of the bytes `wanted` that lie outside placeholders and tagged texts: a toggle that
// starts outside flips at every "$" or "@"; backslashes do not protect anything here.
std::vector<size_t> FindOutside(std::string_view text, char wanted) {
    std::vector<size_t> positions;
    bool outside = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' || text[i] == '@') {
            outside = !outside;
        } else if (outside && text[i] == wanted) {
            positions.push_back(i);
        }
    }
    return positions;
}

// "\n" becomes a line feed; any other backslash stays with the byte after it for the template parser.
std::string TranslateEscapes(std::string_view cell) {
    std::string text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += cell[i];
        }
    }
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The cell with the index in one row of ";"-separated cells; empty when the row has fewer cells.
std::string_view GetRowCell(std::string_view row, int32_t index) {
    for (; index > 0; --index) {
        size_t semicolon = row.find(';');
        if (semicolon == std::string_view::npos) return {};
        row.remove_prefix(semicolon + 1);
    }
    return row.substr(0, row.find(';'));
}

std::string_view WithoutFolders(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string GetLanguageName(int32_t language) {
    static const char* const Names[] = {"CODE",    "ENGLISH", "FRENCH",    "GERMAN", "POLISH",
                                        "SPANISH", "ITALIAN", "SWEDISH",   "CZECH",  "HUNGARIAN",
                                        "DUTCH",   "PORTUGESE", "RUSSIAN", "FINNISH"};
    if (language < 0 || language >= static_cast<int32_t>(std::size(Names))) return {};
    return Names[language];
}

// Each line is one row, parsed on its own: a row that lacks a cell gets an empty text for it, so it
// never moves the texts of the rows after it to other keys. A line ends at "\n" (a "\r" before it is
// dropped); the line feed that ends the text starts no further row. The key is the row's text up to
// its first ";"; the text of the language is the cell with that index, which ends at the next ";" or
// at the end of the line. Language 0 matches no cell: cells after the key count from 1.
void CTextTable::Parse(std::string_view text, int32_t language) {
    m_columns[0].clear();
    m_columns[1].clear();
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view row = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        m_columns[0].emplace_back(GetRowCell(row, 0));
        m_columns[1].emplace_back(language > 0 ? GetRowCell(row, language) : std::string_view());
    }
}

const std::string& CTextTable::GetCell(int column, int row) const {
    if (column < 0 || column > 1 || row < 0) return m_empty;
    const std::vector<std::string>& cells = m_columns[column];
    return static_cast<size_t>(row) < cells.size() ? cells[row] : m_empty;
}

std::vector<std::string> CTextTable::GetRow(int row) const {
    std::vector<std::string> cells;
    for (int column = 0; column < GetColumnCount(); ++column) cells.push_back(GetCell(column, row));
    return cells;
}

void CTextEntry::AddVariants(std::string_view text, int32_t language) {
    if (text.empty()) return;
    size_t pieceStart = 0;
    std::vector<size_t> cuts = FindOutside(text, '~');
    cuts.push_back(text.size());
    for (size_t cut : cuts) {
        std::string_view piece = text.substr(pieceStart, cut - pieceStart);
        pieceStart = cut + 1;
        SGrammar grammar;
        std::vector<size_t> marks = FindOutside(piece, GrammarTagMark);
        if (!marks.empty()) {
            std::string_view tags = piece.substr(marks.front() + 1);
            piece = piece.substr(0, marks.front());
            while (true) {
                size_t bar = tags.find('|');
                grammar.ApplyTag(tags.substr(0, bar));
                if (bar == std::string_view::npos) break;
                tags.remove_prefix(bar + 1);
            }
        }
        grammar.language = language;
        AddVariant(grammar, piece);
    }
}

void CTextEntry::AddVariant(const SGrammar& grammar, std::string_view text) {
    m_variants.push_back(STextVariant{grammar, CTextTemplate(m_database, text)});
}

int32_t CTextEntry::GetLanguage() const {
    int32_t language = 0;
    for (const STextVariant& variant : m_variants) language = std::max(language, variant.grammar.language);
    return language;
}

const STextVariant* CTextEntry::SelectVariant(const SGrammar& grammar) const {
    if (m_variants.empty()) return nullptr;
    const STextVariant* best = &m_variants.front();
    if (m_variants.size() == 1) return best;
    int bestScore = -1;
    for (const STextVariant& variant : m_variants) {
        const SGrammar& v = variant.grammar;
        int score = 0;
        if (grammar.language == 0 || v.language == 0) score += 999;
        if (grammar.language == v.language) score += 1000;
        if (grammar.number == v.number) score += 100;
        if (grammar.grammaticalCase == v.grammaticalCase) score += 10;
        if (grammar.gender == v.gender) score += 2;
        if (score > bestScore) {
            bestScore = score;
            best = &variant;
        }
    }
    return best;
}

std::string CTextEntry::Evaluate(const CParameterTable& parameters, const SGrammar& grammar) const {
    const STextVariant* variant = SelectVariant(grammar);
    if (variant == nullptr) return {};
    // Text references back to this entry, from its own text or deeper, are cut as cycles.
    CTextEvaluationScope scope(this, &parameters);
    return variant->textTemplate.Evaluate(parameters, grammar);
}

void CTextDatabase::Build(const CTextTable& table, int32_t language) {
    LOG(LOG_TEXT_WARNINGS) << "Text-log for language: " << GetLanguageName(language) << "\n\n";
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const std::string& key = table.GetCell(0, row);
        if (!key.empty() && key[0] == '#') {
            m_commentRows.push_back(table.GetRow(row));
            continue;
        }
        CTextEntry& entry = GetEntry(key);
        if (entry.GetLanguage() > 0) {
            LOG(LOG_TEXT_WARNINGS) << "Duplicate text-key \"" << key << "\".\n";
            continue;
        }
        std::string text = TranslateEscapes(table.GetCell(1, row));
        if (text.size() > MaxTextLength) {
            LOG(LOG_TEXT_WARNINGS) << "Text of key \"" << key << "\" cut to " << MaxTextLength << " characters.\n";
            text.resize(MaxTextLength);
        }
        if (text.empty()) {
            LOG(LOG_TEXT_WARNINGS) << "Empty key \"" << key << "\" found.\n";
            text = key;
        }
        entry.AddVariants(text, language);
    }
    LOG(LOG_TEXT_WARNINGS) << "\n\n" << std::string(59, '*') << "\n\n\n";
}

bool CTextDatabase::HasKey(std::string_view key) const { return !key.empty() && m_keys.Find(key) != nullptr; }

CTextEntry& CTextDatabase::GetEntry(std::string_view key) {
    if (key.empty()) return m_defaultEntry;
    if (CTextEntry* entry = m_keys.Find(key)) return *entry;
    return m_keys.Add(std::string(key), std::make_unique<CTextEntry>(this));
}

CLocalizedText CTextDatabase::CreateInstance(std::string_view key) { return CLocalizedText(&GetEntry(key)); }

CLocalizedText CTextDatabase::GetText(const SSourceLocation& requester, std::string_view key) {
    if (CTextEntry* entry = key.empty() ? nullptr : m_keys.Find(key)) return CLocalizedText(entry);
    const std::string& lastFile = GetCurrentFileName();
    if (EndsWith(lastFile, ".gui") || EndsWith(lastFile, ".txt") || EndsWith(lastFile, ".cpp")) {
        LOG(LOG_TEXT_WARNINGS) << "Missing text-key \"" << key << "\" added to database [last file: " << lastFile
                               << ", sourcefile: " << WithoutFolders(requester.file ? requester.file : "") << "("
                               << requester.line << ")].\n";
    }
    CTextEntry& entry = GetEntry(key);
    // The empty key is never "found", so every lookup of it comes here; one empty variant is enough.
    if (!key.empty() || entry.GetVariants().empty()) entry.AddVariant(SGrammar(), key);
    return CLocalizedText(&entry);
}

CTextDatabase& GetTextDatabase() {
    if (g_textDatabase == nullptr) g_textDatabase = new CTextDatabase;
    return *g_textDatabase;
}

void SetTextDatabase(CTextDatabase* database) {
    if (database == g_textDatabase) return;
    delete g_textDatabase;
    g_textDatabase = database;
}

void InitTextDatabase(const CMemoryBuffer& buffer, int32_t language) {
    LOG(LOG_KERNEL_RELEASE) << "Create table" << std::endl;
    CTextTable table;
    std::string_view text(reinterpret_cast<const char*>(buffer.GetBytes().data()), buffer.Size());
    table.Parse(text, language);
    LOG(LOG_KERNEL_RELEASE) << "Create text database" << std::endl;
    auto database = std::make_unique<CTextDatabase>();
    database->Build(table, language);
    SetTextDatabase(database.release());
}
