// The test map of tests/fixtures/map, copied into a fresh working folder as "map" and loaded from
// there, so that every test may change its files and caches.
//
//     x:  0123456789012345        1-4 land (1 across the east-west edge), 5 and 6 sea, 7 a lake;
//     0:  5555555555555555        '.' black, 'W' white, '?' a colour no province defines; a river
//     1:  1122222333664411        runs down column 7; 3 and 4 are joined by a strait through 6,
//     2:  1127722333664411        and the border of 1 and 2 is impassable.
//     3:  1127722.33664411
//     4:  1122222333664?11
//     5:  1122222333664411
//     6:  5555555555555555
//     7:  5555555W55555555
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "definitions/modifierdefinition.h"
#include "map/map.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "testsupport.h"

class CMapTest : public testing::Test {
protected:
    void SetUp() override {
        // The game always has its modifier catalogue before any country or province exists.
        CModifierDefinition::CreateDefinitions();
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
    }

    void TearDown() override {
        DestroyMap();
        DestroyCurrentGameState();
        CCountryDatabase::GetInstance().Clear();
    }

    CMap& LoadMap() { return *CreateMap(&m_graphics); }
    // Replaces a file of the map folder.
    static void WriteMapFile(const std::string& name, const std::string& text) { WriteTestFile("map/" + name, text); }
    // A path in the map folder.
    static std::string MapPath(const std::string& name) { return "map/" + name; }

    CTempFolder m_folder;
    CZAMGraphics m_graphics;
};

// The types of a province history's changes, oldest first.
inline std::vector<int32_t> HistoryTypes(const CProvince& province) {
    std::vector<int32_t> types;
    for (const auto& entry : province.GetHistory().GetEntries())
        for (const auto& change : entry->GetEntries()) types.push_back(change->GetType());
    return types;
}
