// Native types: their keys, the assignment of provinces (the later type wins, ids outside the map are
// logged and skipped), the null type and the uprising ids.
#include <gtest/gtest.h>

#include <map>

#include "databasetestsupport.h"
#include "definitions/nativetype.h"
#include "logrecorder.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/subunitdefinition.h"

using database_test::ReaderOver;

namespace {
// Province templates 0 to count - 1, remembering the type each was given.
class CTemplates final : public TNativeTypeTarget {
public:
    explicit CTemplates(int32_t count) : m_count(count) {}
    int32_t GetProvinceTemplateCount() const override { return m_count; }
    void SetProvinceNativeType(int32_t provinceId, const CNativeType& type) override { types[provinceId] = &type; }

    std::map<int32_t, const CNativeType*> types;

private:
    int32_t m_count;
};
}  // namespace

TEST(NativeTypes, AssignProvincesAndCheckTheirIds) {
    CGraphicalCultureTypeDatabase::GetInstance().Add("natives_gfx");
    CLogRecorder log;
    CTemplates templates(10);
    CNativeTypeDatabase& database = CNativeTypeDatabase::GetInstance();
    database.Load(*ReaderOver("natives.txt",
                              "hunters = { graphics = natives_gfx unit = no_such_unit provinces = { 1 2 3 } }\n"
                              "farmers = { graphics = unknown_gfx provinces = { 3 4 10 -1 } other = { 1 } }\n"),
                  templates);
    ASSERT_EQ(database.GetCount(), 3);
    const CNativeType& hunters = *database.FindNativeType("hunters");
    const CNativeType& farmers = database.GetNativeType(2);
    EXPECT_EQ(templates.types.size(), 4u);
    EXPECT_EQ(templates.types[1], &hunters);
    EXPECT_EQ(templates.types[3], &farmers);  // listed twice: the later type
    EXPECT_EQ(hunters.GetGraphics().GetTag(), "natives_gfx");
    EXPECT_EQ(&farmers.GetGraphics(), &CNullGraphicalCultureType::GetInstance());
    EXPECT_EQ(&hunters.GetUnit(), &CNullSubUnitDefinition::GetInstance());
    EXPECT_EQ(&farmers.GetUnit(), &CNullSubUnitDefinition::GetInstance());
    const std::string outside = " of native type 'farmers' is no province of the map in file natives.txt\n";
    EXPECT_EQ(log.Lines(LOG_ERROR),
              (std::vector<std::string>{"unknown unit 'no_such_unit' of native type 'hunters' in file natives.txt\n",
                                        "Province id 10" + outside, "Province id -1" + outside}));
    const std::vector<std::string> setup = log.Lines(LOG_SETUP);
    ASSERT_EQ(setup.size(), 3u);
    EXPECT_EQ(setup[0], "NativeType #0 tag = noNativeType name = " + CNullNativeType::GetInstance().GetLocalizedName() +
                            " provinces = 0\n");
    EXPECT_EQ(setup[2], "NativeType #2 tag = farmers name = farmers provinces = 4\n");
    // Every native type, the null one included, is valid through the type's interface.
    EXPECT_TRUE(static_cast<const CNativeType&>(CNullNativeType::GetInstance()).IsValid());
    EXPECT_FALSE(CNullNativeType::GetInstance().IsReal());  // what tells the null type apart
    EXPECT_EQ(&database.GetNativeType(0), &CNullNativeType::GetInstance());
}

TEST(NativeTypes, UprisingIdsCount) {
    SetNativeUprisingCounter(7);
    EXPECT_EQ(NewNativeUprisingId(), (SObjectId{40, 7}));
    EXPECT_EQ(NewNativeUprisingId(), (SObjectId{40, 8}));
    EXPECT_EQ(GetNativeUprisingCounter(), 9u);
}
