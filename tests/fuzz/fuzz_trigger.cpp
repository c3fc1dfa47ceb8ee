// Fuzzes the trigger factory against the sample world of data/ (loaded once at its default start date,
// the map from a temporary copy, with its texts): any bytes are read as a trigger block under an "and"
// root, which is then evaluated and described in a country's scope, a province's scope, an empty
// one, one with a from-country and a from-province, and one of the placeholder tag "XXX". Every
// evaluation must give the same answer twice from the same start, and a description must end each of
// its lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "event/eventscope.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzsampleworld.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "text/textdatabase.h"
#include "trigger/trigger.h"

namespace {

std::unique_ptr<CZAMGraphics> g_graphics;

// Every localisation table of the sample game, as start-up reads them.
void LoadTexts() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/localisation"))
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    CMemoryBuffer tables;
    for (const auto& path : files) {
        const std::string name = path.string();
        FILE* stream = fopen(name.c_str(), "rb");
        if (!stream) abort();
        char chunk[4096];
        size_t read = 0;
        while ((read = fread(chunk, 1, sizeof chunk, stream)) > 0) tables.Append(chunk, read);
        fclose(stream);
    }
    InitTextDatabase(tables, 1);
}

// Evaluates the tree twice from the same scope and describes it; the answers must agree.
void Exercise(const CTrigger& root, const CEventScope& start) {
    CEventScope first(start);
    CEventScope second(start);
    if (root.Evaluate(first) != root.Evaluate(second)) abort();
    CEventScope described(start);
    const std::string text = root.DescribeChildren(described, false, 0);
    if (!text.empty() && text.back() != '\n') abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadSampleWorld("ostreltrigger", g_graphics);
    LoadTexts();
    // The neighbours and allies of every country, as the game counts them.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index)) country->UpdateProvinceStatistics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer bytes(data, size);
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CAndTrigger root;
    root.Read(reader);
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    const CCountryTag valdoria = countries.FindTag("VAL");
    Exercise(root, CEventScope(valdoria));
    Exercise(root, CEventScope(CCountryTag(), 7));
    Exercise(root, CEventScope());
    // "this" and "from" with every side set: a from-country and from-province, and a root whose
    // country is "XXX" (the owner and controller fall-backs of the root's province).
    CEventScope withFrom(valdoria, 1);
    withFrom.SetFromCountry(countries.FindTag("HOL"));
    withFrom.SetFromProvince(14);
    Exercise(root, withFrom);
    CEventScope placeholder(countries.FindTag("XXX"), 7);
    placeholder.SetFromProvince(45);
    Exercise(root, placeholder);
    return 0;
}
