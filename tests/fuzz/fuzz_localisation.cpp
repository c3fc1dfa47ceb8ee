// Fuzzes the localised-text tables: the first byte picks the language, the rest is a table (rows of
// ";" cells, double quotes as plain bytes, comment rows, escapes, variants and grammar tags). The
// database is built from it, then a spread of its keys is looked up and formatted in several grammars
// with int, string and text parameters under the names the texts ask for, so that placeholders,
// formats and text references (cycles and fan-outs included) are evaluated.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "text/textdatabase.h"

namespace {
constexpr int MaxFormattedKeys = 48;
const char* const FixedNames[] = {"N", "COUNT", "NAME"};

// The names of the placeholders of every variant of the entry, and a few fixed ones for references.
std::vector<std::string> GetNames(const CTextEntry& entry) {
    std::vector<std::string> names(std::begin(FixedNames), std::end(FixedNames));
    for (const STextVariant& variant : entry.GetVariants()) {
        for (const auto& part : variant.textTemplate.GetParts()) {
            for (const std::string& name : part->GetParameterNames()) names.push_back(name);
        }
    }
    return names;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int32_t language = data[0] % 16;  // 14 and 15 are no language of the table
    CMemoryBuffer buffer(data + 1, size - 1);
    InitTextDatabase(buffer, language);
    CTextDatabase& database = GetTextDatabase();

    CTextTable table;
    table.Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), language);
    int rows = table.GetRowCount();
    int step = std::max(1, rows / MaxFormattedKeys);
    std::string previousKey;
    for (int row = 0; row < rows; row += step) {
        const std::string& key = table.GetCell(0, row);
        (void)table.GetRow(row);
        CLocalizedText text = database.GetText(OSTREL_TEXT_SOURCE, key);
        std::vector<std::string> names = text.GetEntry() ? GetNames(*text.GetEntry()) : std::vector<std::string>();
        for (size_t i = 0; i < names.size(); ++i) {
            switch (i % 3) {
                case 0: text.AddIntParameter(names[i], static_cast<int32_t>(row) - 1); break;
                case 1: text.AddStringParameter(names[i], table.GetCell(1, row)); break;
                default: text.AddTextParameter(names[i], database.GetText(OSTREL_TEXT_SOURCE, previousKey)); break;
            }
        }
        for (const SGrammar& grammar : {SGrammar(0, 0, 0, language), SGrammar(1, 1, 2, language)}) {
            std::string shown = text.Format(grammar);
            // A Format call stops after 64 KiB of text, whatever its references and parameters.
            if (shown.size() > CTextEvaluationScope::MaxOutput) std::abort();
        }
        previousKey = key;
    }
    SetTextDatabase(nullptr);
    return 0;
}
