// The pattern shared by the definition databases (cultures, religions, native types, buildings, trade
// goods, governments, policies, static modifiers, technology): a process-wide database that finds its
// definitions by name through a hash of 511 buckets and by index through a vector, and that most
// databases begin with a null definition at index 0, so that "nothing" is a real object.
//
// A database is filled once at start-up from one file of the "common" folder: every top-level key
// names a new entry (indices counted in file order), which reads its own block. Then the database
// resolves the names that entries give of each other and writes one "Setup" log line per entry.
// Each database lives in an owning holder of its source file: GetInstance makes it, empty, on first
// use, and its Release deletes it with its entries at the application's teardown; a GetInstance after
// that makes a new, empty one. The null entries are singletons of their own and outlive the releases.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persist/persistent.h"
#include "text/namehash.h"
#include "text/textdatabase.h"

class CReader;

// The hash of a definition name: h = (h + byte) * 61 over the bytes taken as signed; bucket h mod 511.
inline uint32_t HashString(std::string_view text) {
    return HashName(text);
}

// The name index of a database. It refers to the entries without owning them. A name added twice is
// found as the entry added later.
template <class T>
class CNameHash {
public:
    void Add(const std::string& name, T& entry) { m_table.Add(name, std::make_unique<T*>(&entry)); }
    // The entry added last under exactly that name (case and length count); null when none.
    T* Find(std::string_view name) const {
        T** found = m_table.Find(name);
        return found ? *found : nullptr;
    }
    void RemoveAll() { m_table.Clear(); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CNameTable<T*> m_table;
};

// Reads the top-level entries of a definition file until its end: for every key whose value is a
// block, make(name) creates and stores the entry, which then reads the block. Keys without a block
// value are logged (ExpectBlockValue) and passed over.
void ReadDefinitionEntries(CReader& reader, const std::function<CPersistent&(std::string name)>& make);

// The name hash and the entry vector of one database, keyed by the entries' GetTag(). The vector owns
// the entries added with Add; a null entry (a singleton of its own) is only referred to. Clearing or
// destroying the table deletes the entries it owns.
template <class T>
class CDefinitionTable {
public:
    CDefinitionTable() = default;
    CDefinitionTable(const CDefinitionTable&) = delete;
    CDefinitionTable& operator=(const CDefinitionTable&) = delete;
    ~CDefinitionTable() { Clear(); }

    void Clear() {
        m_hash.RemoveAll();
        m_entries.clear();
        m_owned.clear();
    }
    // Appends an entry that the table does not own (the null entry at index 0).
    T& AddUnowned(T& entry) {
        m_hash.Add(entry.GetTag(), entry);
        m_entries.push_back(&entry);
        return entry;
    }
    T& Add(std::unique_ptr<T> entry) {
        T& added = AddUnowned(*entry);
        m_owned.push_back(std::move(entry));
        return added;
    }

    // Empties the table, puts the null entry (when there is one) at index 0 and reads the file's
    // entries, each built as T(name, index) with the next index.
    void Load(CReader& reader, T* nullEntry) {
        Clear();
        if (nullEntry) AddUnowned(*nullEntry);
        ReadDefinitionEntries(reader, [this](std::string name) -> CPersistent& {
            return Add(std::make_unique<T>(std::move(name), GetCount()));
        });
    }

    T* Find(std::string_view name) const { return m_hash.Find(name); }
    // The entry at a valid index (a programming error otherwise).
    T& Get(int32_t index) const {
        assert(index >= 0 && index < GetCount());
        return *m_entries[static_cast<size_t>(index)];
    }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<T*>& GetEntries() const { return m_entries; }

private:
    CNameHash<T> m_hash;
    std::vector<T*> m_entries;
    std::vector<std::unique_ptr<T>> m_owned;
};

// The localised text of a key, formatted with the settings' text parameters. The requester names the
// definition's source file in the warning about a missing key.
std::string LocalizeKey(const SSourceLocation& requester, std::string_view key);

// The ordinal ending's key of a number: "TH" for 11, 12 and 13 themselves, else "ST", "ND", "RD" for
// 1, 2, 3 in the last place and "TH" for any other digit (so 111 takes "ST").
const char* OrdinalKey(int32_t n);

// True when the current item's value is a block. Otherwise logs, under "Error", that the key needs a
// block, naming the file; the caller then passes the item over.
bool ExpectBlockValue(CReader& reader);

// True exactly when the current item's value is the keyword yes; a block value is passed over whole.
bool ReadYesValue(CReader& reader);

// Reads the current item's value as a text. A block is no text: it is recorded as malformed and passed
// over whole, and the target keeps its text. A text of several lines gives the empty text.
void ReadTextValue(CReader& reader, std::string& target);

// Reads the bare words of the current item's block value ({ a b c }) and its closing brace, handing
// each word's text to add in order. A value that is no block adds nothing; items of the form
// key = value inside the block are passed over with their values.
void ReadWordList(CReader& reader, const std::function<void(std::string word)>& add);
