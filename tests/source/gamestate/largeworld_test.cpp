// The benchmarks' large world (about 2,000 provinces and 200 countries) started at 1453.5.30 and
// played for a year as the headless mode plays it: the forms that take once for many questions what
// does not change meanwhile give what the plain forms give. The trade pass equals attaching every
// province on its own, the sources that provinces and countries keep scaled between rebuilds equal
// the built-ins scaled afresh, the kept neighbour-bonus table a table made afresh (and so every
// country's rebuilt modifier), before and after a country moves ahead, changes its group or its land,
// the map's distance rows the distances asked one by one, every country's total (kept sum of its
// provinces' totals included) the sum of its sources, and the statistics pass, passing over the
// statuses its mirrors show settled, what reading every status makes (and, also under a monopoly of no
// merchants, what each country's own pass makes); the month's relation steps add half the drift the
// statuses give to both sides, from what each country keeps of its prestige, religion and culture for
// the drift, which is what those fields give after the year and after a load; the month's rebuilds of
// the combined modifiers, keeping what they keep between them, make what rebuilds keeping nothing
// make. The game plays on alike from a save: loaded and played on, twice, it gives the save of
// playing straight on, and so it does with the loops the passes share among threads run in order. The world's bookmark suggests countries it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "application/headlessgame.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/modifier.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "file/memorybuffer.h"
#include "frontend/bookmark.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "largemap.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/scaledmodifier.h"
#include "map/trademanagement.h"
#include "mappresentation/zamgraphics.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "modifiersources.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "platform/workerpool.h"
#include "testsupport.h"
#include "text/textdatabase.h"

namespace {

namespace fs = std::filesystem;

// The world written, loaded and started as the headless mode does, then played for a year.
class CLargeWorldGame {
public:
    CLargeWorldGame() {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        InitIdRegistry(0, 1);
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
        m_folder.Enter();
        WriteLargeWorld(".", OSTREL_DATA);
        GetDirectorySettings().LoadMod("");
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator("localisation"))
            if (entry.path().extension() == ".csv") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::string tables;
        for (const fs::path& file : files) tables += ReadTestFile(file.string());
        InitTextDatabase(CMemoryBuffer(tables.data(), tables.size()), 1);
        LoadHeadlessGameFolder(m_graphics);
        CCurrentGameState& game = GetCurrentGameState();
        game.SetSpeed(CGameState::MaxSpeed);
        m_screen = StartHeadlessGame(m_session, "1453.5.30");
        m_started = m_screen != nullptr && Play(365);
    }
    ~CLargeWorldGame() {
        m_screen.reset();
        ReleaseDefinitionDatabases();
        SetTextDatabase(nullptr);
        ClearCommandPrototypes();
        ShutdownIdRegistry();
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
    }
    CLargeWorldGame(const CLargeWorldGame&) = delete;
    CLargeWorldGame& operator=(const CLargeWorldGame&) = delete;

    bool IsStarted() const { return m_started; }

    // The days played as the headless mode plays them.
    bool Play(int32_t days) { return PlayHeadlessDays(m_session, days); }

private:
    CTempFolder m_folder;
    CZAMGraphics m_graphics;
    CSession m_session{GetLocalSessionParameters()};
    std::unique_ptr<CHeadlessIdler> m_screen;
    bool m_started = false;
};

// A saved game of the world loaded into a fresh game state and started by a screen on a session of
// its own, as the headless mode loads one; the screen lets go of the game state when the run ends.
class CLoadedRun {
public:
    bool Load(const std::string& name) {
        m_screen.reset();
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        GetCurrentGameState().SetSpeed(CGameState::MaxSpeed);
        GetCurrentGameState().SetComputerPlayersThinking(false);
        if (!LoadHeadlessGame(name)) return false;
        m_screen = EnterHeadlessGame(m_session);
        return m_screen != nullptr;
    }
    bool Play(int32_t days) { return PlayHeadlessDays(m_session, days); }

private:
    CSession m_session{GetLocalSessionParameters()};
    std::unique_ptr<CHeadlessIdler> m_screen;
};

// The game saved in the world's folder; the save's text.
std::string Save(const std::string& name) {
    EXPECT_TRUE(SaveHeadlessGame(name)) << name;
    return ReadTestFile(name);
}

