// Object ids and the id registry: run-time ids, the two tables, counters, duplicates and objects that
// are destroyed, re-registered or re-read, references resolved or found (run under AddressSanitizer: no
// entry may outlive its object).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "id/id.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
// CUnit and CLeader add nothing to the base but a distinct C++ type. The reference tests rely on
// that: the same id can be asked for as the right class and as the wrong one.
class CUnit final : public CReferenceObject {
public:
    using CReferenceObject::CReferenceObject;
};

class CLeader final : public CReferenceObject {
public:
    using CReferenceObject::CReferenceObject;
};

class IdRegistry : public testing::Test {
protected:
    // The registry is shared by the whole process, so each test starts by emptying it. The second
    // argument is the machine number, and run-time ids take 4712 plus that number as their type:
    // machine 1 gives the 4713 seen throughout these tests.
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
    }
    void TearDown() override { ShutdownIdRegistry(); }

    CLogRecorder m_log;
};

// Writes the object with the writer's item form and reads it back into a fresh object.
std::unique_ptr<CUnit> RoundTrip(const CUnit& unit, bool binary, const std::string& sessionName) {
    // Declared ahead of the writer and the lexer because both work on this buffer through a
    // pointer, so it has to outlive them.
    CMemoryBuffer buffer;
    {
        // The inner scope ends the writer before the buffer is read back.
        CWriter writer(new CMemoryFile(&buffer, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT));
        writer.WriteObject(26, unit);
    }
    // The two lexer classes are different pointer types, so one branch is cast to the base to give
    // the conditional expression a common type.
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)))
                           : new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT));
    CReader reader(lexer, sessionName);
    auto copy = std::make_unique<CUnit>();
    // The reader has to stand on the first token before CallRead takes over.
    EXPECT_TRUE(reader.NextToken());
    CallRead(*copy, reader);
    EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
    return copy;
}
}  // namespace

TEST_F(IdRegistry, RunTimeIdsCountFromOneForTheMachine) {
    // The extra parentheses keep the comma inside the braces from splitting the macro argument in
    // two.
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 1}));
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 2}));
    // Initialising again for another machine also restarts the number: two ids were handed out
    // before, yet the next one is 1 again.
    InitIdRegistry(0, 3);
    EXPECT_EQ(CreateObjectId(), (SObjectId{4715, 1}));
    InitIdRegistry(0, 0);
    EXPECT_EQ(CreateObjectId(), (SObjectId{4712, 1}));  // machine 0 falls among the data ids
}

TEST_F(IdRegistry, RegisteringConstructorGivesTheNoIdValueANewRunTimeId) {
    // Uses up number 1, so the 2 expected below shows that the constructor draws from the same
    // counter as CreateObjectId.
    CreateObjectId();
    CUnit unit(SObjectId{});
    EXPECT_EQ(unit.GetObjectId(), (SObjectId{4713, 2}));
    EXPECT_TRUE(unit.IsRegistered());
    EXPECT_EQ(CReferenceObject::FindById(4713, 2), &unit);
    CUnit unregistered;
    EXPECT_FALSE(unregistered.IsRegistered());
    // This is the same id value that was passed for the first unit. What registers an object is
    // the constructor taking an id, not the value it holds.
    EXPECT_EQ(unregistered.GetObjectId(), SObjectId{});
}

TEST_F(IdRegistry, DataAndRunTimeIdsLiveInSeparateTables) {
    // Both objects have number 5, so only the type tells them apart. Type 4712 still belongs to
    // the data table; 4713 is the first type in the run-time table.
    CUnit data(SObjectId{4712, 5});
    CUnit runTime(SObjectId{4713, 5});
    EXPECT_EQ(CReferenceObject::FindById(4712, 5), &data);
    EXPECT_EQ(CReferenceObject::FindById(4713, 5), &runTime);
    // The argument picks the table: false counts data ids, true counts run-time ids.
    EXPECT_EQ(GetIdTableCount(false), 1u);
    EXPECT_EQ(GetIdTableCount(true), 1u);
    EXPECT_EQ(CReferenceObject::FindById(4712, 6), nullptr);
}

TEST_F(IdRegistry, DestroyingAnObjectRemovesItsEntry) {
    auto unit = std::make_unique<CUnit>(SObjectId{17, 4});
    EXPECT_EQ(CReferenceObject::FindById(17, 4), unit.get());
    unit.reset();
    EXPECT_EQ(CReferenceObject::FindById(17, 4), nullptr);
    EXPECT_EQ(GetIdTableCount(false), 0u);
}

