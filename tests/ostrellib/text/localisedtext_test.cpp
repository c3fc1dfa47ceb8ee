// Text instances: the name hash and its table (a list for a few names, buckets beyond), the template
// syntax, variants and grammar tags, parameters and text references.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "text/textdatabase.h"
#include "logrecorder.h"

namespace {
const SGrammar English(0, 0, 0, 1);

// One table text per case under the key T (plus any helper rows), in the English column.
class LocalisedText : public testing::Test {
protected:
    ~LocalisedText() override { SetTextDatabase(nullptr); }

    static void Load(const std::string& rows) {
        CMemoryBuffer buffer(rows.data(), rows.size());
        InitTextDatabase(buffer, 1);
    }
    static CLocalizedText Text(const std::string& key) { return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key); }
    // The text of T when the table defines it as `text`.
    std::string ShowText(const std::string& text) {
        m_log.Clear();
        Load("T;" + text + ";x\n");
        return Text("T").Format(English);
    }

    CLogRecorder m_log;
};
}  // namespace

TEST(NameHash, SignedBytesAndBuckets) {
    EXPECT_EQ(HashName(""), 0u);
    EXPECT_EQ(HashName("a"), 97u * 61u);
    EXPECT_EQ(HashName("ab"), (97u * 61u + 98u) * 61u);
    EXPECT_EQ(HashName("\xA3"), static_cast<uint32_t>(-93 * 61));  // bytes above 127 count as negative
}

TEST(NameHash, TableFindsTheLastAddedAndCopiesInOrder) {
    CNameTable<int> table;
    EXPECT_EQ(table.Find("x"), nullptr);
    table.Add("x", std::make_unique<int>(1));
    table.Add("x", std::make_unique<int>(2));
    table.Add("y", std::make_unique<int>(3));
    EXPECT_EQ(*table.Find("x"), 2);
    CNameTable<int> copy;
    copy.CopyFrom(table, [](const int& v) { return std::make_unique<int>(v); });
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(*copy.Find("x"), 2);
    EXPECT_EQ(*copy.Find("y"), 3);
}

// Tables of every size about the list's limit and far beyond it (where chains share buckets): each
// name finds its value added last, as a map of the names to their latest values says, in the table,
// in a copy of it made over a table of another size, and again after a clear and new values.
TEST(NameHash, EveryNameFindsItsLatestValueBelowAndBeyondTheListLimit) {
    const size_t limit = CNameTable<int>::ListLimit;
    for (const size_t count : {size_t{0}, size_t{1}, limit - 1, limit, limit + 1, 3 * limit, size_t{1200}}) {
        // Every third value reuses an earlier name.
        const auto nameOf = [](size_t i) { return "n" + std::to_string(i % 3 == 2 ? i / 3 : i); };
        CNameTable<int> table;
        std::map<std::string, int> latest;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(table.Add(nameOf(i), std::make_unique<int>(static_cast<int>(i))), static_cast<int>(i));
            latest[nameOf(i)] = static_cast<int>(i);
        }
        const auto matches = [&latest, count](const CNameTable<int>& t, const char* what) {
            EXPECT_EQ(t.GetCount(), static_cast<int>(count)) << what << " " << count;
            for (const auto& [name, value] : latest) {
                const int* found = t.Find(name);
                ASSERT_NE(found, nullptr) << what << " " << count << " " << name;
                EXPECT_EQ(*found, value) << what << " " << count << " " << name;
            }
            EXPECT_EQ(t.Find("absent"), nullptr) << what << " " << count;
        };
        matches(table, "added");
        for (const size_t other : {size_t{2}, size_t{600}}) {
            CNameTable<int> copy;
            for (size_t i = 0; i < other; ++i) copy.Add("old" + std::to_string(i), std::make_unique<int>(-1));
            copy.CopyFrom(table, [](const int& v) { return std::make_unique<int>(v); });
            matches(copy, other == 2 ? "copied over a small table" : "copied over a large table");
            EXPECT_EQ(copy.Find("old1"), nullptr) << count;
        }
        table.Clear();
        EXPECT_EQ(table.GetCount(), 0) << count;
        for (const auto& [name, value] : latest) EXPECT_EQ(table.Find(name), nullptr) << count << " " << name;
        for (auto& [name, value] : latest) {
            value += 5000;
            table.Add(name, std::make_unique<int>(value));
        }
        const size_t names = latest.size();
        EXPECT_EQ(table.GetCount(), static_cast<int>(names)) << count;
        for (const auto& [name, value] : latest) {
            ASSERT_NE(table.Find(name), nullptr) << count << " " << name;
            EXPECT_EQ(*table.Find(name), value) << count << " " << name;
        }
    }
}