// The first line where two saves part, for a failure's message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto line = std::count(expected.begin(), parted.first, '\n') + 1;
    const auto lineOf = [](const std::string& text, std::string::const_iterator at) {
        const auto start = std::find(std::make_reverse_iterator(at), text.rend(), '\n').base();
        return std::string(start, std::find(at, text.end(), '\r'));
    };
    return "line " + std::to_string(line) + ": \"" + lineOf(expected, parted.first) + "\" against \"" +
           lineOf(actual, parted.second) + "\"";
}

// The world's bookmark is its start, suggesting countries the world has (a tag that the country
// database lacks is logged and left out as the file is read).
void ExpectTheWorldsOwnBookmark() {
    std::vector<std::string> bookmarks;
    for (auto* node = GetBookmarkList().GetHead(); node; node = node->next) {
        std::string made = node->value.GetDate().ToString() + ":";
        for (const CCountryTag& tag : node->value.countries) made += " " + tag.GetCode();
        bookmarks.push_back(made);
    }
    EXPECT_EQ(bookmarks, std::vector<std::string>{"1453.5.30: AAA AAB AAC AAD"});
}

// Every province's centre (the location's id, 0 for none) and every centre's members, in order.
struct SAttachment {
    std::vector<int32_t> centres;
    std::vector<std::vector<int32_t>> members;

    bool operator==(const SAttachment&) const = default;
};

SAttachment Attachment() {
    const CCurrentGameState& game = GetCurrentGameState();
    SAttachment attachment;
    for (int32_t id = 0; id < game.GetProvinceCount(); ++id) {
        const CCenterOfTrade* centre = game.GetProvince(id)->GetCenterOfTrade();
        attachment.centres.push_back(centre && centre->IsValid() ? centre->GetLocation()->GetId() : 0);
    }
    for (const auto& centre : game.GetTradeManagement().GetCentersOfTrade()) {
        std::vector<int32_t>& members = attachment.members.emplace_back();
        for (const CProvince* member : centre->GetMembers()) members.push_back(member->GetId());
    }
    return attachment;
}

// The trade pass, keeping the choices whose inputs did not change, attaches every province as a pass
// scoring every province afresh and as attaching each on its own do: after the year, again once a
// centre is abolished and two are founded since the pass before (which keeps the provinces' lists
// of the nearest centres), and once passes that keep choices saw twenty centres founded one by one,
// some abolished again after a pass (and founded once more in the same place): the lists not asked
// since make those changes, or are made afresh, on their next question.
void ExpectTheTradePassAttachesAsEveryProvinceOnItsOwn() {
    CCurrentGameState& game = GetCurrentGameState();
    CTradeManagement& trade = game.GetTradeManagement();
    ASSERT_GT(trade.GetCentersOfTrade().GetCount(), 10);
    for (const int32_t step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        if (step == 1) {
            trade.DestroyCenterOfTrade(*trade.GetCentersOfTrade().GetHead()->value->GetLocation(), false);
            trade.RebuildCandidates();
            ASSERT_GE(trade.GetCandidates().GetCount(), 3);
            trade.CreateBestCandidate();
            trade.CreateCenterOfTrade(*trade.GetCandidates().GetHead()->next->value.first, false);
        }
        if (step == 2) {
            trade.AttachAllProvinces();
            for (int32_t founded = 0; founded < 20; ++founded) {
                trade.RebuildCandidates();
                ASSERT_FALSE(trade.GetCandidates().IsEmpty());
                CProvince& location = *trade.GetCandidates().GetHead()->value.first;
                trade.CreateBestCandidate();
                trade.AttachAllProvinces();
                if (founded % 4 != 0) continue;
                trade.DestroyCenterOfTrade(location, false);
                trade.AttachAllProvinces();
            }
        }
        // The pass keeps the choices of the month passes before whose inputs did not change.
        trade.AttachAllProvinces();
        const SAttachment pass = Attachment();
        trade.ForgetKept();
        trade.AttachAllProvinces();
        EXPECT_EQ(Attachment(), pass);
        for (int32_t id = 1; id < game.GetProvinceCount(); ++id) trade.AttachProvince(*game.GetProvince(id));
        EXPECT_EQ(Attachment(), pass);
        EXPECT_GT(std::count_if(pass.centres.begin(), pass.centres.end(), [](int32_t centre) { return centre != 0; }),
                  1000);
    }
}