TEST_F(IdRegistry, DuplicateIdsAreLoggedAndEachObjectRemovesOnlyItsOwnEntry) {
    auto first = std::make_unique<CUnit>(SObjectId{4713, 9});
    auto second = std::make_unique<CUnit>(SObjectId{4713, 9});
    // Only the second registration finds the id taken, hence a single line. A duplicate is
    // reported but still entered, as the count of 2 below shows.
    const std::vector<std::string> errors = m_log.Lines(LOG_OSTREL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to create id 9 4713. Allready exists in game.\n");
    EXPECT_EQ(CReferenceObject::FindById(4713, 9), second.get());  // the newest is found
    EXPECT_EQ(GetIdTableCount(true), 2u);

    // The older object goes first: the newer one must still be found, and only one entry is left.
    first.reset();
    // Both entries carry the same id, so removal has to match the object itself. Matching by id
    // alone could take out the newer entry and leave one pointing at the destroyed object.
    EXPECT_EQ(CReferenceObject::FindById(4713, 9), second.get());
    EXPECT_EQ(GetIdTableCount(true), 1u);
    second.reset();
    EXPECT_EQ(CReferenceObject::FindById(4713, 9), nullptr);
    EXPECT_EQ(GetIdTableCount(true), 0u);

    // And in the other order, with a third sharing the same bucket chain.
    auto a = std::make_unique<CUnit>(SObjectId{4713, 9});
    // Lookup prefers the newest, so the order is c, b, a. Removing b takes an entry from the
    // middle, and a must still be reachable once c has gone too.
    auto b = std::make_unique<CUnit>(SObjectId{4713, 9});
    auto c = std::make_unique<CUnit>(SObjectId{4713, 9});
    b.reset();
    EXPECT_EQ(CReferenceObject::FindById(4713, 9), c.get());
    c.reset();
    EXPECT_EQ(CReferenceObject::FindById(4713, 9), a.get());
}

TEST_F(IdRegistry, ReRegisteringMovesTheEntry) {
    CUnit unit(SObjectId{30, 1});
    EXPECT_TRUE(unit.Register(SObjectId{30, 2}));
    EXPECT_EQ(CReferenceObject::FindById(30, 1), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(30, 2), &unit);
    // The new id has run-time type 4713, so the entry moves from the data table to the other one.
    // The sum of both counts below proves that nothing stayed behind.
    EXPECT_TRUE(unit.AssignNewId());
    EXPECT_EQ(unit.GetObjectId(), (SObjectId{4713, 1}));
    EXPECT_EQ(CReferenceObject::FindById(30, 2), nullptr);
    EXPECT_EQ(GetIdTableCount(false) + GetIdTableCount(true), 1u);
}

TEST_F(IdRegistry, UnregisterKeepsTheFlagAndRemovesOnce) {
    CUnit unit(SObjectId{40, 1});
    EXPECT_TRUE(unit.Unregister());
    // After Unregister the flag no longer tells whether the object is in a table. The return value
    // does: true when an entry was removed, false when there was none.
    EXPECT_TRUE(unit.IsRegistered());
    EXPECT_FALSE(unit.Unregister());
    EXPECT_EQ(CReferenceObject::FindById(40, 1), nullptr);
}

TEST_F(IdRegistry, ShutdownForgetsEveryObject) {
    auto data = std::make_unique<CUnit>(SObjectId{50, 1});
    auto runTime = std::make_unique<CUnit>(SObjectId{4713, 1});
    // Both objects outlive the shutdown, so it has to clear their registered flags as well as the
    // tables.
    ShutdownIdRegistry();
    EXPECT_FALSE(IsIdRegistryInitialised());
    EXPECT_FALSE(data->IsRegistered());
    EXPECT_FALSE(runTime->IsRegistered());
    EXPECT_EQ(CReferenceObject::FindById(50, 1), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(4713, 1), nullptr);
    data.reset();  // must not touch the emptied tables
    runTime.reset();
    EXPECT_EQ(GetIdTableCount(false) + GetIdTableCount(true), 0u);
}

TEST_F(IdRegistry, RestoreIdCounterContinuesOnlyThisMachinesCounter) {
    CUnit kept(SObjectId{4713, 3});
    // The value given is the last number used, so the next id is 58. A counter other than zero
    // leaves the entries alone, which the object with number 3 shows.
    RestoreIdCounter(SObjectId{4713, 57});
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 58}));
    EXPECT_EQ(CReferenceObject::FindById(4713, 3), &kept);
    // Type 4714 belongs to machine 2, so the call changes nothing and numbering goes on from 58 to
    // 59.
    RestoreIdCounter(SObjectId{4714, 57});
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 59}));
    RestoreIdCounter(SObjectId{12, 57});  // a data id: the type is below 4712
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 60}));
}