// Names of any bytes (none at all, Windows-1252 letters and signs of 0x80 and above, a space, cases
// apart) each added again after the table has filled its list: every look finds the latest value of
// each name, before, across and after the move into buckets, and so does a copy of the result.
TEST(NameHash, NamesOfAnyBytesFindTheirLatestValueAcrossTheMoveIntoBuckets) {
    const std::vector<std::string> names{"", "\x80", "\xE9t\xE9", "\xFF\xFE", "a", "A", " ", "\x9F"};
    ASSERT_EQ(names.size(), CNameTable<int>::ListLimit);
    CNameTable<int> table;
    std::map<std::string, int> latest;
    const auto check = [&latest](const CNameTable<int>& t, const std::string& what) {
        for (const auto& [name, value] : latest) {
            const int* found = t.Find(name);
            ASSERT_NE(found, nullptr) << what;
            EXPECT_EQ(*found, value) << what;
        }
        EXPECT_EQ(t.Find("\xE9"), nullptr) << what;
        EXPECT_EQ(t.Find("a "), nullptr) << what;
    };
    int value = 0;
    // Once in the order given, then again from the last to the first, then the first once more.
    std::vector<std::string> order(names);
    order.insert(order.end(), names.rbegin(), names.rend());
    order.push_back(names.front());
    for (const std::string& name : order) {
        table.Add(name, std::make_unique<int>(value));
        latest[name] = value++;
        check(table, "after adding value " + std::to_string(value - 1));
    }
    EXPECT_EQ(table.GetCount(), static_cast<int>(order.size()));
    CNameTable<int> copy;
    copy.CopyFrom(table, [](const int& v) { return std::make_unique<int>(v); });
    check(copy, "copy");
    EXPECT_EQ(copy.GetCount(), table.GetCount());
}

TEST_F(LocalisedText, PlainTextsAndEscapes) {
    struct Case { const char* text; const char* shown; };
    for (auto c : std::initializer_list<Case>{{"Costs 5\\$", "Costs 5$"},
                                              {"Costs 5$", "Costs 5"},
                                              {"a\\@b\\\\c", "a@b\\c"},
                                              {"$$", ""},
                                              {"@@", ""},
                                              {"@Armada|FEMININE|@", ""},
                                              {"*", ""},
                                              {"**", "**"},
                                              {"say \"hi\"", "say \"hi\""}}) {
        EXPECT_EQ(ShowText(c.text), c.shown) << c.text;
        EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS).size(), 2u) << c.text;  // the build's header and trailer only
    }
}

TEST_F(LocalisedText, UnterminatedPlaceholderShowsItsBytesAndLogs) {
    Load("T;Hail $NAME;x\n");  // the text is parsed, and the fault logged, while the database is built
    std::vector<std::string> warnings = m_log.Lines(LOG_TEXT_WARNINGS);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[1], "TEXT ERROR: NAME\n");
    EXPECT_EQ(Text("T").Format(English), "Hail NAME");
}

TEST_F(LocalisedText, FormattedParameters) {
    struct Case { const char* text; bool isInt; const char* shown; };
    for (auto c : std::initializer_list<Case>{{"$N:%d$", true, "42"},
                                              {"$N:%s$", true, "42"},
                                              {"$N:%d$", false, "17"},
                                              {"$N:%s$", false, "17 apples"},
                                              {"$N:%x$", true, "Unknown format: %x"},
                                              {"$N:d$", true, "UNKNOWN TEXT FORMAT"},
                                              {"[$N:%d%%$]", true, "[42%]"},
                                              {"$N:%d%s$", true, "Unknown format: %d%s"}}) {  // one conversion only
        Load(std::string("T;") + c.text + ";x\n");
        CLocalizedText text = Text("T");
        if (c.isInt) {
            text.AddIntParameter("N", 42);
        } else {
            text.AddStringParameter("N", "  17 apples");
            text.AddStringParameter("N", "17 apples");
        }
        EXPECT_EQ(text.Format(English), c.shown) << c.text;
    }
}

