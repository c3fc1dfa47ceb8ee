// The eighteen changes of a country's history: one key with one value each, applied forward (the
// value set, what it replaced kept) and backward (the kept value put back, or the inverse operation).
// Applying calls the country's, the empire's and the game state's setters with their history flag
// off, so a replay never records new history. Definitions are referred to, never owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "history/countryhistory.h"
#include "history/definitionchange.h"

class CCulture;
class CGovernment;
class CIdea;
class CLeader;
class CMonarch;
class CPolicyDefinition;
class CReligion;
class CTechnologyGroup;
class CTechnologyTable;
class CToken;

// A change: no children, its own key.
class CCountryChange : public CCountryHistoryEntry {
public:
    CCountryChange(CCountry& country, int32_t type) : CCountryHistoryEntry(country, type) {}

protected:
    // "Unknown " + what + " " + the name + " in " + the country's name, under "Error".
    void ReportUnknownName(const char* what, const CToken& value) const;
};

// "primary_culture", "add_accepted_culture", "remove_accepted_culture": a culture found by name; an
// unknown name is logged and keeps the null culture. Applied, the primary culture's change sets the
// country's primary culture (definitionchange.h); the accepted cultures' changes apply themselves.
class CCountryCultureChange : public TDefinitionChange<CCountryChange, CCulture> {
public:
    // `what` names the change in the log line of an unknown name.
    CCountryCultureChange(CCountry& country, int32_t type, const char* what)
        : TDefinitionChange(country, type, what) {}
    void SetCulture(const CCulture& culture) { SetDefinition(culture); }
    const CCulture& GetCulture() const { return GetDefinition(); }

protected:
    // Appends the culture to the accepted ones (even when accepted already) or takes out one
    // occurrence of it.
    void Accept(bool accept) const;
};
class CCountryPrimaryCultureChange final : public CCountryCultureChange {
public:
    explicit CCountryPrimaryCultureChange(CCountry& country);
};
// Forward appends the culture, backward removes one occurrence.
class CCountryAddCultureChange final : public CCountryCultureChange {
public:
    explicit CCountryAddCultureChange(CCountry& country);
    void Apply(bool forward) override { Accept(forward); }
};
class CCountryRemCultureChange final : public CCountryCultureChange {
public:
    explicit CCountryRemCultureChange(CCountry& country);
    void Apply(bool forward) override { Accept(!forward); }
};

class CCountryReligionChange final : public TDefinitionChange<CCountryChange, CReligion> {
public:
    explicit CCountryReligionChange(CCountry& country);
    void SetReligion(const CReligion& religion) { SetDefinition(religion); }
    const CReligion& GetReligion() const { return GetDefinition(); }
};

// "capital": a province id.
class CCountryCapitalChange final : public CCountryChange {
public:
    explicit CCountryCapitalChange(CCountry& country);
    void SetValue(const CToken& value);
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    int32_t m_saved = 0;
};

class CGovernmentChange final : public TDefinitionChange<CCountryChange, CGovernment> {
public:
    explicit CGovernmentChange(CCountry& country);
    void SetGovernment(const CGovernment& government) { SetDefinition(government); }
    const CGovernment& GetGovernment() const { return GetDefinition(); }
};

// Undone before it was ever applied, it puts back the null technology group.
class CTechGroupChange final : public TDefinitionChange<CCountryChange, CTechnologyGroup> {
public:
    explicit CTechGroupChange(CCountry& country);
    void SetTechnologyGroup(const CTechnologyGroup& group) { SetDefinition(group); }
    const CTechnologyGroup& GetTechnologyGroup() const { return GetDefinition(); }
};

// "monarch": a ruler crowned. The change keeps the monarch it read or was given; the country refers
// to it as its ruler or a previous monarch. A monarch who is also a general brings his leader.
class CMonarchChange final : public CCountryChange {
public:
    explicit CMonarchChange(CCountry& country);
    ~CMonarchChange() override;
    void SetMonarch(std::unique_ptr<CMonarch> monarch);
    // The null monarch when the change holds none.
    CMonarch& GetMonarch() const;
    // monarch = { its block }; nothing for the null monarch.
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    std::unique_ptr<CMonarch> m_monarch;
    CMonarch* m_saved = nullptr;
};

