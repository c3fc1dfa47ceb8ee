// The country's block: a fresh country's exact text, the rules of the reader (loan size, a short
// distribution list, references of the wrong class, unknown sub-unit types and keys), the graphics
// fallback, a block written, read and written again unchanged (with its statuses toward the countries
// with land), and income booked by its category.
#include "country/country.h"

#include <gtest/gtest.h>

#include <string>

#include "../definitions/definitionstestsupport.h"
#include "country/countrydatabase.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/definitionloader.h"
#include "definitions/monarch.h"
#include "definitions/technology.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "logrecorder.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "sound/sound.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// The fixture has no fields of its own: countries, technology tables and the game state sit behind
// global accessors, so whatever a test puts there would reach the next one if TearDown did not
// drop it.
class Country : public testing::Test {
protected:
    // Loans, leaders and advisors take their ids from this registry, so it has to stand before a
    // test makes or reads one.
    void SetUp() override { InitIdRegistry(0, 0); }
    // The registry is opened first and shut last, so the game state and the databases are taken
    // down while ids can still be looked up.
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
        ShutdownIdRegistry();
    }
    // The country belongs to the database and the caller gets a plain reference, good until
    // TearDown releases the databases. No test deletes one.
    static CCountry& Make(const char* code) { return *CCountryDatabase::GetInstance().AddCountry(code).GetCountry(); }
    // Five technology tables: the country has seven budget sliders.
    static void MakeFiveTables() {
        // Empty tables are enough, since the slider count depends on how many there are: five give
        // seven sliders, none gives the two of a fresh country. The tests call this before Make,
        // so that the country starts with all seven.
        ReadFromTextInto("tables = { A = { technology = { } } B = { technology = { } } C = { technology = { } }\n"
                         "           D = { technology = { } } E = { technology = { } } }\n");
    }
    // Reads into the technology database, not into a country. The buffer is built on the caller's
    // string, which therefore has to live until Read returns.
    static void ReadFromTextInto(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CTechnologyDatabase::GetInstance().Read(reader);
    }
    // Raw values are thousandths, so a share of 0.300 comes out as 300 and lists compare exactly,
    // without rounding in the test.
    static std::vector<int32_t> Shares(const CCountry& country) {
        std::vector<int32_t> shares;
        for (const auto& slider : country.GetDistribution()) shares.push_back(slider->GetValue().GetRaw());
        return shares;
    }
};

// The comparison covers the whole text, so the order of the keys counts as much as their values. A
// key added to the writer, moved or given another default has to be changed here too.
TEST_F(Country, AFreshCountryWritesItsDefaults) {
    CCountry& valdoria = Make("VAL");
    // The fixed-point list form: the values on a line of their own, each followed by a blank, inside
    // the ledger's block.
    const auto zeros = [](int count) {
        // The blank follows the last value as well: zeros(2) gives "0.000 0.000 " and then the
        // line break.
        std::string values;
        for (int i = 0; i < count; ++i) values += "0.000 ";
        return "{\n    " + values + "\n}\n";
    };
    // A date that was never set is written as year 1, month 0, day 0. Three keys share this text:
    // last_bankrupt, wartax and last_policy_change.
    const std::string date = "{\nyear=1\nmonth=0\nday=0\n}\n";
    // Income tables have 14 entries and expense tables 25. The keys ending in "table" hold last
    // month's entries by category, while lastmonthincome and lastmonthexpense are single totals at
    // the end of the block.
    const std::string ledger = "ledger={\nincome=" + zeros(14) + "expense=" + zeros(25) + "thismonthincome=" +
                               zeros(14) + "thismonthexpense=" + zeros(25) + "lastmonthincometable=" + zeros(14) +
                               "lastmonthexpensetable=" + zeros(25) + "lastyearincome=" + zeros(14) +
                               "lastyearexpense=" + zeros(25) + "lastmonthincome=0.000\nlastmonthexpense=0.000\n}\n";
    // Not every default is zero: merchants are sent automatically, both maintenances stand at
    // 1.000 and the loan size is 6. No technology table was read, so two sliders share the budget
    // at 0.500 each.
    EXPECT_EQ(WriteMembers(valdoria),
              "flags={\n}\ncapital=0\ntechnology={\n}\nauto_send_merchants=yes\nprestige=0.000\n"
              "stability=0.000\nstability_investment=0.000\ntreasury=0.000\ncurrent_income=0.000\n"
              "estimated_monthly_income=0.000\ninflation=0.000\nlast_bankrupt=" + date + "wartax=" + date +
                  "war_exhaustion=0.000\nland_maintenance=1.000\nnaval_maintenance=1.000\narmy_tradition=0.000\n"
                  "navy_tradition=0.000\ndistribution={\n0.500 0.500 \n}\n" + ledger +
                  "cancelled_loans=0\nloan_size=6\nbadboy=0.000\ncolonists=0.000\nmerchants=0.000\n"
                  "missionaries=0.000\nspies=0.000\ndiplomats=0.000\nlast_policy_change=" + date +
                  "manpower=0.000\n");
}