TEST_F(IdRegistry, RestoringACounterOfZeroResetsTheRunTimeTable) {
    auto runTime = std::make_unique<CUnit>(SObjectId{4713, 3});
    CUnit data(SObjectId{7, 3});
    RegisterNamed("session", this);
    // Number 0 for this machine clears the run-time table, the flags of its objects and the named
    // list, and restarts the counter. Data ids stay.
    RestoreIdCounter(SObjectId{4713, 0});
    EXPECT_FALSE(runTime->IsRegistered());
    EXPECT_EQ(CReferenceObject::FindById(4713, 3), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(7, 3), &data);
    EXPECT_EQ(FindNamed("session"), nullptr);
    EXPECT_EQ(CreateObjectId(), (SObjectId{4713, 1}));
    runTime.reset();  // must not touch the emptied table
    EXPECT_EQ(GetIdTableCount(true), 0u);
}

TEST_F(IdRegistry, CounterTableTakesTheLargestIdPerMachine) {
    CUnit a(SObjectId{4713, 3});
    CUnit b(SObjectId{4713, 9});
    CUnit c(SObjectId{4712, 4});
    CUnit outside(SObjectId{4716, 100});
    // Slot i stands for type 4712 + i, so three slots cover 4712 to 4714 and the object of type
    // 4716 is left out. Slot 0 must be filled from the data table, where ids of type 4712 are
    // kept. A type without objects gets number 0.
    std::vector<SObjectId> table = BuildIdCounterTable(3);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], (SObjectId{4712, 4}));
    EXPECT_EQ(table[1], (SObjectId{4713, 9}));
    EXPECT_EQ(table[2], (SObjectId{4714, 0}));
    EXPECT_EQ(BuildIdCounterTable(2)[0], (SObjectId{4712, 4}));
    CUnit none;
    EXPECT_EQ(BuildIdCounterTable(1)[0], (SObjectId{4712, 4}));
}

// The walk by type finds every entered object of the type, whatever its number, in either table, and
// none that left.
TEST_F(IdRegistry, TheObjectsOfATypeAreFoundByAWalkWhateverTheirNumbers) {
    CLeader low(SObjectId{38, 1});
    // One below the largest signed 32-bit number, so trying numbers one after another would be no
    // practical way to find this object.
    CLeader high(SObjectId{38, 2147483646});
    CUnit other(SObjectId{37, 1});
    CUnit runTime(SObjectId{4713, 5});
    auto gone = std::make_unique<CLeader>(SObjectId{38, 7});
    gone.reset();
    CLeader left(SObjectId{38, 8});
    // The second way to leave: this object is still alive, unlike the destroyed one above, and
    // must be missing from the result too.
    left.Unregister();
    std::vector<CReferenceObject*> found = GetRegisteredObjects(38);
    // The test relies on no particular order from the walk, so it sorts by number before
    // comparing.
    std::sort(found.begin(), found.end(), [](const CReferenceObject* a, const CReferenceObject* b) {
        return a->GetObjectId().id < b->GetObjectId().id;
    });
    EXPECT_EQ(found, (std::vector<CReferenceObject*>{&low, &high}));
    EXPECT_EQ(GetRegisteredObjects(4713), std::vector<CReferenceObject*>{&runTime});
    EXPECT_TRUE(GetRegisteredObjects(39).empty());
}

TEST_F(IdRegistry, NamedListFindsTheFirstAndRemovesTheLast) {
    int first = 0, second = 0;
    RegisterNamed("game", &first);
    // A name may be entered twice. Lookup returns the oldest entry, the reverse of FindById, while
    // removal by name alone takes the newest.
    RegisterNamed("game", &second);
    EXPECT_EQ(FindNamed("game"), &first);
    RemoveNamed("game");
    EXPECT_EQ(FindNamed("game"), &first);
    RegisterNamed("game", &second);
    // An owner removing its own registration takes its own entry, not the last of that name.
    RemoveNamed("game", &first);
    EXPECT_EQ(FindNamed("game"), &second);
    // This pair has already been removed, so the call must leave the other object's entry under
    // the same name alone.
    RemoveNamed("game", &first);
    EXPECT_EQ(FindNamed("game"), &second);
    RemoveNamed("game");
    EXPECT_EQ(FindNamed("game"), nullptr);
    RemoveNamed("nothing");
}

TEST_F(IdRegistry, RegisterNamedInitialisesTheRegistry) {
    ShutdownIdRegistry();
    EXPECT_FALSE(IsIdRegistryInitialised());
    int object = 0;
    RegisterNamed("x", &object);
    EXPECT_TRUE(IsIdRegistryInitialised());
    // Initialised this way, the registry takes machine 0 rather than the 1 that SetUp had chosen.
    EXPECT_EQ(GetIdRegistryMachineId(), 0);
    EXPECT_EQ(FindNamed("x"), &object);
}