TEST_F(LocalisedText, MissingParameterIsNamed) {
    for (const char* source : {"$WHO$", "$WHO:%d$", "$KEY#WHO$"}) {
        Load(std::string("T;") + source + ";x\n");
        m_log.Clear();
        EXPECT_EQ(Text("T").Format(English), "NO_TEXT_FOR_KEY WHO") << source;
        EXPECT_EQ(m_log.Lines(LOG_KERNEL_DEBUG), (std::vector<std::string>{"Failed to find text key WHO\n"})) << source;
    }
}

TEST_F(LocalisedText, StringParameterNumbers) {
    struct Case { const char* value; int32_t number; };
    for (auto c : std::initializer_list<Case>{
             {"17 apples", 17}, {" \t-5x", -5}, {"+8", 8}, {"apples", 0}, {"", 0}, {"99999999999", 2147483647}}) {
        EXPECT_EQ(CStringParameter("N", c.value).GetInt(), c.number) << c.value;
    }
}

TEST_F(LocalisedText, TheLastParameterOfANameWins) {
    Load("T;Hello $NAME$;x\n");
    CLocalizedText text = Text("T");
    text.AddStringParameter("NAME", "Anna");
    text.AddStringParameter("NAME", "Berta");
    EXPECT_EQ(text.Format(English), "Hello Berta");
}

TEST_F(LocalisedText, CopiesAreIndependent) {
    Load("T;$A$ and $B$;x\n");
    CLocalizedText original = Text("T");
    original.AddStringParameter("A", "one");
    original.AddStringParameter("B", "two");
    CLocalizedText copy = original;
    copy.AddStringParameter("B", "three");
    EXPECT_EQ(original.Format(English), "one and two");
    EXPECT_EQ(copy.Format(English), "one and three");
    original = copy;
    const CLocalizedText& itself = original;
    original = itself;
    EXPECT_EQ(original.Format(English), "one and three");
    EXPECT_EQ(original.GetParameterCount(), 3);
}

TEST_F(LocalisedText, VariantsByNumber) {
    Load("TREATY;treaties\xA3PLURAL~treaty;x\n");
    EXPECT_EQ(Text("TREATY").Format(SGrammar(0, 0, 0, 1)), "treaty");
    EXPECT_EQ(Text("TREATY").Format(SGrammar(1, 0, 0, 1)), "treaties");
    const auto& variants = GetTextDatabase().GetEntry("TREATY").GetVariants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].grammar, SGrammar(1, 0, 0, 1));
    EXPECT_EQ(variants[1].grammar, SGrammar(0, 0, 0, 1));
}

TEST_F(LocalisedText, TildeAndPoundInsidePlaceholdersDoNotSplit) {
    Load("T;$A~B$ \xA3 x~y;x\n");
    const auto& variants = GetTextDatabase().GetEntry("T").GetVariants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].textTemplate.ToSource(), "$A~B$ ");
    EXPECT_EQ(variants[1].textTemplate.ToSource(), "y");
}

TEST_F(LocalisedText, TextReferenceAgreesWithAnIntParameter) {
    Load("SHIPS;$COUNT$ @ship|MASCULINE@\xA3SINGULAR~$COUNT$ ships\xA3PLURAL;x\n"
         "FLEET;The fleet has $SHIPS#COUNT$.;x\n");
    struct Case { int32_t count; const char* shown; };
    for (auto c : std::initializer_list<Case>{{1, "The fleet has 1 ship."}, {3, "The fleet has 3 ships."},
                                              {0, "The fleet has 0 ships."}, {-1, "The fleet has -1 ships."}}) {
        CLocalizedText fleet = Text("FLEET");
        fleet.AddIntParameter("COUNT", c.count);
        EXPECT_EQ(fleet.Format(English), c.shown) << c.count;
    }
}

TEST_F(LocalisedText, TextReferenceAgreesWithTheGenderOfATextParameter) {
    Load("ARTICLE;der\xA3MASCULINE~die\xA3" "FEMININE~das\xA3NEUTER;x\n"
         "CITY;@Stadt|FEMININE@;x\n"
         "VILLAGE;@Dorf|NEUTER@;x\n"
         "PHRASE;$ARTICLE#PLACE$ $PLACE$;x\n");
    for (auto [key, shown] : {std::pair{"CITY", "die Stadt"}, std::pair{"VILLAGE", "das Dorf"}}) {
        CLocalizedText phrase = Text("PHRASE");
        phrase.AddTextParameter("PLACE", Text(key));
        EXPECT_EQ(phrase.Format(English), shown) << key;
    }
}

