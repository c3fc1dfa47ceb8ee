// Helpers of the history tests: a small history kind whose changes set named counters, so that the
// order and the dates of replays can be watched without a map; text reading and writing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "history/historyentry.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace history_test {

// The world of the counter kind: counters by name, and every application in order ("+a=3", "-a").
struct SCounterWorld {
    std::map<std::string, int32_t> counters;
    std::vector<std::string> applied;
};

// "<keyword> = <integer>": sets the counter of the key's name; backward puts back the value it found.
class CCounterChange final : public CHistoryEntry {
public:
    CCounterChange(SCounterWorld& world, std::string name, int32_t type)
        : CHistoryEntry(type), m_world(world), m_name(std::move(name)) {}
    void Apply(bool forward) override {
        int32_t& counter = m_world.counters[m_name];
        if (forward) {
            m_saved = counter;
            counter = GetValue();
            m_world.applied.push_back("+" + m_name + "=" + std::to_string(GetValue()));
        } else {
            counter = m_saved;
            m_world.applied.push_back("-" + m_name);
        }
    }
    void Write(CWriter& writer) const override { writer.WriteInt(GetType(), GetValue()); }

private:
    SCounterWorld& m_world;
    std::string m_name;
    int32_t m_saved = 0;
};

// A dated entry of the counter kind; its factory takes every keyword key with a number and rejects
// others (logged, the whole value skipped).
class CCounterEntry : public CHistoryEntry {
public:
    explicit CCounterEntry(SCounterWorld& world, bool head = false) : CHistoryEntry(KEYWORD_PROVINCE, head), m_world(world) {}
    void HandleToken(CReader& reader, int32_t kind) override {
        const std::string key = reader.GetKey().GetText();
        if (kind <= TOKEN_UNSIGNED || !reader.GetValue().IsKind(TOKEN_NUMBER)) {
            LOG(LOG_ERROR) << "Unknown History Command ==>'" << key << "'<==" << std::endl;
            reader.SkipValue();
            return;
        }
        auto change = std::make_unique<CCounterChange>(m_world, key, kind);
        change->SetChangeValue(reader.GetValue().ToInt());
        AddEntry(std::move(change));
    }

protected:
    SCounterWorld& m_world;
};

class CCounterHistory final : public CCounterEntry {
public:
    explicit CCounterHistory(SCounterWorld& world) : CCounterEntry(world, true) {}
    void HandleToken(CReader& reader, int32_t kind) override {
        if (!ReadDatedBlock(reader)) CCounterEntry::HandleToken(reader, kind);
    }

protected:
    std::unique_ptr<CHistoryEntry> MakeDatedEntry() const override { return std::make_unique<CCounterEntry>(m_world); }
};

inline void ReadFromText(CPersistent& object, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(object, reader);
}

inline std::string WriteMembers(const CPersistent& object) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        object.WriteContents(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

inline CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

}  // namespace history_test