// The kept neighbour-bonus table, and every country's modifier rebuilt with it, equal those of a
// table made afresh; also after each change the table is made of: a country moves ahead, changes its
// technology group, loses its land and gains it back.
void ExpectTheKeptNeighbourBonusTableIsATableMadeAfresh() {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    ASSERT_GT(technology.GetTableCount(), 0);
    ASSERT_GT(technology.GetGroupCount(), 1);
    const CTechnologyTable& first = technology.GetTable(0);
    CCountry* leader = nullptr;
    for (CCountry* country : GetCurrentGameState().GetCountries())
        if (country && !country->GetOwnedProvinces().empty() && !leader) leader = country;
    ASSERT_NE(leader, nullptr);
    const int32_t level = leader->GetTechnologyStatus().GetTableEntry(first);
    const CTechnologyGroup& group = leader->GetTechnologyGroup();
    const CTechnologyGroup& otherGroup = technology.GetGroup(group.GetIndex() == 0 ? 1 : 0);
    const std::vector<int32_t> land = leader->GetOwnedProvinces();
    struct SChange {
        const char* name;
        std::function<void()> apply;
        bool leaderAhead;
    };
    const SChange changes[] = {
        {"none", [] {}, false},
        {"ahead", [&] { leader->GetTechnologyStatus().SetLevel(first, level + 3, false); }, true},
        {"other group", [&] { leader->SetTechnologyGroup(otherGroup, false); }, false},
        {"back in its group", [&] { leader->SetTechnologyGroup(group, false); }, true},
        {"land lost", [&] { for (const int32_t id : land) leader->RemoveOwnedProvince(id); }, false},
        {"land back", [&] { for (const int32_t id : land) leader->AddOwnedProvince(id); }, true},
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.name);
        CNeighbourBonusTable::GetCurrent();
        change.apply();
        const CNeighbourBonusTable fresh;
        int32_t bonuses = 0;
        for (CCountry* country : GetCurrentGameState().GetCountries()) {
            if (!country) continue;
            for (int32_t table = 0; table < technology.GetTableCount(); ++table) {
                const CFixedPoint bonus = fresh.GetBonus(*country, technology.GetTable(table));
                EXPECT_EQ(CNeighbourBonusTable::GetCurrent().GetBonus(*country, technology.GetTable(table)), bonus)
                    << country->GetTag().GetCode() << " " << table;
                bonuses += bonus.GetRaw() != 0;
            }
            country->RecalculateModifier(fresh);
            const CModifier afresh = country->GetModifier();
            country->RecalculateModifier();
            for (int32_t type = 0; type < afresh.GetCount(); ++type)
                ASSERT_EQ(country->GetModifier().GetValue(type), afresh.GetValue(type))
                    << country->GetTag().GetCode() << " " << type;
        }
        // With the leader ahead in its group and holding land, the others of its group have a bonus.
        if (change.leaderAhead) EXPECT_GT(bonuses, 0);
    }
    leader->GetTechnologyStatus().SetLevel(first, level, false);
}

// Every source that a province or a country keeps scaled from a built-in between rebuilds holds what
// a whole rebuild makes of it: the built-in, scaled by the factor of the last rebuild.
void ExpectTheKeptScaledSourcesAreTheBuiltInsScaledAfresh() {
    const CCurrentGameState& game = GetCurrentGameState();
    int32_t sources = 0;
    const auto expectAfresh = [&sources](const auto& keeper, const std::string& holder) {
        for (const CModifier* source : keeper.GetModifier().GetSources()) {
            const auto* kept = dynamic_cast<const CScaledModifier*>(source);
            const SScaledFill* fill = kept ? keeper.GetScaledFill(*kept) : nullptr;
            if (!fill || !fill->builtin) continue;
            CStaticModifier afresh = *fill->builtin;
            if (fill->scaled) afresh.Scale(fill->GetFactor());
            EXPECT_EQ(kept->GetTag(), afresh.GetTag()) << holder;
            for (int32_t type = 0; type < afresh.GetCount(); ++type)
                ASSERT_EQ(kept->GetValue(type), afresh.GetValue(type)) << holder << " " << kept->GetTag() << " " << type;
            ++sources;
        }
    };
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        expectAfresh(*game.GetProvince(id), "province " + std::to_string(id));
    for (const CCountry* country : game.GetCountries())
        if (country) expectAfresh(*country, country->GetTag().GetCode());
    EXPECT_GT(sources, 5000);
}