// "human" is written when the controllers say a person plays the country, on any machine; never for
// the rebels, natives and pirates, whoever plays them.
TEST_F(Country, IsWrittenAsPlayedByAPersonWhenItsControllerSaysSo) {
    // The countries are made before SetupCountries runs, so that it finds all four when the
    // controllers are set afterwards.
    for (const char* code : {"VAL", "REB", "NAT", "PIR"}) Make(code);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetupCountries();
    struct Case {
        const char* code;
        int32_t controller;
        bool human;
    };
    // The three VAL rows set the controller of the same country anew each time, so they also show
    // that the answer follows the current controller and is not kept from an earlier one.
    for (const Case& c : {Case{"VAL", CONTROLLER_COMPUTER, false}, Case{"VAL", CONTROLLER_LOCAL_HUMAN, true},
                          Case{"VAL", CONTROLLER_REMOTE_HUMAN, true}, Case{"REB", CONTROLLER_LOCAL_HUMAN, false},
                          Case{"NAT", CONTROLLER_REMOTE_HUMAN, false}, Case{"PIR", CONTROLLER_COMPUTER, false}}) {
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(c.code);
        game.SetController(tag, c.controller);
        // "human" is the first key of the block when it is written at all; otherwise the text
        // starts with "flags". Looking at the start is therefore enough.
        EXPECT_EQ(WriteMembers(*tag.GetCountry()).starts_with("human=yes\n"), c.human) << c.code << " " << c.controller;
    }
}

TEST_F(Country, ReadsTheLoanSizeWithinOneToAHundred) {
    CCountry& valdoria = Make("VAL");
    struct Case { const char* text; int32_t size; };
    // A size out of range becomes 1, not the nearest bound: 101 and 250 give 1, not 100. The bound
    // 100 itself is kept.
    for (const Case& c : {Case{"0", 1}, Case{"101", 1}, Case{"250", 1}, Case{"100", 100}, Case{"-2147483648", 1},
                          Case{"37", 37}}) {
        ReadFromText(valdoria, std::string("loan_size = ") + c.text + "\n");
        EXPECT_EQ(valdoria.GetLoanSize(), c.size) << c.text;
    }
}

TEST_F(Country, AShortDistributionListSetsOnlyItsSliders) {
    MakeFiveTables();
    CCountry& valdoria = Make("VAL");
    // One seventh is 0.142857, rounded to 0.143. The seven shares thus add up to 1.001, not
    // exactly 1.
    ASSERT_EQ(Shares(valdoria), (std::vector<int32_t>{143, 143, 143, 143, 143, 143, 143}));
    // Values are taken by position, and the sliders after them are not rescaled: the shares now
    // add up to 300 + 200 + 5 * 143 = 1215 thousandths.
    ReadFromText(valdoria, "distribution = { 0.300 0.200 }\n");
    EXPECT_EQ(Shares(valdoria), (std::vector<int32_t>{300, 200, 143, 143, 143, 143, 143}));
    // Extra values are dropped.
    ReadFromText(valdoria, "distribution = { 1 2 3 4 5 6 7 8 9 }\n");
    // The reader does not hold a share to 1 either: "7" is kept as 7000 thousandths, while the 8
    // and 9 have no slider to go to.
    EXPECT_EQ(Shares(valdoria), (std::vector<int32_t>{1000, 2000, 3000, 4000, 5000, 6000, 7000}));
    valdoria.Reset();
    EXPECT_EQ(Shares(valdoria), (std::vector<int32_t>{143, 143, 143, 143, 143, 143, 143}));
}