// "union": the monarch (by id) that rules the country in personal union from the change's date.
// Applying it does nothing.
class CUnionMonarchChange final : public CCountryChange {
public:
    explicit CUnionMonarchChange(CCountry& country);
    void SetValue(uint32_t idType, uint32_t idNumber);
    uint32_t GetIdNumber() const { return m_idNumber; }
    // The registered monarch of that id; none when no monarch has it.
    CMonarch* GetUnionMonarch() const;
    void Write(CWriter& writer) const override;
    void Apply(bool) override {}

private:
    uint32_t m_idType = 0;
    uint32_t m_idNumber = 0;
};

// "leader": a leader entering the country's service on the change's date. The change owns a leader
// it read; one recorded in play stays with its owner and the change refers to it.
class CLeaderChange final : public CCountryChange {
public:
    explicit CLeaderChange(CCountry& country);
    ~CLeaderChange() override;
    void SetLeader(std::unique_ptr<CLeader> leader);
    void ReferToLeader(CLeader& leader);
    CLeader* GetLeader() const { return m_leader ? m_leader.get() : m_reference; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    std::unique_ptr<CLeader> m_leader;
    CLeader* m_reference = nullptr;
};

// A policy slider's position (the value); its key is the policy's name.
class CPolicyChange final : public CCountryChange {
public:
    CPolicyChange(CCountry& country, const CPolicyDefinition& policy);
    void SetValue(int32_t value) { SetChangeValue(value); }
    const CPolicyDefinition& GetPolicy() const { return *m_policy; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    const CPolicyDefinition* m_policy;
    int32_t m_saved = 0;
};

// The level of a technology table (the value); its key is the table's name.
class CTechnologyChange final : public CCountryChange {
public:
    CTechnologyChange(CCountry& country, const CTechnologyTable& table);
    void SetValue(int32_t level) { SetChangeValue(level); }
    const CTechnologyTable& GetTable() const { return *m_table; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    const CTechnologyTable* m_table;
    int32_t m_saved = 0;
};

// A national idea adopted (value 1) or dropped (value 0); its key is the idea's name.
class CIdeaChange final : public CCountryChange {
public:
    CIdeaChange(CCountry& country, const CIdea& idea);
    void SetAdopt(bool adopt) { SetChangeValue(adopt ? 1 : 0); }
    bool IsAdopting() const { return GetValue() != 0; }
    const CIdea& GetIdea() const { return *m_idea; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    const CIdea* m_idea;
    bool m_saved = false;
};

// "elector": the value 1 makes the country an elector, 0 ends it.
class CElectorChange final : public CCountryChange {
public:
    explicit CElectorChange(CCountry& country);
    void SetValue(bool elector) { SetChangeValue(elector ? 1 : 0); }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;
};

// "emperor" and "revolution_target": the country takes a title that one country holds at a time.
// Any value means the same and "yes" is written. Forward keeps the holder it replaces, backward puts
// it back; without a game state applying does nothing.
class CCountryTitleChange : public CCountryChange {
public:
    using CCountryChange::CCountryChange;
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    CCountryTag m_saved;
};
class CEmperorChange final : public CCountryTitleChange {
public:
    explicit CEmperorChange(CCountry& country);
};
class CRevolutionTargetChange final : public CCountryTitleChange {
public:
    explicit CRevolutionTargetChange(CCountry& country);
};

// "set_country_flag" and "clr_country_flag": a flag name.
class CCountryFlagChange : public CCountryChange {
public:
    CCountryFlagChange(CCountry& country, int32_t type) : CCountryChange(country, type) {}
    void SetValue(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void Write(CWriter& writer) const override;

protected:
    // Sets (true) or clears the flag.
    void SetFlag(bool set) const;

private:
    std::string m_name;
};
class CAddCountryFlagChange final : public CCountryFlagChange {
public:
    explicit CAddCountryFlagChange(CCountry& country);
    void Apply(bool forward) override { SetFlag(forward); }
};
class CRemoveCountryFlagChange final : public CCountryFlagChange {
public:
    explicit CRemoveCountryFlagChange(CCountry& country);
    void Apply(bool forward) override { SetFlag(!forward); }
};
