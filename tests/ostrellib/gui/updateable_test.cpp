// The per-frame pass over the updateables: one Update each per frame in list order, those that return
// false deleted in that frame, and entries added during the pass updated in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/updateable.h"

using testing::ElementsAre;

namespace {
class CTestUpdateable final : public CUpdateable {
public:
    // frames is the number of Update calls up to and including the one that returns false. The
    // journal is kept by reference and written by the destructor too, so it must outlive the
    // object.
    CTestUpdateable(std::vector<std::string>& journal, std::string name, int frames)
        : m_journal(journal), m_name(std::move(name)), m_frames(frames) {}
    ~CTestUpdateable() override { m_journal.push_back(m_name + " deleted"); }
    bool Update() override {
        m_journal.push_back(m_name);
        if (onUpdate) {
            onUpdate();
            // Cleared after the call has returned, so the hook runs once and is not destroyed
            // while it is running.
            onUpdate = nullptr;
        }
        return --m_frames > 0;
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    int m_frames;
};
}  // namespace

TEST(Updateables, UpdateOncePerFrameUntilTheyAreDone) {
    // Declared before the list and so destroyed after it: the list still owns "added" at the end,
    // and its deletion writes here.
    std::vector<std::string> journal;
    CUpdateableList list;
    list.AddUpdateable(new CTestUpdateable(journal, "once", 1));
    auto* spawner = new CTestUpdateable(journal, "spawner", 2);
    list.AddUpdateable(spawner);
    list.AddUpdateable(new CTestUpdateable(journal, "also once", 1));
    spawner->onUpdate = [&] { list.AddUpdateable(new CTestUpdateable(journal, "added", 3)); };

    list.UpdateAll();
    // The finished entries are deleted only after the whole pass, "added" included, has been
    // updated.
    EXPECT_THAT(journal, ElementsAre("once", "spawner", "also once", "added", "once deleted", "also once deleted"));
    EXPECT_EQ(list.GetCount(), 2);
    journal.clear();
    list.UpdateAll();
    EXPECT_THAT(journal, ElementsAre("spawner", "added", "spawner deleted"));
    journal.clear();
    {
        CUpdateableList owner;
        owner.AddUpdateable(new CTestUpdateable(journal, "owned", 5));
    }
    EXPECT_THAT(journal, ElementsAre("owned deleted"));
}
