// The graphical culture types: read from a list of names in file order after the null type, found by
// their exact names (the later of a name listed twice), names registered as keywords, and the sample
// file holding the set that the country fallback names.
#include "mappresentation/graphicalculturetype.h"

#include <gtest/gtest.h>

#include <string>

#include "../definitions/definitionstestsupport.h"
#include "persist/keywords.h"

namespace {

class GraphicalCultureTypes : public testing::Test {
protected:
    void TearDown() override { CGraphicalCultureTypeDatabase::Release(); }
    static CGraphicalCultureTypeDatabase& Load(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CGraphicalCultureTypeDatabase& types = CGraphicalCultureTypeDatabase::GetInstance();
        types.Load(reader);
        return types;
    }
};

TEST_F(GraphicalCultureTypes, ReadsTheNamesInFileOrderAfterTheNullType) {
    const CGraphicalCultureTypeDatabase& types = Load("latingfx\n\"easterngfx\" steppegfx\n");
    ASSERT_EQ(types.GetCount(), 4);
    struct Case { const char* name; int32_t index; bool valid; };
    for (const Case& c : {Case{"noCultureType", 0, false}, Case{"latingfx", 1, true}, Case{"easterngfx", 2, true},
                          Case{"steppegfx", 3, true}}) {
        const CGraphicalCultureType* type = types.FindByName(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->GetIndex(), c.index) << c.name;
        EXPECT_EQ(type->IsValid(), c.valid) << c.name;
        EXPECT_EQ(type->GetKeywordId(), FindKeyword(c.name)) << c.name;
    }
    // Names are found exactly: another letter case, or a name never listed, is none.
    for (const char* name : {"LatinGfx", "nographicalculture", ""}) EXPECT_EQ(types.FindByName(name), nullptr) << name;
}

TEST_F(GraphicalCultureTypes, ANameListedTwiceIsFoundAsTheLater) {
    const CGraphicalCultureTypeDatabase& types = Load("latingfx easterngfx latingfx\n");
    EXPECT_EQ(types.GetCount(), 4);
    EXPECT_EQ(types.FindByName("latingfx")->GetIndex(), 3);
}

TEST_F(GraphicalCultureTypes, AnEmptyFileLeavesTheNullTypeAndALoadStartsAgain) {
    Load("latingfx\n");
    const CGraphicalCultureTypeDatabase& types = Load("");
    EXPECT_EQ(types.GetCount(), 1);
    EXPECT_EQ(types.FindByName("latingfx"), nullptr);
}

TEST_F(GraphicalCultureTypes, TheSampleWorldHasTheFallbackSetAndTheNativesSet) {
    definitions_test::CWorkingFolder data(OSTREL_DATA);
    ASSERT_TRUE(data.IsEntered());
    CReader reader(new CTextLexer(std::string("common\\graphicalculturetype.txt")), "UNNAMED_SESSION");
    CGraphicalCultureTypeDatabase& types = CGraphicalCultureTypeDatabase::GetInstance();
    types.Load(reader);
    for (const char* name : {"latingfx", "verdanian_gfx"}) EXPECT_NE(types.FindByName(name), nullptr) << name;
}

}  // namespace
