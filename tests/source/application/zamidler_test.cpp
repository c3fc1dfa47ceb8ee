// The game idler base: the refresh requests (a mask and at most 110 province ids), the updateables it
// owns (updated in order, the finished ones deleted in the same frame, the rest at its exit) and the
// neutral defaults of the operations that most screens keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/zamidler.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/diplomacydialog.h"
#include "gui/updateable.h"
#include "message/messagehandler.h"
#include "recordingscreen.h"

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// An updateable that answers as told and notes its updates and its deletion.
class CNotingUpdateable final : public CUpdateable {
public:
    CNotingUpdateable(std::string name, bool goesOn) : m_name(std::move(name)), m_goesOn(goesOn) {}
    ~CNotingUpdateable() override { Journal().push_back(m_name + " deleted"); }
    bool Update() override {
        Journal().push_back(m_name);
        return m_goesOn;
    }

private:
    std::string m_name;
    bool m_goesOn;
};

TEST(GameIdlerBase, RefreshRequestsAddTheirFlagsAndQueueAtMost110Ids) {
    CScreenlessIdler idler;
    idler.RequestRefresh(CZAMIdler::REFRESH_MAP_MODE, 0);
    EXPECT_EQ(Refreshes(idler), (SRefreshes{256, {}})) << "id 0 queues nothing";
    idler.RequestRefresh(CZAMIdler::REFRESH_OWNER, 7);
    idler.RequestRefresh(CZAMIdler::REFRESH_OWNER, -1);
    EXPECT_EQ(Refreshes(idler), (SRefreshes{257, {7, -1}}));
    for (int32_t id = 1; id <= 120; ++id) idler.RequestRefresh(CZAMIdler::REFRESH_OWNER, id);
    ASSERT_EQ(idler.GetRefreshProvinces().size(), CZAMIdler::RefreshProvinceLimit);
    EXPECT_EQ(idler.GetRefreshProvinces().back(), 108);
    // The 111th id is dropped; its flags still count.
    idler.RequestRefresh(CZAMIdler::REFRESH_WINTER_LEVEL, 500);
    EXPECT_EQ(idler.GetRefreshProvinces().size(), CZAMIdler::RefreshProvinceLimit);
    EXPECT_EQ(idler.GetRefreshMask(), 256u | 1u | 16u);
    idler.ClearRefreshRequests();
    EXPECT_EQ(Refreshes(idler), SRefreshes());
}

TEST(GameIdlerBase, AFinishedUpdateableGoesInItsFrameAndTheOthersKeepTheirOrder) {
    Journal().clear();
    {
        CScreenlessIdler idler;
        idler.AddUpdateable(new CNotingUpdateable("a", true));
        idler.AddUpdateable(new CNotingUpdateable("b", false));
        idler.AddUpdateable(new CNotingUpdateable("c", true));
        idler.AddUpdateable(nullptr);
        idler.Update();
        EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "b", "c", "b deleted"}));
        EXPECT_EQ(idler.GetUpdateables().GetCount(), 2);
        Journal().clear();
        idler.Update();
        EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "c"}));
        // The exit deletes the rest in list order.
        Journal().clear();
        idler.Exit();
        EXPECT_EQ(Journal(), (std::vector<std::string>{"a deleted", "c deleted"}));
        Journal().clear();
    }
    EXPECT_TRUE(Journal().empty()) << "the destructor frees the nodes only";
}

// An updateable that hands the idler a follow-up during its update (a dialog opening the next one) and
// finishes: the follow-up is walked in the same frame, after those already listed, and stays.
class CChainingUpdateable final : public CUpdateable {
public:
    explicit CChainingUpdateable(CZAMIdler& idler) : m_idler(idler) {}
    ~CChainingUpdateable() override { Journal().push_back("chain deleted"); }
    bool Update() override {
        Journal().push_back("chain");
        m_idler.AddUpdateable(new CNotingUpdateable("next", true));
        return false;
    }

private:
    CZAMIdler& m_idler;
};

TEST(GameIdlerBase, AnUpdateableAddedDuringTheUpdateIsWalkedInThatFrameAndKept) {
    Journal().clear();
    CScreenlessIdler idler;
    idler.AddUpdateable(new CChainingUpdateable(idler));
    idler.AddUpdateable(new CNotingUpdateable("b", true));
    idler.Update();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"chain", "b", "next", "chain deleted"}));
    Journal().clear();
    idler.Update();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b", "next"}));
    Journal().clear();
    idler.Exit();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b deleted", "next deleted"}));
    Journal().clear();
}

// The defaults answer neutrally; the message and the proposal handed to a screen that keeps them go
// with the call (the sanitizers watch for a leak).
TEST(GameIdlerBase, TheDefaultsAnswerNeutrallyAndDeleteWhatTheyAreHanded) {
    CScreenlessIdler idler;
    EXPECT_EQ(idler.GetSelectionCount(), -1);
    EXPECT_FALSE(idler.OnNewMonth());
    EXPECT_FALSE(idler.OnNewYear());
    EXPECT_FALSE(idler.IsPaused());
    EXPECT_FALSE(idler.HasEventWindow(3));
    EXPECT_EQ(idler.GetMapMode(), CZAMIdler::MAP_MODE_TERRAIN);
    EXPECT_TRUE(idler.AddToMessageLog(std::make_unique<CMessage>(GetNullMessageType(), CTextParameterList{}, CCountryTag())));
    idler.AddDiplomaticMessage(std::make_unique<CDiplomacyDialog>(std::make_unique<CAllianceAction>(), 3), 3, CCountryTag());
}

}  // namespace
