// The world of the country, policy and religious command tests: the country world with three ideas
// (three idea slots), two policy sliders, four governments whose conversion values and republican
// names the tests need, a papal faith ("solar") that may turn to "reformed" and back, and the landless
// curia "PAP" as a fourth country. AAA owns and holds provinces 1 and 2 (capital 1), BBB 3 and CCC 4,
// each as its core; every country is of the solar faith and run by the computer unless a test says
// otherwise. The registry holds every command prototype; commands run and read back as the command
// world's (commandworld.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "commandworld.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "net/commandregistry.h"
#include "relations.h"

class CPoliticsWorld : public CCountryWorld {
protected:
    void SetUp() override {
        using database_test::ReaderOver;
        CCountryWorld::SetUp();
        CIdeaDatabase::Release();
        CIdeaDatabase::GetInstance().Read(*ReaderOver(
            "ideas.txt", "faith = { open_faith = { tolerance = 1.000 } zeal = { prestige = 0.010 } }\n"
                         "trade = { guilds = { trade_efficiency = 0.050 } }\n"));
        CPolicyDatabase::GetInstance().Read(*ReaderOver(
            "policies.txt", "crown = { global_tax_modifier = 0.010 }\nmilitia = { global_manpower = 0.500 }\n"));
        CGovernmentDatabase::GetInstance().Load(*ReaderOver(
            "governments.txt",
            "monarchy = { adm_efficiency = 0.600 allowed_conversion = { republic = 0.750 tyranny = 1.000 "
            "oligarchy = 0.400 } }\n"
            "tyranny = { adm_efficiency = 1.999 allowed_conversion = { monarchy = 1.000 } }\n"
            "republic = { adm_efficiency = 2.000 republican_name = yes allowed_conversion = { oligarchy = 2.600 "
            "monarchy = 0.500 } }\n"
            "oligarchy = { adm_efficiency = 1.000 republican_name = yes }\n"));
        // The countries again, now that ideas and sliders exist: they size their slots when made.
        CCountryDatabase::GetInstance().Clear();
        m_tags.clear();
        for (const char* code : {"AAA", "BBB", "CCC", "PAP"})
            m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        GetCurrentGameState().SetupCountries();
        const int32_t owners[] = {0, 1, 1, 2, 3};
        for (int32_t id = 1; id <= 4; ++id) {
            Province(id).SetOwnerAndController(Tag(owners[id]), CZAMDate(), false);
            Province(id).AddCore(Tag(owners[id]), false);
        }
        Country(1).SetCapitalId(1);
        Country(2).SetCapitalId(3);
        Country(3).SetCapitalId(4);
        for (int32_t index = 1; index <= 4; ++index) {
            Country(index).SetReligion(Religion("solar"));
            Country(index).SetGovernment(Government("monarchy"));
            Country(index).UpdateProvinceStatistics();
        }
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    void TearDown() override {
        ClearCommandPrototypes();
        CCountryWorld::TearDown();
        CGovernmentDatabase::Release();
        CPolicyDatabase::Release();
        CDefines::Release();
    }
    std::string Religions() const override {
        return "solarian = { solar = { color = { 1 2 3 } papacy = yes allowed_conversion = { reformed } }\n"
               "             reformed = { color = { 2 2 2 } allowed_conversion = { solar } } }\n"
               "lunar = { moon = { color = { 3 2 1 } } }\n";
    }

    static const CGovernment& Government(const char* name) {
        return *CGovernmentDatabase::GetInstance().FindGovernment(name);
    }
    static const CIdea& Idea(const char* name) { return *CIdeaDatabase::GetInstance().FindIdea(name); }
    // A person on this machine plays the country (the local player's country too).
    void PlayAsHuman(int32_t index) const {
        GetCurrentGameState().SetController(Tag(index), CONTROLLER_LOCAL_HUMAN);
        PlayAs(index);
    }
    void SetStability(int32_t index, int32_t raw) const {
        CFixedPoint now;
        Country(index).GetStability(now);
        Country(index).ChangeStability(CFixedPoint::FromRaw(raw - now.GetRaw()));
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // A relation of the kind between two countries, taken into the game.
    void Relate(int32_t kind, int32_t first, int32_t second) const {
        AddRelation(kind, Tag(first), Tag(second), GetCurrentGameState().GetCurrentDate());
    }
};
