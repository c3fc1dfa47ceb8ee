// Named flags that scripts set, clear and test on provinces and countries. The flags live in the
// engine's ternary tree, whose keys compare without regard to letter case, so "Crusade" and "crusade"
// are one flag. Testing a flag that does not exist creates it with the value 0; only set flags are
// written.
#pragma once

#include <cstdint>
#include <string>

#include "gui/ternary.h"
#include "persist/persistent.h"

struct CFlag {
    std::string name;
    uint8_t value = 0;  // 0 or 1
};

// The flags belong to the set. It uses the tree's direct mode only (no batch insertion).
class CFlags : public CTernary<CFlag*, 0>, public CPersistent {
public:
    CFlags() = default;
    ~CFlags() override;

    // The value becomes 1; the flag is created when absent.
    void SetFlag(const std::string& name);
    // The value becomes 0; the flag is created when absent.
    void ClearFlag(const std::string& name);
    // The flag's value; an absent flag is created with 0 and false returned.
    bool HasFlag(const std::string& name);
    // A new flag; one of the same name (in any letter case) is replaced. An empty name is no flag:
    // nothing is added and null returned.
    CFlag* AddFlag(const std::string& name, bool value);

    // Takes ownership of the flag; a flag of the same name is replaced and freed.
    void Insert(const std::string& key, CFlag* flag) override;
    // Frees every flag.
    void Clear() override;

    // The set flags, each "<name>=yes", in ascending order of name, case ignored.
    void WriteContents(CWriter& writer) const override;
    // Every key is a flag: its name, with the value 1 for "yes" and 0 for anything else.
    void HandleToken(CReader& reader, int32_t kind) override;
};