// What the drift reads of every country (CCountry::GetDriftFacts) is what its prestige, religion and
// primary culture give.
void ExpectTheDriftFactsToBeTheFields() {
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        if (!country) continue;
        const CCountry::SDriftFacts& facts = country->GetDriftFacts();
        ASSERT_EQ(facts.prestigeTenth, country->GetPrestige().GetRaw() / 10) << country->GetTag().GetCode();
        ASSERT_EQ(facts.religionIndex, country->GetReligion().GetIndex()) << country->GetTag().GetCode();
        ASSERT_EQ(facts.cultureGroup, &country->GetPrimaryCulture().GetGroup()) << country->GetTag().GetCode();
    }
}

// From the save of the year's end the game plays on alike: loaded and saved at once it writes the
// same save, and loaded and played on for two months (twice, each time afresh) it gives the save of
// playing straight on; what the drift reads of the countries is their fields once loaded and after
// playing on.
void ExpectTheGamePlaysOnAlikeFromASave(CLargeWorldGame& game) {
    constexpr int32_t Days = 62;
    const std::string atSave = Save("year.zam");
    // The computer players' plans and timers are not saved: a loaded game starts them afresh and takes
    // its own course. What is compared here is the game's own state, so they stop at the save.
    GetCurrentGameState().SetComputerPlayersThinking(false);
    ASSERT_TRUE(game.Play(Days));
    const std::string straight = Save("straight.zam");
    EXPECT_FALSE(straight == atSave);
    for (const int32_t time : {1, 2}) {
        SCOPED_TRACE(time);
        CLoadedRun run;
        ASSERT_TRUE(run.Load("year.zam"));
        ExpectTheDriftFactsToBeTheFields();
        const std::string again = Save("again.zam");
        EXPECT_TRUE(again == atSave) << "loaded and saved at once: " << FirstDifference(atSave, again);
        ASSERT_TRUE(run.Play(Days));
        ExpectTheDriftFactsToBeTheFields();
        const std::string playedOn = Save("played-on.zam");
        EXPECT_TRUE(playedOn == straight) << "loaded and played on: " << FirstDifference(straight, playedOn);
    }
    // The passes share some of their loops among the worker pool's threads: run in order on this
    // thread alone, the days give the same save.
    CWorkerPool& pool = CWorkerPool::Get();
    pool.SetThreadLimit(1);
    CLoadedRun run;
    ASSERT_TRUE(run.Load("year.zam"));
    ASSERT_TRUE(run.Play(Days));
    const std::string inOrder = Save("in-order.zam");
    pool.SetThreadLimit(CWorkerPool::MaximumThreads);
    EXPECT_TRUE(inOrder == straight) << "played in order on one thread: " << FirstDifference(straight, inOrder);
}

// The map's distance rows hold the distances asked one by one.
void ExpectTheDistanceRowsAreTheDistancesAskedOneByOne() {
    const CMap& map = *GetMap();
    for (const auto& centre : GetCurrentGameState().GetTradeManagement().GetCentersOfTrade()) {
        const int32_t id = centre->GetLocation()->GetId();
        const std::vector<CFixedPoint>& row = map.GetDistancesFrom(id);
        ASSERT_EQ(static_cast<int32_t>(row.size()), map.GetTemplateCount());
        for (int32_t other = 0; other < map.GetTemplateCount(); ++other)
            ASSERT_EQ(row[static_cast<size_t>(other)], map.GetDistance(id, other)) << id << " " << other;
    }
    EXPECT_TRUE(map.GetDistancesFrom(-1).empty());
    EXPECT_TRUE(map.GetDistancesFrom(map.GetTemplateCount()).empty());
}

// The total is the sum of its sources added one by one, value by value (sums wrap).
void ExpectTheSumOfItsSources(const CModifier& total, const std::string& whose) {
    EXPECT_EQ(FirstTypeApartFromItsSources(total), -1) << whose;
}