// A saved value that the game keeps within bounds is brought within them when read, with a line: a
// stability of 2147483.647 would otherwise tax the country into ruin every month.
TEST_F(Country, ValuesOutsideTheirBoundsAreBroughtWithinThem) {
    // One country takes all the rows in turn, so each row overwrites what an earlier row left
    // under the same key.
    CCountry& valdoria = Make("VAL");
    struct Case {
        const char* key;
        const char* value;
        int32_t raw;  // as read
        // Tells a corrected value from one that was already at the bound: a stability of -4 and
        // one of -3 both end as -3000, but just the first is logged.
        bool logged;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        CFixedPoint (*get)(const CCountry&);
    };
    // Some getters fill a parameter and others return the value; these wrappers give them one form
    // for the table.
    const auto stability = [](const CCountry& c) { CFixedPoint v; c.GetStability(v); return v; };
    const auto prestige = [](const CCountry& c) { return c.GetPrestige(); };
    const auto army = [](const CCountry& c) { CFixedPoint v; c.GetArmyTradition(v); return v; };
    const auto navy = [](const CCountry& c) { CFixedPoint v; c.GetNavyTradition(v); return v; };
    const auto colonists = [](const CCountry& c) { return c.GetPool(POOL_COLONISTS); };
    const auto diplomats = [](const CCountry& c) { return c.GetPool(POOL_DIPLOMATS); };
    const auto inflation = [](const CCountry& c) { CFixedPoint v; c.GetInflation(v); return v; };
    const auto manpower = [](const CCountry& c) { CFixedPoint v; c.GetManpower(v); return v; };
    const auto badboy = [](const CCountry& c) { CFixedPoint v; c.GetBadboy(v); return v; };
    // The rows show the bounds from both sides: stability runs from -3 to 3, traditions stop at 0
    // below and 1 above, and the pools of colonists and diplomats at 0 and 5. Inflation has a
    // floor of -1000, so -2147483.648 is raised to it although it would fit in 32 bits, while
    // 2147483.648 is one thousandth beyond the largest raw value and is cut to that.
    for (const Case& c : std::initializer_list<Case>{
             {"stability", "2147483.647", 3000, true, stability},
             {"stability", "-4", -3000, true, stability},
             {"stability", "-3", -3000, false, stability},
             {"prestige", "1.001", 1000, true, prestige},
             {"prestige", "-0.500", -500, false, prestige},
             {"army_tradition", "-0.001", 0, true, army},
             {"navy_tradition", "99", 1000, true, navy},
             {"colonists", "5.001", 5000, true, colonists},
             {"diplomats", "-2", 0, true, diplomats},
             {"diplomats", "4.500", 4500, false, diplomats},
             // Inflation above 1000 is held until the month's end caps it: read as it stands up to the
             // 32-bit range; a number beyond that range is no value the game holds.
             {"inflation", "1000.001", 1'000'001, false, inflation},
             {"inflation", "2147483.647", INT32_MAX, false, inflation},
             {"inflation", "2147483.648", INT32_MAX, true, inflation},
             {"inflation", "99999999999", INT32_MAX, true, inflation},
             {"inflation", "-5.308", -5308, false, inflation},
             {"inflation", "-2147483.648", -1'000'000, true, inflation},
             {"manpower", "-1", 0, true, manpower},
             {"manpower", "99999999999", INT32_MAX, true, manpower},
             {"badboy", "-0.250", 0, true, badboy},
         }) {
        const std::string text = std::string(c.key) + " = " + c.value + "\n";
        // A new recorder for each row keeps a line logged by an earlier row from counting for this
        // one.
        CLogRecorder log;
        ReadFromText(valdoria, text);
        EXPECT_EQ(c.get(valdoria).GetRaw(), c.raw) << text;
        EXPECT_EQ(log.Contains(LOG_ERROR, "brought within"), c.logged) << text;
    }
}

// Effects raise inflation beyond 1000 and only the month's end caps it: a game saved within the month
// reads back the inflation it held; a value that is no number leaves it as it was, with the reader's error.
TEST_F(Country, InflationAboveAThousandSurvivesASave) {
    CCountry& valdoria = Make("VAL");
    // A whole 5000 and then 250 thousandths make 5,000,250 raw, so a loss of the fraction in the
    // written text would show as well.
    valdoria.AddInflation(CFixedPoint(5000));
    valdoria.AddInflation(CFixedPoint::FromRaw(250));
    // The written members do not carry the country's own tag, so another country can read them.
    // ULM starts with no inflation, and what it holds afterwards can have come from the text
    // alone.
    CCountry& read = Make("ULM");
    CLogRecorder log;
    ReadFromText(read, WriteMembers(valdoria));
    CFixedPoint inflation;
    read.GetInflation(inflation);
    EXPECT_EQ(inflation.GetRaw(), 5'000'250);
    EXPECT_FALSE(log.Contains(LOG_ERROR, "brought within"));

    const std::string hostile = "inflation = nan\n";
    CMemoryBuffer buffer(hostile.data(), hostile.size());
    // The reader is built by hand here because the test has to ask it afterwards whether it met an
    // error.
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    read.Read(reader);
    read.GetInflation(inflation);
    EXPECT_EQ(inflation.GetRaw(), 5'000'250);
    EXPECT_FALSE(reader.IsOk());
}

