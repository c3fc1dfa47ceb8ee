// The policy commands: adopting or replacing a national idea, moving the domestic policy sliders and
// changing the form of government. Each acts for one country, saved under "country" as its letters;
// ideas and governments travel by name, and a name that the game does not know reads as none, which
// the validity check refuses.
//
// The idea and government messages ("NEWIDEAWE"/"NEWIDEAOTHER", "NEWFOGWE"/"NEWFOGOTHER") are owned by
// the command that posts them: each keeps a copy of it as its object (the command itself ends with its
// tick), and a click only closes it. Where their popups open the settings window of their type is
// PlaceMessageSettingWindow's (message/messagehandler.h), which keeps it on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamestate/economiccommands.h"

class CGovernment;
class CIdea;

// Puts an idea into one of the country's idea slots; replacing a held idea costs stability and stirs
// revolts.
class CChangeIdea final : public CCountryCommand {
public:
    CChangeIdea() : CChangeIdea(CCountryTag(), nullptr, -1) {}
    CChangeIdea(const CCountryTag& country, const CIdea* idea, int32_t slot)
        : CCountryCommand(KEYWORD_CHANGEIDEA, country), m_idea(idea), m_slot(slot) {}

    // "value" (the slot) and "idea" (its name; nothing for none) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country, a real idea it does not hold yet and a slot inside the country's idea slots.
    bool IsValid() const override;
    // A replaced idea: stability -3 and revolts of strength (3 - the stability before) in whole steps;
    // the idea into the slot (recorded), the modifier and manpower rebuilt, the message.
    void Execute() override;

    const CIdea* GetIdea() const { return m_idea; }
    int32_t GetSlot() const { return m_slot; }
    // The strength of the revolts a replacement rolls: the steps of stability below 3 before it, whole
    // steps truncated (3.000 gives 0, 1.500 gives 1, -3.000 gives 6).
    static int32_t RevoltStrength(CFixedPoint stability);

private:
    const CIdea* m_idea;
    int32_t m_slot;
};

// Sets every policy slider of the country, one value per slider in the country's order.
class CChangePolicies final : public CCountryCommand {
public:
    // More than any country has sliders: a longer list is cut when read.
    static constexpr size_t MaxValues = 64;

    CChangePolicies() : CCountryCommand(KEYWORD_CHANGEPOLICIES, CCountryTag()) {}
    CChangePolicies(const CCountryTag& country, std::vector<int32_t> values)
        : CCountryCommand(KEYWORD_CHANGEPOLICIES, country), m_values(std::move(values)) {}

    // "data" after the country (nothing for no values).
    void WriteContents(CWriter& writer) const override;
    // "data" appends its values, at most MaxValues in all.
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country whose next policy change is allowed today, one value per slider.
    bool IsValid() const override;
    // The sliders (each kept within -5..5), the next change allowed after the government's
    // adm_efficiency in whole years, stability -1 for a country a person plays, the modifier and
    // manpower rebuilt. No message.
    void Execute() override;

    const std::vector<int32_t>& GetValues() const { return m_values; }

private:
    std::vector<int32_t> m_values;
};

// Changes the form of government.
class CChangeFoG final : public CCountryCommand {
public:
    CChangeFoG() : CChangeFoG(CCountryTag(), nullptr) {}
    CChangeFoG(const CCountryTag& country, const CGovernment* government)
        : CCountryCommand(KEYWORD_CHANGEFOG, country), m_government(government) {}

    // "government" (its name; nothing for none) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country and a known government (the current one allowed).
    bool IsValid() const override;
    // Royal marriages end when a government without the republican name gives way to one with it;
    // the government (recorded); stability less the conversion value x 2 in whole steps (one step for
    // a computer-run country or a value below one); the next policy change after the new government's
    // adm_efficiency; the modifier and manpower rebuilt; the message.
    void Execute() override;

    const CGovernment* GetGovernment() const { return m_government; }

private:
    const CGovernment* m_government;
};

// The policy commands' prototypes in the registry's order: ideas, policies, government.
void RegisterPolicyCommandPrototypes();