// Every province's and every country's total, rebuilt with the sums of their seldom changing sources
// kept from the rebuild before, is the sum of its sources added one by one, a country's with its
// controlled provinces' totals among them in the list's order: as the year left the world, again at
// once (nothing changed), and once every province is rebuilt (twice, the second time unchanged).
void ExpectEveryCountryToHoldTheSumOfItsSources() {
    CCurrentGameState& game = GetCurrentGameState();
    bool anyProvinces = false;
    for (const char* step : {"as left", "again", "provinces rebuilt", "provinces rebuilt again"}) {
        SCOPED_TRACE(step);
        if (std::string(step).starts_with("provinces rebuilt")) game.RecalculateProvinceModifiers();
        for (int32_t id = 1; id < game.GetProvinceCount(); ++id) {
            const CProvince* province = game.GetProvince(id);
            if (province && province->GetId() == id)
                ExpectTheSumOfItsSources(province->GetModifier(), "province " + std::to_string(id));
        }
        game.RecalculateCountryModifiers();
        for (const CCountry* country : game.GetCountries()) {
            if (!country) continue;
            const CModifier& total = country->GetModifier();
            ExpectTheSumOfItsSources(total, country->GetTag().GetCode());
            std::vector<const CModifier*> provinceSources;
            for (const CModifier* source : total.GetSources())
                if (source->IsProvinceModifier()) provinceSources.push_back(source);
            std::vector<const CModifier*> controlled;
            for (const int32_t id : country->GetControlledProvinces())
                if (const CProvince* province = game.GetProvince(id)) controlled.push_back(&province->GetModifier());
            ASSERT_EQ(provinceSources, controlled) << country->GetTag().GetCode();
            anyProvinces = anyProvinces || !controlled.empty();
        }
    }
    EXPECT_TRUE(anyProvinces);
}

// Every province's and every country's combined modifier, value by value, and its sources, named by
// its holder, with the values its scaled sources hold (a tooltip lists those).
struct SCombinedModifier {
    std::string holder;
    std::vector<int32_t> values;
    std::vector<const CModifier*> sources;
    std::vector<int32_t> scaledValues;
};

std::vector<SCombinedModifier> CombinedModifiers() {
    const CCurrentGameState& game = GetCurrentGameState();
    std::vector<SCombinedModifier> modifiers;
    const auto add = [&modifiers](std::string holder, const CModifier& modifier) {
        SCombinedModifier& made = modifiers.emplace_back(SCombinedModifier{std::move(holder), {}, {}, {}});
        for (int32_t type = 0; type < modifier.GetCount(); ++type) made.values.push_back(modifier.GetValue(type).GetRaw());
        for (const CModifier* source : modifier.GetSources()) {
            made.sources.push_back(source);
            if (!dynamic_cast<const CScaledModifier*>(source)) continue;
            for (int32_t type = 0; type < source->GetCount(); ++type)
                made.scaledValues.push_back(source->GetValue(type).GetRaw());
        }
    };
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        if (const CProvince* province = game.GetProvince(id); province && province->GetId() == id)
            add("province " + std::to_string(id), province->GetModifier());
    for (const CCountry* country : game.GetCountries())
        if (country) add(country->GetTag().GetCode(), country->GetModifier());
    return modifiers;
}

// The first holder and value where two sets of combined modifiers part, empty where none does.
std::string FirstModifierApart(const std::vector<SCombinedModifier>& expected,
                               const std::vector<SCombinedModifier>& actual) {
    if (expected.size() != actual.size())
        return std::to_string(expected.size()) + " holders against " + std::to_string(actual.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        const SCombinedModifier& wanted = expected[index];
        const SCombinedModifier& made = actual[index];
        if (wanted.holder != made.holder) return wanted.holder + " against " + made.holder;
        if (wanted.values.size() != made.values.size()) return wanted.holder + ": the count of values";
        if (wanted.sources != made.sources) return wanted.holder + ": the sources";
        if (wanted.scaledValues != made.scaledValues) return wanted.holder + ": the values of the scaled sources";
        for (size_t type = 0; type < wanted.values.size(); ++type)
            if (wanted.values[type] != made.values[type])
                return wanted.holder + ", type " + std::to_string(type) + ": " + std::to_string(wanted.values[type]) +
                       " against " + std::to_string(made.values[type]);
    }
    return "";
}

