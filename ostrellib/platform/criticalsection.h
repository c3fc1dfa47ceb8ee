// Named locks. Every lock object of one name shares one re-entrant mutex of the process, so two parts
// of the program that ask for the same name lock the same section; locks of different names never
// interfere. The first object of a name creates the mutex and the last one destroyed frees it.
#pragma once

#include <string>

struct SNamedSection;

class CCriticalSection {
public:
    virtual ~CCriticalSection() = default;
    // True when the section was entered (also when the calling thread holds it already).
    virtual bool TryEnter() = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual const std::string& GetName() const = 0;
};

// Locks nothing: TryEnter succeeds, Enter and Leave do nothing, the name is empty.
class CNullCriticalSection final : public CCriticalSection {
public:
    bool TryEnter() override { return true; }
    void Enter() override {}
    void Leave() override {}
    const std::string& GetName() const override;
};

class CNamedCriticalSection final : public CCriticalSection {
public:
    explicit CNamedCriticalSection(std::string name);
    ~CNamedCriticalSection() override;
    CNamedCriticalSection(const CNamedCriticalSection&) = delete;
    CNamedCriticalSection& operator=(const CNamedCriticalSection&) = delete;

    bool TryEnter() override;
    void Enter() override;
    void Leave() override;
    const std::string& GetName() const override { return m_name; }

    // Whether the process holds a section of that name now, that is while a lock of the name lives.
    static bool HasSection(const std::string& name);

private:
    std::string m_name;
    SNamedSection* m_section;  // the shared section of the name, kept alive by this object's count
};

// Enters a section for the length of a scope.
class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~CCriticalSectionLock() { m_section.Leave(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CCriticalSection& m_section;
};
