// Government types, read from "governments.txt": each is a set of modifier values that a country with
// that government receives, plus an administrative efficiency, an optional limit on one policy slider
// (every step beyond it adds 1.000 global revolt risk), the values of the governments it may change
// into, its ruler's title and three flags (religious, royal marriages allowed, republican naming).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "definitions/modifier.h"

class CCountry;
class CPolicyDefinition;
class CReader;
class CStaticModifier;

class CGovernment : public CModifier {
public:
    CGovernment(std::string name, int32_t index);

    // "allowed_conversion", "religion", "adm_efficiency", "minimum_policy", "maximum_policy",
    // "royal_marriage", "republican_name"; any other key is a modifier value.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The localised text of the name.
    std::string GetName() const override;
    // "ADM_EFF_EFFECT : <whole administrative efficiency>", a line feed, then the modifier lines.
    std::string GetValuesText() const override;
    // The localised text of "<name>_desc".
    virtual std::string GetDescription() const;
    // The localised text of "<name>_ruler", or "<name>_ruler_female".
    virtual std::string GetRulerTitle(bool female) const;
    // False for the null government.
    virtual bool IsValid() const { return true; }

    // Fills the conversion values, one slot per government of the database; unknown names are logged.
    void ResolveConversions();
    // The value of a change into that government; 0 when none is allowed.
    CFixedPoint GetConversionValue(const CGovernment& government) const;
    // The number of governments with a conversion value above 0.
    int32_t CountLegalConversions() const;

    // Rebuilds `output` as the modifier "policy_restricted": its global revolt risk is 1.000 per step
    // by which the country's slider of the limited policy lies beyond the limit (0 without a limited
    // policy).
    void BuildPolicyRestriction(CStaticModifier& output, const CCountry& country) const;

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    CFixedPoint GetAdmEfficiency() const { return m_admEfficiency; }
    // The slider that the government limits; the null policy when none.
    const CPolicyDefinition& GetLimitedPolicy() const { return *m_limitedPolicy; }
    bool IsLimitMaximum() const { return m_limitIsMaximum; }
    int32_t GetLimit() const { return m_limit; }
    const std::vector<std::pair<std::string, CFixedPoint>>& GetAllowedConversions() const {
        return m_allowedConversions;
    }
    bool HasRepublicanName() const { return m_republicanName; }
    bool HasRoyalMarriage() const { return m_royalMarriage; }
    bool IsReligious() const { return m_religion; }

private:
    void ReadPolicyLimit(CReader& reader, bool maximum);
    void ReadAllowedConversions(CReader& reader);

    CFixedPoint m_admEfficiency;
    const CPolicyDefinition* m_limitedPolicy;
    bool m_limitIsMaximum = false;
    int32_t m_limit = 0;
    std::vector<CFixedPoint> m_conversionValues;
    std::vector<std::pair<std::string, CFixedPoint>> m_allowedConversions;
    int32_t m_keywordId;
    std::string m_name;
    int32_t m_index;
    bool m_republicanName = false;
    bool m_royalMarriage = true;
    bool m_religion = false;
};

// "nogovernment", index 0: the government of a country without one.
class CNullGovernment final : public CGovernment {
public:
    static CNullGovernment& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullGovernment() : CGovernment("nogovernment", 0) {}
};

class CGovernmentDatabase {
public:
    static CGovernmentDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "governments.txt" (null government at 0), resolves the conversions and logs one "Setup"
    // line per government. With countLegalConversions false (game-play setting 0 at 1) the lines
    // show 0 legal conversions.
    void Load(CReader& reader, bool countLegalConversions = true);

    CGovernment* FindGovernment(std::string_view name) const { return m_table.Find(name); }
    CGovernment& GetGovernment(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CGovernmentDatabase() = default;
    CDefinitionTable<CGovernment> m_table;
};