// Every province's and every country's combined modifier, rebuilt with what the rebuilds keep between
// them (the sources named before, the scaled slots and members, the provinces' totals moved into
// their countries' by the same rescales), is the modifier rebuilt with all of that forgotten. Some
// inputs change first (a province's tax, manpower and city, a country's prestige and badboy), then
// the month's rebuilds, the provinces' and then the countries', are made twice with what is kept (the
// second time the provinces read the countries' totals of the first) and twice from nothing.
void ExpectTheKeptRebuildsToBeRebuildsFromNothing() {
    CCurrentGameState& game = GetCurrentGameState();
    CCountry* country = nullptr;
    for (CCountry* candidate : game.GetCountries())
        if (candidate && !country && !candidate->GetOwnedProvinces().empty()) country = candidate;
    ASSERT_NE(country, nullptr);
    CProvince& province = *game.GetProvince(country->GetOwnedProvinces().front());
    province.SetBaseTax(province.GetBaseTax() + CFixedPoint(1), false);
    province.SetManpower(province.GetManpower() + CFixedPoint(1), false);
    province.SetCitySize(province.GetCitySize() + CFixedPoint(2000), false, true);
    country->ChangePrestige(CFixedPoint(5));
    country->ChangeBadboy(CFixedPoint(3));
    const auto rebuild = [&game](bool forget) {
        for (int32_t id = 1; forget && id < game.GetProvinceCount(); ++id)
            if (CProvince* each = game.GetProvince(id)) each->ForgetKeptModifiers();
        for (CCountry* each : game.GetCountries())
            if (each && forget) each->ForgetKeptModifiers();
        game.RecalculateProvinceModifiers();
        game.RecalculateCountryModifiers();
    };
    rebuild(false);
    rebuild(false);
    const std::vector<SCombinedModifier> kept = CombinedModifiers();
    rebuild(true);
    rebuild(true);
    EXPECT_EQ(FirstModifierApart(kept, CombinedModifiers()), "");
}

// What the statistics pass makes of the relations, the centres of trade, the provinces and the units:
// per country its counts, lists and every status's standing casus belli.
struct SRelationCounts {
    std::vector<int32_t> counts;
    std::vector<std::vector<CCountryTag>> lists;
    std::vector<bool> casusBelli;

    bool operator==(const SRelationCounts&) const = default;
};

SRelationCounts RelationCounts() {
    SRelationCounts made;
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        if (!country) continue;
        made.counts.insert(made.counts.end(),
                           {country->GetNumTradeRefusals(), country->GetNumTradeAgreements(), country->GetNumAllies(),
                            country->GetNumRoyalMarriages(), country->GetNumVassals(), country->GetNumUnions(),
                            country->GetNumMonopolies(), country->GetNumOwnedCentersOfTrade(),
                            country->GetTotalMerchants(), country->GetNumCities(), country->GetNumColonies(),
                            country->GetRevolts(), country->GetRevoltValue(), country->GetTotalProvinceValue(),
                            country->GetNumPorts(), country->GetNumHomePorts(), country->GetNumOverseasProvinces(),
                            country->GetNumMercenaries(), country->GetNumFlaggedBuildings()});
        const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
        for (int32_t index = 0; index < buildings.GetCount(); ++index)
            made.counts.push_back(country->GetBuildingProvinceCount(buildings.GetBuilding(index)));
        made.lists.insert(made.lists.end(), {country->GetAllies(), country->GetVassals(), country->GetGuarantors(),
                                             country->GetNeighbours()});
        for (const CDiplomacyStatus& status : country->GetRelations()) made.casusBelli.push_back(status.HasStandingCasusBelli());
    }
    return made;
}

