// The computer-player world with a country that may build and choose: three governments (a monarchy
// that may become a reform of less administrative efficiency or an equal of more worth), two policy
// sliders (one of prestige at its right end, one at its left), four ideas against governments, a technology table
// whose first level allows the fort, the palace (not the weavery), the three governments and two
// ideas, and the country DDD, made after them so that it holds their sliders, slots and level, owning
// province 2 (its capital, a city). Its computer player is made on request.
#pragma once

#include <memory>
#include <string>

#include "../definitions/databasetestsupport.h"
#include "aiworld.h"
#include "definitions/building.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "map/ownerarea.h"
#include "map/province.h"

// The computer-player world where AAA may colonise: province 1, its capital, a city in its capital's
// owner area, next to the province opened to its colonists.
class CAIColonyWorld : public CAIWorld {
protected:
    void TearDown() override {
        for (int32_t id = 1; id <= 4; ++id) Province(id).SetOwnerArea(nullptr);
        CAIWorld::TearDown();
    }
    // The province (no city, without owner) known to AAA next to its capital city in its home area.
    void OpenToColonists(int32_t provinceId) {
        Province(1).SetCitySize(CFixedPoint::FromRaw(2'000'000), false, false);
        Province(1).SetOwnerArea(&m_home);
        Province(provinceId).Discover(Tag(1), GetCurrentGameState().GetCurrentDate(), false, false);
        Province(provinceId).SetCitySize(CFixedPoint(), false, false);
    }

    COwnerArea m_home;
};

class CAIEconomyWorld : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        using database_test::ReaderOver;
        CGovernmentDatabase::GetInstance().Load(*ReaderOver(
            "governments.txt",
            "monarchy = { adm_efficiency = 0.500 global_tax_modifier = 0.100 allowed_conversion = { reform = 1.000 "
            "equal = 1.000 } }\nreform = { adm_efficiency = 0.400 global_tax_modifier = 0.100 }\n"
            "equal = { adm_efficiency = 0.500 global_tax_modifier = 0.200 }\n"));
        CPolicyDatabase::GetInstance().Read(*ReaderOver(
            "policies.txt", "rising = { right_specific = { prestige = 0.010 } }\n"
                           "falling = { left_specific = { prestige = 0.010 } }\n"));
        CIdeaDatabase::Release();
        CIdeaDatabase::GetInstance().Read(*ReaderOver(
            "ideas.txt", "war = { first = { cb_on_government_enemies = yes } second = { cb_on_government_enemies = yes }\n"
                         "        third = { cb_on_government_enemies = yes } fourth = { cb_on_government_enemies = yes } }\n"));
        CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "tables = { " + TechnologyTables() + " }\n"));
        m_builderTag = CCountryDatabase::GetInstance().AddCountry("DDD");
        GetCurrentGameState().SetupCountries();
        CCountry& builder = Builder();
        builder.GetTechnologyStatus().Recalculate();
        builder.SetIdler(&m_idler);
        CProvince& home = Province(2);
        home.SetOwnerAndController(m_builderTag, GetCurrentGameState().GetCurrentDate(), false);
        home.SetCitySize(CFixedPoint::FromRaw(2'000'000), false, false);
        builder.SetCapitalId(2);
    }
    void TearDown() override {
        m_builderPlayer.reset();
        Builder().SetAI(nullptr);
        Builder().SetIdler(nullptr);
        CAIWorld::TearDown();
        CPolicyDatabase::Release();
        CGovernmentDatabase::Release();
    }

    // The technology tables read, table A first (a world may add more after it).
    virtual std::string TechnologyTables() const {
        return "A = { technology = { id = 0 fort = yes palace = yes monarchy = yes reform = yes equal = yes "
               "allowed_ideas = 2 } technology = { id = 1 } }";
    }

    CCountry& Builder() const { return *m_builderTag.GetCountry(); }
    // The builder country's computer player, made once.
    CCountryAI& BuilderPlayer() {
        if (!m_builderPlayer) {
            m_builderPlayer = std::make_unique<CCountryAI>(m_builderTag);
            Builder().SetAI(m_builderPlayer.get());
        }
        return *m_builderPlayer;
    }
    // The building of the name, to read values into.
    static CBuilding& EditBuilding(const char* name) { return *CBuildingDatabase::GetInstance().FindBuilding(name); }
    static CGovernment& EditGovernment(const char* name) { return *CGovernmentDatabase::GetInstance().FindGovernment(name); }
    static const CGovernment& Government(const char* name) {
        return *CGovernmentDatabase::GetInstance().FindGovernment(name);
    }

    CCountryTag m_builderTag;
    std::unique_ptr<CCountryAI> m_builderPlayer;
};