TEST_F(Country, AReferenceToAnObjectOfAnotherClassStaysUnresolved) {
    CLeader leader;
    // The registered object is a leader, whose id type is the 38 in the block below. The id
    // therefore exists, and what is tested is its class, not a missing object.
    leader.Register(SObjectId{CLeader::IdType, 5});
    CCountry& valdoria = Make("VAL");
    const std::string block = "{ id = 5 idtype = 38 }\n";
    // The same block goes to three keys in one read. The two that want a monarch leave it alone,
    // and "leader" takes it, which shows that the reference itself is sound.
    ReadFromText(valdoria, "monarch = " + block + "previous_monarch = " + block + "leader = " + block);
    EXPECT_FALSE(valdoria.GetMonarch().IsValid());
    EXPECT_TRUE(valdoria.GetPreviousMonarchs().empty());
    EXPECT_EQ(valdoria.GetLeaders(), (std::vector<const CLeader*>{&leader}));
}

// A hostile save that names one leader or advisor twice gets him once, with a line that says so.
TEST_F(Country, ALeaderOrAdvisorNamedTwiceIsTakenOnce) {
    CLeader leader;
    leader.Register(SObjectId{CLeader::IdType, 5});
    CAdvisor advisor;
    advisor.Register(SObjectId{CAdvisor::IdType, 6});
    struct Case {
        const char* code;
        const char* key;
        const char* block;
        const char* line;
    };
    // Each row uses a country of its own, so the advisor row starts without the leader that the
    // first row gave to VAL.
    for (const Case& c : {Case{"VAL", "leader", "{ id = 5 idtype = 38 }", "the leader 5 is listed twice"},
                          Case{"ULM", "advisor", "{ id = 6 idtype = 39 }", "the advisor 6 is hired twice"}}) {
        CCountry& country = Make(c.code);
        CLogRecorder log;
        const std::string entry = std::string(c.key) + " = " + c.block + "\n";
        // Both entries stand in one text, so the second is met while the first is already held.
        ReadFromText(country, entry + entry);
        EXPECT_TRUE(log.Contains(LOG_ERROR, c.line)) << c.key;
        if (std::string(c.key) == "leader") {
            EXPECT_EQ(country.GetLeaders(), (std::vector<const CLeader*>{&leader}));
        } else {
            int32_t hired = 0;
            // An advisor's node can stay in the list marked as removed, so the live ones are
            // counted instead of taking the length of the list.
            for (const auto* node = country.GetAdvisors().GetHead(); node; node = node->next) hired += node->removed ? 0 : 1;
            EXPECT_EQ(hired, 1);
        }
    }
}