// Every country's mirror of its statuses holds what the statuses give; the statistics pass, which
// passes over the statuses the mirror shows it would leave as they are, makes what reading every
// status makes (each status's changed mark taken first, so that the pass reads them all), leaves
// every status toward another country marked changed again, and makes what each country's own pass
// makes. The neighbours and mercenaries it takes in one walk over every country's provinces and units
// are those of a walk over each country's own: the owners of its provinces' neighbours in the order
// first met, and the mercenary sub-units of its units.
void ExpectTheStatisticsPassReadsAsEveryStatusRead() {
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const auto expectMirrorsFollow = [&game](const char* when) {
        for (const CCountry* country : game.GetCountries()) {
            if (!country) continue;
            ASSERT_EQ(country->GetRelationMirror().size(), country->GetRelations().size()) << when;
            for (size_t position = 0; position < country->GetRelations().size(); ++position)
                ASSERT_EQ(country->GetRelationMirror()[position], country->GetRelations()[position].GetMirrorBits(position))
                    << when << " " << country->GetTag().GetCode() << " " << position;
        }
    };
    // Each country's status toward every other, its changed mark taken; whether every mark was set.
    const auto takeMarks = [&database] {
        bool allSet = true;
        for (int32_t index = 0; index < database.GetCount(); ++index) {
            CCountry* country = database.GetCountry(index);
            for (int32_t other = 0; country && other < database.GetCount(); ++other)
                if (other != index && database.GetCountry(other))
                    allSet = country->GetRelation(database.GetCountry(other)->GetTag()).TakeChanged() && allSet;
        }
        return allSet;
    };
    expectMirrorsFollow("as the year left them");
    game.UpdateCountryStatistics();
    const SRelationCounts kept = RelationCounts();
    EXPECT_GT(std::count(kept.casusBelli.begin(), kept.casusBelli.end(), true), 0);
    size_t neighbours = 0;
    for (const CCountry* country : game.GetCountries()) {
        if (!country) continue;
        std::vector<CCountryTag> met;
        for (const int32_t id : country->GetOwnedProvinces()) {
            for (const SAdjacency& adjacency : game.GetProvince(id)->GetTemplate().GetAdjacencies()) {
                const CCountryTag& owner = game.GetProvince(adjacency.neighbour)->GetOwner();
                if (owner.IsValid() && std::find(met.begin(), met.end(), owner) == met.end()) met.push_back(owner);
            }
        }
        EXPECT_EQ(country->GetNeighbours(), met) << country->GetTag().GetCode();
        neighbours += met.size();
        int32_t mercenaries = 0;
        for (const auto& unit : country->GetUnits())
            for (const auto& subUnit : unit->GetSubUnits()) mercenaries += subUnit->IsMercenary() ? 1 : 0;
        EXPECT_EQ(country->GetNumMercenaries(), mercenaries) << country->GetTag().GetCode();
    }
    EXPECT_GT(neighbours, 0u);
    int32_t merchants = 0;
    for (const CCountry* country : game.GetCountries()) merchants += country ? country->GetTotalMerchants() : 0;
    EXPECT_GT(merchants, 0);
    EXPECT_TRUE(takeMarks());
    expectMirrorsFollow("marks taken");
    game.UpdateCountryStatistics();
    EXPECT_EQ(RelationCounts(), kept);
    expectMirrorsFollow("every status read");
    EXPECT_TRUE(takeMarks());
    // Each country on its own asks the others and walks the centres instead of what the pass over
    // all took of them.
    for (CCountry* country : game.GetCountries())
        if (country) country->UpdateProvinceStatistics();
    EXPECT_EQ(RelationCounts(), kept);
    expectMirrorsFollow("each country on its own");
    // A monopoly of no merchants at all: every level of every centre holds one, in the pass over all
    // as in each country's own walk (the define read over the others, then put back).
    CDefines& defines = CDefines::GetInstance();
    const CFixedPoint monopoly = defines.GetEconomy(2);
    const auto setMonopoly = [&defines](CFixedPoint level) {
        defines.Read(*database_test::ReaderOver("defines.txt", "economy = { " + defines.GetEconomy(0).ToString() + " " +
                                                                   defines.GetEconomy(1).ToString() + " " +
                                                                   level.ToString() + " }\n"));
    };
    setMonopoly(CFixedPoint());
    ASSERT_EQ(CCenterOfTrade::GetMonopolyLevel(), 0);
    game.UpdateCountryStatistics();
    const SRelationCounts atNone = RelationCounts();
    EXPECT_NE(atNone, kept);
    for (CCountry* country : game.GetCountries())
        if (country) country->UpdateProvinceStatistics();
    EXPECT_EQ(RelationCounts(), atNone);
    setMonopoly(monopoly);
    ASSERT_EQ(defines.GetEconomy(2), monopoly);
    game.UpdateCountryStatistics();
    EXPECT_EQ(RelationCounts(), kept);
}

