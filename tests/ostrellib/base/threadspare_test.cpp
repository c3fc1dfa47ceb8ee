#include "base/threadspare.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// An object that notes its deletion in the list it was made with.
struct STracked {
    STracked(std::vector<int>& deleted, int id) : deleted(&deleted), id(id) {}
    ~STracked() { deleted->push_back(id); }
    std::vector<int>* deleted;
    int id;
};
struct SOtherUser;

// Gives an object back as its thread ends, after that thread's spare has gone: made before the spare's
// first use, it is destroyed after it.
struct SLateGiver {
    ~SLateGiver() {
        if (late) TThreadSpare<STracked>::GiveBack(late);
    }
    STracked* late = nullptr;
};

TEST(ThreadSpare, AThreadHandsOutItsOneSpareAndDeletesAnyOther) {
    std::vector<int> deleted;
    std::thread([&] {
        using TSpare = TThreadSpare<STracked>;
        EXPECT_EQ(TSpare::Take(), nullptr);
        auto* first = new STracked(deleted, 1);
        TSpare::GiveBack(first);
        // A second object while the spare is held is deleted.
        TSpare::GiveBack(new STracked(deleted, 2));
        EXPECT_EQ(deleted, std::vector<int>{2});
        // Taken once: a use that begins while another holds it finds none.
        EXPECT_EQ(TSpare::Take(), first);
        EXPECT_EQ(TSpare::Take(), nullptr);
        TSpare::GiveBack(first);
        // Another user of the same type keeps a spare of its own.
        EXPECT_EQ((TThreadSpare<STracked, SOtherUser>::Take()), nullptr);
        EXPECT_EQ(TSpare::Take(), first);
        TSpare::GiveBack(first);
    }).join();
    // The spare went with its thread.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
}

TEST(ThreadSpare, EachThreadHasItsOwnAndWhatComesBackAfterItsEndIsDeleted) {
    std::vector<int> deleted;
    std::thread([&] {
        thread_local SLateGiver giver;
        giver.late = new STracked(deleted, 4);
        TThreadSpare<STracked>::GiveBack(new STracked(deleted, 3));
        // The spare of this thread is not another thread's.
        STracked* seen = nullptr;
        std::thread([&] { seen = TThreadSpare<STracked>::Take(); }).join();
        EXPECT_EQ(seen, nullptr);
    }).join();
    // The spare first, then the object given back after it had gone, at once.
    EXPECT_EQ(deleted, (std::vector<int>{3, 4}));
}

}  // namespace