TEST_F(IdRegistry, ReadingTakesTheIdAndTheSessionNameWithoutRegistering) {
    for (bool binary : {false, true}) {
        // The original stays registered while its copy is read. Had reading registered the copy,
        // FindById would return the copy, being the newest entry.
        CUnit unit(SObjectId{4713, 77});
        std::unique_ptr<CUnit> copy = RoundTrip(unit, binary, "HostSession");
        EXPECT_EQ(copy->GetObjectId(), (SObjectId{4713, 77})) << binary;
        EXPECT_EQ(copy->GetName(), "HostSession");
        EXPECT_FALSE(copy->IsRegistered());
        EXPECT_EQ(CReferenceObject::FindById(4713, 77), &unit);
    }
}

TEST_F(IdRegistry, TextFormOfTheIdBlock) {
    CUnit unit(SObjectId{4, 17});
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        unit.WriteContents(writer);
    }
    const std::string text(buffer.GetBytes().begin(), buffer.GetBytes().end());
    // The text puts the number before the type, while SObjectId takes the type first.
    EXPECT_EQ(text, "id={\nid=17\nidtype=4\n}\n\n");
}

TEST_F(IdRegistry, AnObjectReadAfterRegisteringStillRemovesItsEntry) {
    // A registered object whose id a later read changes keeps its entry under the old id; destroying
    // it must remove that entry all the same.
    CUnit source(SObjectId{4713, 500});
    auto unit = std::make_unique<CUnit>(SObjectId{4713, 400});
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
        writer.WriteObject(26, source);
    }
    CReader reader(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)), "s");
    reader.NextToken();
    CallRead(*unit, reader);
    EXPECT_EQ(unit->GetObjectId(), (SObjectId{4713, 500}));
    // The object now holds id 500 but was entered under 400. A removal that trusted the current id
    // would miss its own entry and look where the source is entered.
    unit.reset();
    EXPECT_EQ(CReferenceObject::FindById(4713, 400), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(4713, 500), &source);
    EXPECT_EQ(GetIdTableCount(true), 1u);
}

TEST_F(IdRegistry, ACopyIsNotRegistered) {
    CUnit unit(SObjectId{60, 1});
    {
        // The copy shares the id but has no entry, so its destructor at the end of this scope must
        // not remove the original's.
        CUnit copy(unit);
        EXPECT_EQ(copy.GetObjectId(), unit.GetObjectId());
        EXPECT_FALSE(copy.IsRegistered());
    }
    EXPECT_EQ(CReferenceObject::FindById(60, 1), &unit);
}

TEST_F(IdRegistry, ResolvingAReferenceCachesTheObjectOfItsClass) {
    CUnit unit(SObjectId{4713, 8});
    CObjectReference<CUnit> reference("s");
    reference.SetObjectId({4713, 8});
    EXPECT_EQ(reference.Resolve(), &unit);
    EXPECT_EQ(reference.GetCached(), &unit);
    CObjectReference<CLeader> wrongClass;
    wrongClass.SetObjectId({4713, 8});
    // An object is entered under this id, but it is not a CLeader, so the result is null rather
    // than a wrongly typed pointer.
    EXPECT_EQ(wrongClass.Resolve(), nullptr);
    CObjectReference<CUnit> missing;
    missing.SetObjectId({4713, 9});
    EXPECT_EQ(missing.Resolve(), nullptr);
    EXPECT_EQ(missing.GetCached(), nullptr);
}

TEST_F(IdRegistry, FindingAReferenceLooksTheObjectUpEachTimeWithoutCaching) {
    CObjectReference<CUnit> reference;
    reference.SetObjectId({4713, 8});
    CObjectReference<CLeader> wrongClass;
    wrongClass.SetObjectId({4713, 8});
    {
        CUnit unit(SObjectId{4713, 8});
        EXPECT_EQ(reference.Find(), &unit);
        // With nothing cached, the reference keeps no pointer that could outlast the unit when
        // this scope ends.
        EXPECT_EQ(reference.GetCached(), nullptr);
        EXPECT_EQ(wrongClass.Find(), nullptr);
    }
    // The object is gone: the id finds nothing rather than the object it once named.
    EXPECT_EQ(reference.Find(), nullptr);
    // A new object under the old id is found through the same reference, because each Find
    // searches the registry again.
    CUnit later(SObjectId{4713, 8});
    EXPECT_EQ(reference.Find(), &later);
}
