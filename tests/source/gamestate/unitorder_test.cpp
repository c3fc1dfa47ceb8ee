// A province's units keep their order of arrival through a saved game: the countries' blocks place them
// country by country, and the order, which decides who joins a fight first, is read back after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "file/pathresolver.h"
#include "logrecorder.h"
#include "map/port.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "testsupport.h"
#include "unitworld.h"

namespace {

class UnitOrder : public CUnitWorld {
protected:
    std::string Save() {
        EXPECT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(m_folder.Join("game.zam"))));
        return ReadTestFile(m_folder.Join("game.zam"));
    }
    static bool LoadText(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        return GetCurrentGameState().Load(reader);
    }
    // The names of the units standing in the province, in its order.
    std::vector<std::string> Names(int32_t provinceId) {
        std::vector<std::string> names;
        for (const auto* node = Province(provinceId).GetUnits().GetHead(); node; node = node->next)
            names.push_back(node->value->GetName());
        return names;
    }

    // The saved unit orders, a line each.
    static std::vector<std::string> Records(const std::string& save) {
        std::vector<std::string> records;
        for (size_t at = save.find("unit_order="); at != std::string::npos; at = save.find("unit_order=", at + 1))
            records.push_back(save.substr(at, save.find('\n', at) - at));
        return records;
    }

    CTempFolder m_folder;
};

}  // namespace

// The second country's army came first; of one country's two armies the later raised came first; the
// second country's fleet came into the port first.
TEST_F(UnitOrder, AProvincesUnitsComeBackInTheirOrderOfArrival) {
    Raise<CArmy>(2, 2).SetName("second's");
    Raise<CArmy>(1, 2).SetName("first's");
    CArmy& early = Raise<CArmy>(1, 1);
    early.SetName("raised first, came later");
    Raise<CArmy>(1, 3).SetName("raised later, came first");
    Raise<CArmy>(3, 3).SetName("third's");
    early.MoveToProvince(Province(3));
    Raise<CNavy>(2, 2).SetName("second's fleet");
    Raise<CNavy>(1, 2).SetName("first's fleet");
    const std::vector<std::string> two = Names(2);
    const std::vector<std::string> three = Names(3);
    ASSERT_EQ(two, (std::vector<std::string>{"second's", "first's", "second's fleet", "first's fleet"}));
    ASSERT_EQ(three, (std::vector<std::string>{"raised later, came first", "third's", "raised first, came later"}));

    const std::string saved = Save();
    CLogRecorder log;
    ASSERT_TRUE(LoadText(saved));
    EXPECT_FALSE(log.Contains(LOG_ERROR, "unit order"));
    EXPECT_EQ(Names(2), two);
    EXPECT_EQ(Names(3), three);
    // The port holds the loaded game's fleets alone, in their order.
    ASSERT_NE(Province(2).GetPort(), nullptr);
    std::vector<std::string> port;
    for (const auto* node = Province(2).GetPort()->GetHead(); node; node = node->next) port.push_back(node->value->GetName());
    EXPECT_EQ(port, (std::vector<std::string>{"second's fleet", "first's fleet"}));
    // (The fixture's unit types are unnamed, so only the records are compared.)
    EXPECT_EQ(Records(Save()), Records(saved));
    EXPECT_EQ(Records(saved).size(), 2u);
}

// A hostile record changes no order it cannot name: no province, a list cut short, units standing elsewhere.
TEST_F(UnitOrder, ARecordThatNamesNothingChangesNothing) {
    Raise<CArmy>(2, 2).SetName("second's");
    Raise<CArmy>(1, 2).SetName("first's");
    const std::string saved = Save();
    ASSERT_NE(saved.find("unit_order="), std::string::npos);
    struct Case { const char* record; bool logged; };
    for (const Case& c : std::initializer_list<Case>{{"unit_order={ 99999 40 1 }", true},
                                                     {"unit_order={ -1 }", true},
                                                     {"unit_order={ 2 40 }", true},
                                                     {"unit_order=7", true},
                                                     {"unit_order={ 2 40 77777 41 5 }", false}}) {
        std::string text = saved;
        // The record goes last, after the game's own.
        text.insert(text.rfind('}'), std::string(c.record) + "\r\n");
        CLogRecorder log;
        ASSERT_TRUE(LoadText(text)) << c.record;
        EXPECT_EQ(log.Contains(LOG_ERROR, "unit order"), c.logged) << c.record;
        EXPECT_EQ(Names(2), (std::vector<std::string>{"second's", "first's"})) << c.record;
    }
}
