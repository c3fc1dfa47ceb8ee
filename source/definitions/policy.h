// Domestic policy sliders: the definitions read from "policies.txt" and a country's slider. A slider
// at position p (-5 to 5) gives, for every modifier type, p times the step value, plus |p| times the
// left-end value when p < 0 or p times the right-end value when p > 0. The database has no null entry
// at index 0: the first slider of the file has index 0; CNullPolicy stands for "no slider" where a
// definition is expected (a government's limit).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "definitions/modifier.h"
#include "persist/persistent.h"

class CReader;

class CPolicyDefinition : public CPersistent {
public:
    CPolicyDefinition(std::string name, int32_t index);

    // "left_specific" and "right_specific" read their blocks into the end modifiers; every other key
    // is a step value of a modifier type.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The localised texts of the name and of "<name>_left", "<name>_right" (the slider's ends).
    virtual std::string GetLocalizedName() const;
    virtual std::string GetLeftText() const;
    virtual std::string GetRightText() const;
    // False for the null policy.
    virtual bool IsValid() const { return true; }

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    const CModifier& GetLeftModifier() const { return m_left; }
    const CModifier& GetStepModifier() const { return m_step; }
    const CModifier& GetRightModifier() const { return m_right; }

    // The types a slider's values touch at each position -5..5, for the country's liking of them
    // (which reads which types hold a value and the signs of some, never the sizes): at each position
    // the types whose values are not 0, each as 2 x type plus 1 for a positive value, in type order,
    // and a class that the positions touching the same types with the same signs share. Made from a
    // slider's values when first asked; the definition does not change once read.
    struct SPositionTypes {
        // Position p's types run from start[p + 5] to start[p + 6].
        // (No member initialisers: the definition's optional holds one, and a nested type with them
        // cannot be made before the definition's class is complete. The optional's emplace() makes
        // its value zeroed.)
        std::vector<int32_t> signedTypes;
        std::array<uint32_t, 12> start;
        std::array<int32_t, 11> classOf;
        // Position p's types and class; p is -5..5.
        std::span<const int32_t> TypesAt(int32_t position) const {
            const size_t at = static_cast<size_t>(position + 5);
            return std::span<const int32_t>(signedTypes).subspan(start[at], start[at + 1] - start[at]);
        }
        int32_t ClassAt(int32_t position) const { return classOf[static_cast<size_t>(position + 5)]; }
    };
    const SPositionTypes& GetPositionTypes() const { return m_positionTypes ? *m_positionTypes : MakePositionTypes(); }

private:
    // The types of each position, made on the first ask.
    const SPositionTypes& MakePositionTypes() const;

    int32_t m_keywordId;
    int32_t m_index;
    std::string m_name;
    CModifier m_left;
    CModifier m_step;
    CModifier m_right;
    mutable std::optional<SPositionTypes> m_positionTypes;
};

// "nopolicy", index 0, three empty modifiers; not in the database.
class CNullPolicy final : public CPolicyDefinition {
public:
    static CNullPolicy& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullPolicy() : CPolicyDefinition("nopolicy", 0) {}
};

class CPolicyDatabase {
public:
    static CPolicyDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "policies.txt" (indices from 0) and logs one "Setup" line per slider.
    void Read(CReader& reader);

    CPolicyDefinition* FindPolicy(std::string_view name) const { return m_table.Find(name); }
    CPolicyDefinition& GetPolicy(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CPolicyDatabase() = default;
    CDefinitionTable<CPolicyDefinition> m_table;
};

// A country's slider of one policy: its position and the values that the position yields.
class CPolicy : public CModifier {
public:
    // Position 0, all values 0.
    explicit CPolicy(const CPolicyDefinition& definition) : m_definition(&definition) {}

    // The definition's localised name (the name of the values' source).
    std::string GetName() const override { return GetSourceName(); }
    std::string GetSourceName() const { return m_definition->GetLocalizedName(); }

    // Clamps the position to -5..5, stores it and recomputes the values from the definition; values
    // made for that position already are kept as they are (a country's rebuild sets every slider
    // again each month, and the sliders seldom move).
    void SetValue(int32_t position) {
        m_position = std::clamp(position, -5, 5);
        // Nothing but this function changes a slider's values, and the definition never changes.
        if (m_valuesPosition != m_position || !GetSources().IsEmpty()) MakeValues();
    }
    int32_t GetPosition() const { return m_position; }
    const CPolicyDefinition& GetDefinition() const { return *m_definition; }

private:
    // The values for the position stored.
    void MakeValues();

    const CPolicyDefinition* m_definition;
    int32_t m_position = 0;
    // The position the values were last made for; none before the first.
    std::optional<int32_t> m_valuesPosition;
};