// Every country's month toward every country with land, in the pass's order, adds half the drift
// that the general form gives from the status to both sides' values (the step reads the ties of most
// pairs from the mirror and the table of values alone, and the religions' terms from the month's
// basis); the tables of values stay those of the statuses (a copy of each status carries the value
// the table holds). The tolerances differ by country and religion, and one country with land holds
// the null religion (the database's first, outside every group).
void ExpectTheRelationStepsAddHalfTheDriftOfTheStatuses() {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const int32_t religions = CReligionDatabase::GetInstance().GetReligionCount();
    ASSERT_GT(religions, 1);
    bool nullGiven = false;
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        CCountry* country = database.GetCountry(index);
        if (!country) continue;
        std::vector<CFixedPoint> tolerance;
        for (int32_t religion = 0; religion < religions; ++religion)
            tolerance.push_back(CFixedPoint::FromRaw((index * 7 + religion * 3) % 11 * 1'000 - 5'000));
        country->SetToleranceValues(tolerance);
        if (!nullGiven && !country->GetOwnedProvinces().empty()) {
            country->SetReligion(CNullReligion::GetInstance());
            nullGiven = true;
        }
    }
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        CCountry* country = database.GetCountry(index);
        if (!country) continue;
        const CCountry::SRelationDriftBasis basis = country->GetMonthlyDriftBasis();
        for (int32_t otherIndex = 0; otherIndex < database.GetCount(); ++otherIndex) {
            CCountry* other = database.GetCountry(otherIndex);
            if (!other || other == country || other->GetOwnedProvinces().empty()) continue;
            const CCountryTag tag = other->GetTag();
            const int64_t value = country->GetRelation(tag).GetValue().GetRaw();
            const int64_t drift = country->GetMonthlyRelationChange(tag).GetRaw();
            const int64_t expected =
                std::clamp<int64_t>(value + drift / 2, -CDiplomacyStatus::MaxValue, CDiplomacyStatus::MaxValue);
            country->StepMonthlyRelation(basis, *other);
            ASSERT_EQ(country->GetRelation(tag).GetValue().GetRaw(), expected) << country->GetTag().GetCode() << " " << tag.GetCode();
            ASSERT_EQ(other->GetRelation(country->GetTag()).GetValue().GetRaw(), expected)
                << country->GetTag().GetCode() << " " << tag.GetCode();
        }
    }
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        if (!country) continue;
        ASSERT_EQ(country->GetRelationCells().size(), country->GetRelations().size());
        for (size_t position = 0; position < country->GetRelations().size(); ++position) {
            const CDiplomacyStatus copy = country->GetRelations()[position];
            ASSERT_EQ(copy.GetValue(), country->GetRelationCells()[position].value) << country->GetTag().GetCode() << " " << position;
            ASSERT_EQ(country->GetRelationMirror()[position], country->GetRelations()[position].GetMirrorBits(position));
        }
    }
}

}  // namespace

// One test, so that the world is written, started and played once: that takes minutes in the
// sanitizer build.
TEST(LargeWorld, AfterAYearThePassFormsEqualThePlainForms) {
    CLargeWorldGame game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_EQ(GetCurrentGameState().GetCurrentDate().GetYear(), 1454);
    {
        SCOPED_TRACE("bookmark");
        ExpectTheWorldsOwnBookmark();
    }
    {
        SCOPED_TRACE("drift facts");
        ExpectTheDriftFactsToBeTheFields();
    }
    {
        SCOPED_TRACE("kept scaled sources");
        ExpectTheKeptScaledSourcesAreTheBuiltInsScaledAfresh();
    }
    {
        SCOPED_TRACE("played on from a save");
        ExpectTheGamePlaysOnAlikeFromASave(game);
    }
    {
        SCOPED_TRACE("trade pass");
        ExpectTheTradePassAttachesAsEveryProvinceOnItsOwn();
    }
    {
        SCOPED_TRACE("neighbour bonus");
        ExpectTheKeptNeighbourBonusTableIsATableMadeAfresh();
    }
    {
        SCOPED_TRACE("distance rows");
        ExpectTheDistanceRowsAreTheDistancesAskedOneByOne();
    }
    {
        SCOPED_TRACE("statistics pass");
        ExpectTheStatisticsPassReadsAsEveryStatusRead();
    }
    {
        SCOPED_TRACE("country sums of provinces");
        ExpectEveryCountryToHoldTheSumOfItsSources();
    }
    {
        SCOPED_TRACE("relation steps");
        ExpectTheRelationStepsAddHalfTheDriftOfTheStatuses();
    }
    {
        // Last: the forgetting makes every total afresh, which the checks before read as play left them.
        SCOPED_TRACE("rebuilds from nothing");
        ExpectTheKeptRebuildsToBeRebuildsFromNothing();
    }
}