TEST_F(Country, UnknownNamesAreLoggedAndSpoilOnlyTheirKey) {
    // The culture is added first because the fallback looks it up by this name when the country is
    // read.
    CGraphicalCultureTypeDatabase::GetInstance().Add("latingfx");
    CCountry& valdoria = Make("VAL");
    // The recorder starts after Make, so the line about the missing graphical culture found below
    // was written during the read, not at creation.
    CLogRecorder log;
    // A good key comes last on purpose: the treasury is right at the end just when the reader has
    // skipped the unknown keys, including the nested braces of "mystery", and gone on at the
    // proper place.
    ReadFromText(valdoria, "infantry = \"no_such_unit\"\nwibble = 3\nmystery = { a = { b } }\narmy = { name = x }\n"
                           "historical_ideas = { no_idea }\ntreasury = 12.5\n");
    // An unknown unit gives the shared null definition, not a null pointer, so the address is
    // compared.
    EXPECT_EQ(&valdoria.GetPreferredSubUnit(0), &CNullSubUnitDefinition::GetInstance());
    EXPECT_TRUE(log.Contains(LOG_ERROR, "no_such_unit"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown tag ==>'wibble'<==  in country file "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown tag ==>'mystery'<==  in country file "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown idea-type ==>'no_idea'<== for historical ideas"));
    // "army" is a key the country knows, so its block passes without a line, unlike "wibble" and
    // "mystery".
    EXPECT_FALSE(log.Contains(LOG_ERROR, "'army'"));
    CFixedPoint treasury;
    valdoria.GetTreasury(treasury);
    EXPECT_EQ(treasury.GetRaw(), 12500);
    // Without "graphical_culture" the country takes "latingfx", with one line.
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No gfxculturetype set for VAL"));
    ASSERT_NE(valdoria.GetGraphicalCulture(), nullptr);
    EXPECT_EQ(valdoria.GetGraphicalCulture()->GetTag(), "latingfx");
}

TEST_F(Country, ResetGivesBackTheDefaults) {
    MakeFiveTables();
    CCountry& valdoria = Make("VAL");
    // Taken after the tables are read, so this text already has seven sliders, the number that
    // Reset has to give back.
    const std::string fresh = WriteMembers(valdoria);
    ReadFromText(valdoria, "capital = 7\nluck = yes\ntreasury = 5\nflags = { crusade = yes }\nloan_size = 40\n"
                           "distribution = { 0.1 0.2 }\nledger = { income = { 1 2 3 } }\nloan = { amount = 3 }\n"
                           "manpower = 2\nwartax = { year = 1450 month = 3 day = 2 }\nmerchants = 1\n");
    // Guards the test: if the read changed nothing, the comparison after Reset would hold without
    // proving anything.
    ASSERT_NE(WriteMembers(valdoria), fresh);
    valdoria.Reset();
    EXPECT_EQ(WriteMembers(valdoria), fresh);
    EXPECT_TRUE(valdoria.GetLoans().empty());
}

TEST_F(Country, ABlockWrittenReadAndWrittenAgainIsUnchanged) {
    MakeFiveTables();
    // The status toward a country with land is written under its tag, toward one without none.
    Make("MER").AddOwnedProvince(3);
    // TAS owns no province, so its status is the one that should be left out of the text.
    Make("TAS");
    CCountry& valdoria = Make("VAL");
    // The values differ from the defaults, so a key lost in writing or reading shows up. The loan
    // brings its own id, 3 of type 40, and a lender that exists.
    ReadFromText(valdoria, "capital = 7\nluck = yes\nconvert = yes\nauto_send_merchants = no\ntreasury = -12.250\n"
                           "flags = { crusade = yes }\nwartax = { year = 1450 month = 3 day = 2 }\n"
                           "distribution = { 0.1 0.2 0.3 0.1 0.1 0.1 0.1 }\nloan_size = 40\ncancelled_loans = 2\n"
                           "ledger = { income = { 1 2 3 } lastmonthincome = 4.5 }\n"
                           "loan = { id = { id = 3 idtype = 40 } lender = \"MER\" interest = 7 amount = 300 "
                           "expiry_date = { year = 1460 month = 1 day = 1 } }\nspies = 2.5\nbadboy = 1.25\n"
                           "elector = yes\nMER = { value = -12.5 trade_refusal = yes }\nTAS = { value = 40 }\n");
    const std::string first = WriteMembers(valdoria);
    EXPECT_NE(first.find("elector=yes"), std::string::npos) << first;
    EXPECT_NE(first.find("MER={\nvalue=-12.500\ntrade_refusal=yes\n}\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("TAS={"), std::string::npos) << first;
    // The status toward TAS is still held in memory with its value of 40; it is left out of the
    // text alone.
    EXPECT_EQ(valdoria.GetRelation(CCountryDatabase::GetInstance().FindTag("TAS")).GetValue(), CFixedPoint(40));
    // The loan's id is the first country's until it lets the loan go.
    valdoria.Reset();
    CCountry& copy = Make("KES");
    ReadFromText(copy, first);
    // Comparing the second text with the first checks writer and reader together: a key that is
    // written but not read back would return to its default here.
    EXPECT_EQ(WriteMembers(copy), first);
    ASSERT_EQ(copy.GetLoans().size(), 1u);
    EXPECT_EQ(copy.GetLoans()[0]->GetLender().GetCode(), "MER");
    // A loan with a country as lender is no bank loan, so the lender has to survive the round trip
    // for this to hold.
    EXPECT_FALSE(copy.GetLoans()[0]->IsBankLoan());
}

// A loan saved without an id (a careless or cut block) takes one as its borrower reads it, and keeps
// it: written and read again, the block is the same, where each load once gave the loan another id.
TEST_F(Country, ALoanReadWithoutAnIdKeepsTheOneItTakes) {
    MakeFiveTables();
    Make("MER");
    CCountry& valdoria = Make("VAL");
    // The block has no "id" key, so the loan can get one just from the reading country.
    ReadFromText(valdoria, "loan = { lender = \"MER\" interest = 7 amount = 300 }\n");
    ASSERT_EQ(valdoria.GetLoans().size(), 1u);
    // Being registered and having an id other than the empty one are checked apart: the loan must
    // be known to the registry under a real id, or the text written below could not carry it.
    EXPECT_TRUE(valdoria.GetLoans()[0]->IsRegistered());
    EXPECT_NE(valdoria.GetLoans()[0]->GetObjectId(), SObjectId{});
    const std::string first = WriteMembers(valdoria);
    // Reset drops VAL's loan and frees its id. KES reads the same id from the text and could not
    // take it while VAL's loan still held it.
    valdoria.Reset();
    CCountry& copy = Make("KES");
    ReadFromText(copy, first);
    EXPECT_EQ(WriteMembers(copy), first);
}

// The silent sound that keeps the ids it was asked to play.
class CRecordingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    std::vector<int> played;
};

TEST_F(Country, IncomeGoesToTheMonthOrTheTreasuryByItsCategory) {
    CCountry& country = Make("AAA");
    // The pointer is kept to look at the played ids later, so its last use comes before
    // SetSound(nullptr) at the end.
    auto* sound = new CRecordingSound;
    SetSound(sound);
    // Ties the name "moneyin" to 7, the id expected once income reaches the local player's
    // country.
    RegisterSound("moneyin", 7);
    struct Case {
        // The amount is what one call adds; pending and treasury are the running totals after it,
        // all in thousandths.
        int32_t category, amount, pending, treasury;
    };
    // Categories 0, 5, 11 and 12 wait in the month's income, 100 + 200 + 300 + 400 = 1,000, while
    // 6, 10 and 13 go straight to the treasury, 10 + 20 + 30 = 60. Each row also checks that the
    // other total stays as it was.
    for (const Case& c : std::initializer_list<Case>{
             {0, 100, 100, 0}, {5, 200, 300, 0}, {11, 300, 600, 0}, {12, 400, 1'000, 0},
             {6, 10, 1'000, 10}, {10, 20, 1'000, 30}, {13, 30, 1'000, 60},
         }) {
        country.AddIncome(c.category, CFixedPoint::FromRaw(c.amount));
        CFixedPoint pending, treasury;
        country.GetCurrentIncome(pending);
        country.GetTreasury(treasury);
        EXPECT_EQ(pending.GetRaw(), c.pending) << c.category;
        EXPECT_EQ(treasury.GetRaw(), c.treasury) << c.category;
        // Each category occurs in one row, so its ledger entry equals that row's amount. The
        // ledger books the income at once, whether it is still pending or already in the treasury.
        EXPECT_EQ(country.GetLedger().GetThisMonthIncome()[static_cast<size_t>(c.category)].GetRaw(), c.amount);
        EXPECT_EQ(country.GetLedger().GetThisYearIncome()[static_cast<size_t>(c.category)].GetRaw(), c.amount);
    }
    EXPECT_TRUE(sound->played.empty());  // not the local player's country
    CLogRecorder log;
    // One category below the range, the first one past its end (14) and the lowest integer. Each
    // gets a line and books nothing, so the treasury still holds 60 below.
    for (int32_t category : {-1, CLedger::IncomeCount, INT32_MIN}) country.AddIncome(category, CFixedPoint(5));
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"AAA: income of the unknown ledger category -1\n",
                                                               "AAA: income of the unknown ledger category 14\n",
                                                               "AAA: income of the unknown ledger category -2147483648\n"}));
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    EXPECT_EQ(treasury.GetRaw(), 60);
    // From here the country is the local player's, and income in category 10, which goes straight
    // to the treasury, plays the sound once.
    GetCurrentGameState().SetPlayerTag(country.GetTag());
    country.AddIncome(10, CFixedPoint(1));
    EXPECT_EQ(sound->played, std::vector<int>{7});
    SetSound(nullptr);
}

}  // namespace
