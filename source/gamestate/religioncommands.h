// The religious commands: sending a missionary, setting the tolerance of each religion, claiming the
// defender of the faith and converting the state religion. Each acts for one country, saved under
// "country" as its letters; a religion travels by name, and one the game does not know reads as none,
// which the validity check refuses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "gamestate/economiccommands.h"

class CReligion;

// A missionary to one of the country's own provinces ("location"); its arrival decides the conversion.
class CSendMissionaryCommand final : public CLocationCommand {
public:
    CSendMissionaryCommand() : CSendMissionaryCommand(CCountryTag(), 0) {}
    CSendMissionaryCommand(const CCountryTag& country, int32_t provinceId)
        : CLocationCommand(KEYWORD_SEND_MISSIONARY, country, provinceId) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country, a province of the map without a pending construction, a whole missionary in
    // the pool, and CCountry::CanAffordMissionary (its own province of another faith, the money).
    bool IsValid() const override;
    // The missionary under way for the travel days, one taken from the pool, EXPENSEMIS of the cost.
    void Execute() override;
};

// One tolerance value per religion of the game.
class CChangeTolerance final : public CCountryCommand {
public:
    // More than the game has religions: a longer list is cut when read.
    static constexpr size_t MaxValues = 256;

    CChangeTolerance() : CCountryCommand(KEYWORD_CHANGETOLERANCE, CCountryTag()) {}
    CChangeTolerance(const CCountryTag& country, std::vector<CFixedPoint> values)
        : CCountryCommand(KEYWORD_CHANGETOLERANCE, country), m_values(std::move(values)) {}

    // "data" after the country (nothing for no values).
    void WriteContents(CWriter& writer) const override;
    // "data" appends its values, at most MaxValues in all.
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country and exactly as many values as it has tolerance values and the game religions.
    bool IsValid() const override;
    // The tolerance values, every controlled province's modifier rebuilt, the local player's country
    // view refreshed. Nothing paid, no message.
    void Execute() override;

    const std::vector<CFixedPoint>& GetValues() const { return m_values; }

private:
    std::vector<CFixedPoint> m_values;
};

// The country becomes the defender of its state religion.
class CClaimDefender final : public CCountryCommand {
public:
    explicit CClaimDefender(const CCountryTag& country = CCountryTag())
        : CCountryCommand(KEYWORD_CLAIMDEFENDER, country) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country and CCountry::CanClaimDefenderOfFaith.
    bool IsValid() const override;
    // The title, the modifier and manpower rebuilt, EXPENSEMIS of the cost for a country a person
    // plays, "CLAIM_DEFENDER" / "CLAIM_DEFENDER_OTHER".
    void Execute() override;
};

// A new state religion.
class CConvert final : public CCountryCommand {
public:
    CConvert() : CConvert(CCountryTag(), nullptr) {}
    CConvert(const CCountryTag& country, const CReligion* religion)
        : CCountryCommand(KEYWORD_CONVERT, country), m_religion(religion) {}

    // "religion" (its name; nothing for none) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country, a known religion and CCountry::CanChangeReligionTo.
    bool IsValid() const override;
    // Stability -5; +200 with the new faith's countries, -200 with the old one's, every alliance
    // ended; "WECONVERT" / "OTHERCONVERT"; leaving a papal faith for one without the papacy hands the
    // country's cardinals to "PAP"; the religion (recorded).
    void Execute() override;

    const CReligion* GetReligion() const { return m_religion; }

private:
    const CReligion* m_religion;
};

// The religious commands' prototypes in the registry's order: missionary, tolerance, defender,
// conversion.
void RegisterReligionCommandPrototypes();
