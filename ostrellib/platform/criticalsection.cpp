// Named locks: a process-wide table of re-entrant mutexes, counted per name.
#include "platform/criticalsection.h"

#include <map>
#include <mutex>

struct SNamedSection {
    std::recursive_mutex section;
    int count = 0;
};

namespace {

// The table lives as long as the process, so a lock made before or destroyed after the platform
// object still works. Its own mutex guards the table, not the sections.
struct SSectionTable {
    std::mutex guard;
    std::map<std::string, SNamedSection> sections;  // map nodes never move, so sections stay put
};

SSectionTable& GetSectionTable() {
    static SSectionTable table;
    return table;
}

}  // namespace

const std::string& CNullCriticalSection::GetName() const {
    static const std::string empty;
    return empty;
}

CNamedCriticalSection::CNamedCriticalSection(std::string name) : m_name(std::move(name)) {
    SSectionTable& table = GetSectionTable();
    std::lock_guard<std::mutex> guard(table.guard);
    SNamedSection& entry = table.sections[m_name];
    ++entry.count;
    m_section = &entry;
}

CNamedCriticalSection::~CNamedCriticalSection() {
    SSectionTable& table = GetSectionTable();
    std::lock_guard<std::mutex> guard(table.guard);
    auto found = table.sections.find(m_name);
    if (--found->second.count == 0) table.sections.erase(found);
}

bool CNamedCriticalSection::HasSection(const std::string& name) {
    SSectionTable& table = GetSectionTable();
    std::lock_guard<std::mutex> guard(table.guard);
    return table.sections.count(name) != 0;
}

bool CNamedCriticalSection::TryEnter() {
    return m_section->section.try_lock();
}

void CNamedCriticalSection::Enter() {
    m_section->section.lock();
}

void CNamedCriticalSection::Leave() {
    m_section->section.unlock();
}
