// National ideas ("ideas.txt"): permanent choices that a country adopts, each a set of modifier values
// with permissions (exploring, casus belli on religious or government enemies, no religion penalty)
// and a trigger that says which countries may adopt it. Ideas come in groups for their presentation.
//
// The file holds groups, each a block of ideas: group = { idea = { modifier keys, flags, trigger } }.
// Ideas are numbered from 1 in file order over all groups; the null idea "noidea" (index 0) is the only
// idea of the group "none", which stands at index 0 of the groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "definitions/modifier.h"
#include "trigger/trigger.h"

class CCountryTag;
class CIdeaGroup;
class CReader;

class CIdea : public CModifier {
public:
    CIdea(std::string name, CIdeaGroup& group, int32_t index);

    // "may_explore", "cb_on_religious_enemies", "cb_on_government_enemies" and "no_religion_penalty"
    // (true exactly for yes), "trigger" (its block); other keys are those of a modifier block.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The localised name: the set's name in the breakdowns.
    std::string GetName() const override { return GetLocalizedName(); }
    // The permissions that are granted, each on a line of its own, then the modifier's values.
    std::string GetValuesText() const override;
    std::string GetLocalizedName() const;
    // The localised text of name + "_desc".
    virtual std::string GetDescription() const;
    // False for the null idea.
    virtual bool IsValid() const { return true; }

    // True when the trigger holds in a scope of the country (an idea without trigger for every one).
    bool IsAllowed(const CCountryTag& country) const;
    const CAndTrigger& GetTrigger() const { return m_trigger; }
    bool MayExplore() const { return m_mayExplore; }
    bool IsCbOnReligiousEnemies() const { return m_cbOnReligiousEnemies; }
    bool IsCbOnGovernmentEnemies() const { return m_cbOnGovernmentEnemies; }
    bool HasNoReligionPenalty() const { return m_noReligionPenalty; }

    const std::string& GetTag() const { return m_name; }
    // The name as a keyword: the form in which a country saves the ideas it holds.
    int32_t GetKeywordId() const { return m_keywordId; }
    const CIdeaGroup& GetGroup() const { return *m_group; }
    int32_t GetIndex() const { return m_index; }

private:
    CAndTrigger m_trigger;
    int32_t m_keywordId;
    std::string m_name;
    CIdeaGroup* m_group;
    int32_t m_index;
    bool m_mayExplore = false;
    bool m_cbOnReligiousEnemies = false;
    bool m_cbOnGovernmentEnemies = false;
    bool m_noReligionPenalty = false;
};

// "noidea", index 0, in the group "none": the idea of an empty slot.
class CNullIdea final : public CIdea {
public:
    static CNullIdea& GetInstance();
    ~CNullIdea() override;
    bool IsValid() const override { return false; }

private:
    CNullIdea();
};

class CIdeaGroup {
public:
    explicit CIdeaGroup(std::string name) : m_name(std::move(name)) {}
    CIdeaGroup(const CIdeaGroup&) = delete;
    CIdeaGroup& operator=(const CIdeaGroup&) = delete;

    // "none", which holds the null idea.
    static CIdeaGroup& GetNullGroup();

    const std::string& GetTag() const { return m_name; }
    std::string GetLocalizedName() const;
    // The group's ideas in file order (owned by the database).
    const std::vector<CIdea*>& GetIdeas() const { return m_ideas; }

private:
    friend class CIdea;
    friend class CNullIdea;
    friend class CIdeaDatabase;

    std::string m_name;
    std::vector<CIdea*> m_ideas;
};

class CIdeaDatabase {
public:
    static CIdeaDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its groups and ideas.
    static void Release();

    // Empties the database and reads "ideas.txt" (see above); logs one "Setup" line per group.
    void Read(CReader& reader);

    // The idea of that name ("noidea" included; the one read last of a name given twice), or none.
    CIdea* FindIdea(std::string_view name) const { return m_hash.Find(name); }
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
    const CIdeaGroup& GetGroup(int32_t index) const { return *m_groups.at(static_cast<size_t>(index)); }
    // The index of the last idea read.
    int32_t GetIdeaCount() const { return m_ideaCount; }

private:
    CIdeaDatabase() = default;
    void ReadGroup(CReader& reader, CIdeaGroup& group);

    CNameHash<CIdea> m_hash;
    std::vector<CIdeaGroup*> m_groups;
    std::vector<std::unique_ptr<CIdeaGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<CIdea>> m_ideas;
    int32_t m_ideaCount = 0;
};
