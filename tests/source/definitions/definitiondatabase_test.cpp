// The pattern of the definition databases: the name hash over signed bytes, names defined twice, the
// null entry, and the cultures as the plainest database built on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "databasetestsupport.h"
#include "definitions/culture.h"
#include "definitions/definitiondatabase.h"
#include "logrecorder.h"

using database_test::ReaderOver;

namespace {
// Checks the lookup that the definition databases share, first on a bare table and then through
// the cultures. A name is hashed and reduced modulo 511 to a bucket, while entries also stay
// reachable by index in the order they were added. This struct is the smallest entry the table
// tests need: a tag to hash and an index to tell two entries of one name apart. The culture tests
// then load real text and follow the null entries, repeated names and bad keys through to the log.
struct SEntry {
    std::string name;
    int32_t index;
    const std::string& GetTag() const { return name; }
};
}  // namespace

TEST(DefinitionDatabase, HashesNamesOverSignedBytes) {
    // Each step adds the signed byte and multiplies by 61: "a" gives 97 x 61 = 5917, and "ab"
    // gives (5917 + 98) x 61 = 366915, which leaves 17 modulo 511.
    struct Case { const char* text; uint32_t hash; uint32_t bucket; };
    for (auto c : std::initializer_list<Case>{
             {"", 0u, 0u}, {"a", 5917u, 296u}, {"ab", 366915u, 17u},
             // 0xE9 adds -23, not 233: (0 - 23) * 61 wraps.
             {"\xE9", static_cast<uint32_t>(-23 * 61), static_cast<uint32_t>(-23 * 61) % 511u}}) {
        EXPECT_EQ(HashString(c.text), c.hash) << c.text;
        EXPECT_EQ(HashString(c.text) % 511u, c.bucket) << c.text;
    }
}

TEST(DefinitionDatabase, FindsTheLaterOfTwoEntriesOfOneName) {
    CDefinitionTable<SEntry> table;
    SEntry null{"nothing", 0};
    // The table refers to this entry without owning it, so Find returns the address of the local
    // object.
    table.AddUnowned(null);
    table.Add(std::make_unique<SEntry>(SEntry{"grain", 1}));
    table.Add(std::make_unique<SEntry>(SEntry{"grain", 2}));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.Find("grain")->index, 2);
    EXPECT_EQ(table.Get(1).index, 1);  // both stay in the vector with their own indices
    EXPECT_EQ(table.Find("nothing"), &null);
    // Names match by exact letter case, and a miss gives a null pointer, not the null entry.
    EXPECT_EQ(table.Find("Grain"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find("grain"), nullptr);
}

TEST(Cultures, LoadGroupsWithTheNullGroupFirst) {
    CLogRecorder log;
    auto reader = ReaderOver("cultures.txt",
                             "westfolk = { valdorian tasselian }\n"
                             "empty = { }\n"
                             "heartfolk = { holmic valdorian }\n");
    CCultureDatabase& cultures = CCultureDatabase::GetInstance();
    cultures.Load(*reader);

    // The null group and the three groups of the file, the empty one included.
    ASSERT_EQ(cultures.GetGroupCount(), 4);
    EXPECT_EQ(&cultures.GetCultureGroup(0), &CCultureGroup::GetNullGroup());
    EXPECT_EQ(cultures.FindCulture("noculture"), &CNullCulture::GetInstance());
    EXPECT_FALSE(CNullCulture::GetInstance().IsValid());
    // A culture named in two groups exists twice; the later one is found.
    EXPECT_EQ(cultures.FindCulture("valdorian")->GetGroup().GetTag(), "heartfolk");
    EXPECT_EQ(cultures.FindCulture("tasselian")->GetGroup().GetIndex(), 1);
    EXPECT_EQ(cultures.FindCultureGroup("empty").GetCultures().GetCount(), 0);
    // An unknown group gives the null group, but an unknown culture gives a null pointer, so only
    // the second result needs a check before use.
    EXPECT_EQ(&cultures.FindCultureGroup("nonesuch"), &CCultureGroup::GetNullGroup());
    EXPECT_EQ(cultures.FindCulture("nonesuch"), nullptr);

    const std::vector<std::string> setup = log.Lines(LOG_SETUP);
    ASSERT_EQ(setup.size(), 4u);
    // The null group has an empty name, hence the two spaces before the arrow, and it lists the
    // null culture as its member.
    EXPECT_EQ(setup[0], "Culture Group #0 tag = noculturegroup name =  ===>" +
                            CNullCulture::GetInstance().GetLocalizedName() + " \n");
    EXPECT_EQ(setup[1], "Culture Group #1 tag = westfolk name = westfolk ===>valdorian tasselian \n");
    EXPECT_EQ(setup[2], "Culture Group #2 tag = empty name = empty ===>\n");
}

TEST(Cultures, AKeyWithoutABlockIsLoggedAndPassedOver) {
    CLogRecorder log;
    auto reader = ReaderOver("cultures.txt", "broken = 3\nwestfolk = { kestrish }\n");
    CCultureDatabase::GetInstance().Load(*reader);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "'broken' needs a block { } in file"));
    // "broken" adds no group, so only the null group and westfolk are counted.
    EXPECT_EQ(CCultureDatabase::GetInstance().GetGroupCount(), 2);
    EXPECT_NE(CCultureDatabase::GetInstance().FindCulture("kestrish"), nullptr);
}
