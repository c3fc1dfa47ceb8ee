// Named flags in a case-blind ternary tree, owned by the set.
#include "definitions/flags.h"

#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// The tree stores plain pointers, so the flags are freed here while it can still be walked.
CFlags::~CFlags() {
    ForEach([](CFlag* flag) { delete flag; });
}

void CFlags::SetFlag(const std::string& name) {
    if (CFlag* flag = Find(name)) flag->value = 1;
    else AddFlag(name, true);
}

void CFlags::ClearFlag(const std::string& name) {
    if (CFlag* flag = Find(name)) flag->value = 0;
    else AddFlag(name, false);
}

// Not const, because a miss inserts the flag; the next test of that name finds it.
bool CFlags::HasFlag(const std::string& name) {
    if (CFlag* flag = Find(name)) return flag->value != 0;
    AddFlag(name, false);
    return false;
}

CFlag* CFlags::AddFlag(const std::string& name, bool value) {
    if (name.empty()) return nullptr;
    CFlag* flag = new CFlag{name, static_cast<uint8_t>(value ? 1 : 0)};
    Insert(name, flag);
    return flag;
}

// The old flag is looked up before the insertion, since afterwards the key leads to the new one,
// and is freed only once replaced. Inserting the same pointer again frees nothing. With an empty
// key the flag is deleted, as the set already owns it.
void CFlags::Insert(const std::string& key, CFlag* flag) {
    if (key.empty()) {
        delete flag;
        return;
    }
    CFlag* previous = Find(key);
    CTernary::Insert(key, flag);
    if (previous != flag) delete previous;
}

void CFlags::Clear() {
    ForEach([](CFlag* flag) { delete flag; });
    CTernary::Clear();
}

void CFlags::WriteContents(CWriter& writer) const {
    ForEach([&writer](const CFlag* flag) {
        if (flag->value == 1) writer.WriteNamedKeyToken(flag->name, KEYWORD_YES);
    });
}

void CFlags::HandleToken(CReader& reader, int32_t) {
    // Key and value are read before SkipValue moves the reader on.
    AddFlag(reader.GetKey().GetText(), reader.GetValue().IsKind(KEYWORD_YES));
    reader.SkipValue();
}
