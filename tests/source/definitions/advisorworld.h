// The world of the advisor tests: the province world's test map and countries, two technology groups
// ("western" 1 and "eastern" 2 after the null group), two advisor types, the sample message types, and
// the game state made after them so that it holds one pool per group. Every advisor made by a test is
// deleted with the id registry's advisors afterwards.
#pragma once

#include <string>

#include "../map/provinceworld.h"
#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/advisortype.h"
#include "id/id.h"
#include "message/messagehandler.h"
#include "randomdraws.h"

class CAdvisorWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        using database_test::ReaderOver;
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        CAdvisor::SetIdCounter(1);
        CTechnologyDatabase::Release();
        CTechnologyDatabase::GetInstance().Read(
            *ReaderOver("technology.txt", "groups = { western = 1.000 eastern = 1.000 }\n"));
        CAdvisorTypeDatabase::GetInstance().Load(*ReaderOver(
            "advisortypes.txt", "trader = { trade_efficiency = 0.010 }\nsoldier = { land_morale = 0.050 }\n"));
        CMessageHandler::GetInstance().ReadMessageTypes(ReaderOver(
            "messagetypes.txt", ReadTestFile(std::string(OSTREL_DATA) + "/interface/messagetypes.txt")));
        // The pools are sized by the technology groups when the game state is made.
        DestroyCurrentGameState();
        SetToday("1450.3.4");
        GetCurrentGameState().SetupCountries();
    }

    void TearDown() override {
        GetCurrentGameState().GetAdvisorManagement().ClearPools();
        for (int32_t index = 1; index <= 3; ++index) Country(index).GetAdvisors().RemoveAll();
        DeleteRegisteredAdvisors();
        CMessageHandler::Release();
        CAdvisorTypeDatabase::Release();
        ShutdownIdRegistry();
        CProvinceWorld::TearDown();
    }

    static const CTechnologyGroup& Group(const char* name) {
        return *CTechnologyDatabase::GetInstance().FindGroup(name);
    }
    static const CAdvisorType& Type(const char* name) {
        return *CAdvisorTypeDatabase::GetInstance().FindAdvisorType(name);
    }
    static CAdvisorManagement& Pools() { return GetCurrentGameState().GetAdvisorManagement(); }
    static CGamePlaySettings& Options() { return GetCurrentGameState().GetGamePlaySettings(); }
    static std::vector<CMessage> Posted() { return CMessageHandler::GetInstance().GetPostedMessages(); }

    // The province owned by the country (owner and controller), with the base tax.
    void Own(int32_t provinceId, int32_t countryIndex, int32_t baseTaxRaw = 0) {
        CProvince& province = Province(provinceId);
        province.SetOwner(Tag(countryIndex), GetCurrentGameState().GetCurrentDate(), false, false);
        province.SetBaseTax(CFixedPoint::FromRaw(baseTaxRaw), false);
    }

    // A registered advisor of the type and skill arrived on the date in the province (not owned by the
    // test: the registry's advisors are deleted in TearDown).
    static CAdvisor& MakeAdvisor(int32_t location, const char* date = "1450.3.4", int32_t skill = 3) {
        auto* advisor = new CAdvisor;
        advisor->SetAdvisorName("Advisor " + std::to_string(CAdvisor::GetIdCounter()));
        advisor->SetAdvisorType(Type("trader"));
        advisor->SetSkill(skill);
        advisor->SetLocation(location);
        advisor->SetDate(CZAMDate(std::string(date)));
        advisor->AssignUniqueId();
        return *advisor;
    }

    // The advisors of a pool in list order, marked nodes left out.
    static std::vector<const CAdvisor*> PoolOf(int32_t groupIndex) {
        std::vector<const CAdvisor*> advisors;
        for (auto* node = Pools().GetPoolOfGroup(groupIndex)->GetHead(); node; node = node->next)
            if (!node->removed) advisors.push_back(node->value);
        return advisors;
    }

    CRandomState m_random;
};