TEST_F(LocalisedText, ReferenceToAnUndefinedKeyIsEmptyAndAddsItQuietly) {
    Load("T;[$NOWHERE#N$];x\n");
    CLocalizedText text = Text("T");
    text.AddIntParameter("N", 2);
    EXPECT_EQ(text.Format(English), "[]");
    m_log.Clear();
    EXPECT_TRUE(GetTextDatabase().HasKey("NOWHERE"));
    EXPECT_EQ(Text("NOWHERE").Format(English), "");
    EXPECT_TRUE(m_log.Lines(LOG_TEXT_WARNINGS).empty());
}

// A reference back to a text being evaluated is cut at once, however often the text branches back,
// with one warning per key and call.
TEST_F(LocalisedText, ReferenceCyclesAreCutAtTheFirstRepeatedKey) {
    Load("LOOP;again $LOOP#N$;x\n"
         "PING;ping $PONG#N$;x\nPONG;pong $PING#N$;x\n"
         "A;x$A#N$$A#N$;x\n"
         "B;b$C#N$$C#N$;x\nC;c$B#N$$C#N$$B#N$;x\n");
    struct Case { const char* key; const char* shown; std::vector<std::string> cut; };
    for (const auto& c : std::vector<Case>{{"LOOP", "again ", {"LOOP"}},
                                           {"PING", "ping pong ", {"PING"}},
                                           {"A", "x", {"A"}},
                                           {"B", "bcc", {"B", "C"}}}) {
        for (int call = 0; call < 2; ++call) {  // each call warns again
            CLocalizedText text = Text(c.key);
            text.AddIntParameter("N", 1);
            m_log.Clear();
            EXPECT_EQ(text.Format(English), c.shown) << c.key;
            std::vector<std::string> warnings;
            for (const std::string& key : c.cut) warnings.push_back("TEXT ERROR: text reference cycle at key \"" + key + "\"\n");
            EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS), warnings) << c.key;
        }
    }
}

// A text may name itself through a text parameter: that is a value the code made, not a cycle.
TEST_F(LocalisedText, ATextParameterOfTheSameKeyIsNoCycle) {
    Load("QUOTE;<$INNER$ $SHIPS#N$>;x\nSHIPS;ships;x\n");
    CLocalizedText inner = Text("QUOTE");
    inner.AddStringParameter("INNER", "hi");
    inner.AddIntParameter("N", 2);
    CLocalizedText outer = Text("QUOTE");
    outer.AddTextParameter("INNER", inner);
    outer.AddIntParameter("N", 2);
    m_log.Clear();
    EXPECT_EQ(outer.Format(English), "<<hi ships> ships>");
    EXPECT_TRUE(m_log.Lines(LOG_TEXT_WARNINGS).empty());
}

// Texts that fan out without a cycle are bounded by the budget of one Format call: 10,000 text
// references or 64 KiB of output, after which the call stops with one warning.
TEST_F(LocalisedText, AWideFanOutStopsAtTheBudgetOfTheCall) {
    // Twenty levels that each name the next twice: about two million references.
    std::string rows;
    for (int level = 0; level < 20; ++level) {
        std::string next = "L" + std::to_string(level + 1);
        rows += "L" + std::to_string(level) + ";$" + next + "#N$$" + next + "#N$;x\n";
    }
    rows += "L20;w;x\n";
    // Ten times ten texts of 1000 bytes: 100 KB.
    rows += "WIDE;";
    for (int i = 0; i < 10; ++i) rows += "$TEN#N$";
    rows += ";x\nTEN;";
    for (int i = 0; i < 10; ++i) rows += "$KB#N$";
    rows += ";x\nKB;" + std::string(1000, 'k') + ";x\n";
    Load(rows);

    struct Case { const char* key; std::string shown; const char* warning; };
    for (const auto& c : std::vector<Case>{
             {"L0", std::string(4993, 'w'), "TEXT ERROR: text cut after 4993 bytes and 10000 text references\n"},
             {"WIDE", std::string(64 * 1024, 'k'), "TEXT ERROR: text cut after 65536 bytes and 73 text references\n"}}) {
        CLocalizedText text = Text(c.key);
        text.AddIntParameter("N", 1);
        m_log.Clear();
        EXPECT_EQ(text.Format(English), c.shown) << c.key;
        EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS), (std::vector<std::string>{c.warning})) << c.key;
    }
}

