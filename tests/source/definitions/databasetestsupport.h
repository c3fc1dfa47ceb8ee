// Helpers of the definition-database tests: a reader over a small data file written by the test, and a
// guard that gives a test the built-in modifier types and takes back whatever the test appended.
#pragma once

#include <memory>
#include <string>

#include "definitions/modifierdefinition.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "testsupport.h"

namespace database_test {

// Writes the text as a data file (in the test's working folder) and opens a reader over it, named as
// the loader names its readers.
inline std::unique_ptr<CReader> ReaderOver(const std::string& fileName, const std::string& text) {
    WriteTestFile(fileName, text);
    return std::make_unique<CReader>(new CTextLexer(fileName), "UNNAMED_SESSION");
}

// The 91 built-in modifier types for the lifetime of the guard. A test that lets technology tables
// append their types leaves the catalogue as it found it, so later tests see 91 types again.
class CModifierTypes final {
public:
    CModifierTypes() { CModifierDefinition::CreateDefinitions(); }
    ~CModifierTypes() {
        if (CModifierDefinition::GetDefinitionCount() == MODIFIER_BUILTIN_COUNT) return;
        CModifierDefinition::DestroyDefinitions();
        CModifierDefinition::CreateDefinitions();
    }
    CModifierTypes(const CModifierTypes&) = delete;
    CModifierTypes& operator=(const CModifierTypes&) = delete;
};

}  // namespace database_test