// A text parameter is formatted within the call that shows it, and its bytes count once.
TEST_F(LocalisedText, ATextParameterSpendsTheBudgetOnce) {
    std::string rows = "BIG;";
    for (int i = 0; i < 20; ++i) rows += "$KB#N$";
    rows += ";x\nKB;" + std::string(2000, 'k') + ";x\nOUT;$P$$P$;x\n";
    Load(rows);
    CLocalizedText big = Text("BIG");
    big.AddIntParameter("N", 1);
    CLocalizedText out = Text("OUT");
    out.AddTextParameter("P", big);
    m_log.Clear();
    EXPECT_EQ(out.Format(English), std::string(64 * 1024, 'k'));
    EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS),
              (std::vector<std::string>{"TEXT ERROR: text cut after 65536 bytes and 33 text references\n"}));
}

TEST_F(LocalisedText, ReferencesNestAtMostThirtyTwoDeep) {
    std::string rows;
    for (int level = 0; level < 40; ++level)
        rows += "D" + std::to_string(level) + ";" + std::to_string(level % 10) + "$D" + std::to_string(level + 1) + "#N$;x\n";
    Load(rows);
    CLocalizedText text = Text("D0");
    text.AddIntParameter("N", 1);
    m_log.Clear();
    EXPECT_EQ(text.Format(English), "01234567890123456789012345678901");
    EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS),
              (std::vector<std::string>{"TEXT ERROR: text references nested too deeply at key \"D32\"\n"}));
}

// Formats come from the tables, so they never reach printf: only "%d" or "%s" followed by plain text
// ("%%" included) is applied, any other format is refused whole, and a parameter's own text is never
// read as a format.
TEST_F(LocalisedText, HostileFormatsAreHarmless) {
    struct Case { const char* text; std::string value; std::string shown; };
    for (const auto& c : std::vector<Case>{
             {"$N:%s%s%s%s%n$", "17", "Unknown format: %s%s%s%s%n"},
             {"$N:%n$", "17", "Unknown format: %n"},
             {"$N:%$", "17", "Unknown format: %"},
             {"$N:%999999999d$", "17", "Unknown format: %999999999d"},
             {"$N:%.99999s$", "17", "Unknown format: %.99999s"},
             {"$N:%d%$", "17", "Unknown format: %d%"},
             {"$N:%s%%s$", "17", "17%s"},
             {"$N:%s$", "%s%n%x", "%s%n%x"},
             {"$N:%s$", std::string(5000, 'a'), std::string(4095, 'a')}}) {
        Load(std::string("T;") + c.text + ";x\n");
        CLocalizedText text = Text("T");
        text.AddStringParameter("N", c.value);
        EXPECT_EQ(text.Format(English), c.shown) << c.text;
    }
}

TEST_F(LocalisedText, VariantScores) {
    struct Case { SGrammar request; const char* shown; };
    Load("T;A\xA3PLURAL~B;x\n");
    for (auto c : std::initializer_list<Case>{{SGrammar(0, 0, 0, 1), "B"}, {SGrammar(1, 0, 0, 1), "A"},
                                              {SGrammar(1, 0, 0, 0), "A"}, {SGrammar(0, 0, 0, 3), "B"}}) {
        EXPECT_EQ(Text("T").Format(c.request), c.shown) << c.request.number << "/" << c.request.language;
    }
}

TEST_F(LocalisedText, PartsWriteTheirSource) {
    Load("T;Hi @ship|PLURAL|INDIRECT_OBJECT|FEMININE@, @plain@ $N$ $N:%d$ $K#N$ \\$;x\n");
    const CTextTemplate& parsed = GetTextDatabase().GetEntry("T").GetVariants().front().textTemplate;
    EXPECT_EQ(parsed.ToSource(), "Hi @ship|PLURAL|FEMININE|INDIRECT_OBJECT@, plain $N$ $N:%d$ $K#N$ $");
    std::vector<std::string> names;
    for (const auto& part : parsed.GetParts()) {
        for (const std::string& name : part->GetParameterNames()) names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"N", "N"}));
}

TEST(Grammar, TagsSetTheirFields) {
    SGrammar grammar;
    for (const char* tag : {"PLURAL", "FEMININE", "DIRECT_OBJECT", "plural", "NOTATAG"}) grammar.ApplyTag(tag);
    EXPECT_EQ(grammar, SGrammar(1, 1, 1, 0));
    EXPECT_EQ(grammar.GetTags(), "PLURAL|FEMININE|DIRECT_OBJECT");
    grammar.ApplyTag("SINGULAR");
    grammar.ApplyTag("SUBJECT");
    EXPECT_EQ(grammar.GetTags(), "FEMININE");
}
