#include "platform/criticalsection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// Whether another thread can enter the section right now.
bool OtherThreadCanEnter(CCriticalSection& section) {
    bool entered = false;
    std::thread([&] {
        entered = section.TryEnter();
        if (entered) section.Leave();
    }).join();
    return entered;
}

}  // namespace

TEST(CriticalSection, LocksOfOneNameShareOneSection) {
    auto first = std::make_unique<CNamedCriticalSection>("TEST_SHARED");
    auto second = std::make_unique<CNamedCriticalSection>("TEST_SHARED");
    CNamedCriticalSection other("TEST_OTHER");

    first->Enter();
    EXPECT_FALSE(OtherThreadCanEnter(*second));
    EXPECT_TRUE(OtherThreadCanEnter(other));  // other names never interfere
    EXPECT_TRUE(second->TryEnter());          // re-entrant on the holding thread
    second->Leave();

    // A thread that enters the second lock waits until the first is left.
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        second->Enter();
        entered = true;
        second->Leave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    first->Leave();
    waiter.join();
    EXPECT_TRUE(entered);

    // Destroying the first leaves the section working for the second.
    first.reset();
    second->Enter();
    EXPECT_FALSE(OtherThreadCanEnter(*second));
    CNamedCriticalSection third("TEST_SHARED");
    EXPECT_FALSE(OtherThreadCanEnter(third));
    second->Leave();
    EXPECT_TRUE(OtherThreadCanEnter(third));
    EXPECT_EQ(third.GetName(), "TEST_SHARED");
}

TEST(CriticalSection, LastLockOfANameFreesItsSection) {
    EXPECT_FALSE(CNamedCriticalSection::HasSection("TEST_SHORT_LIVED"));
    {
        CNamedCriticalSection lock("TEST_SHORT_LIVED");
        {
            CNamedCriticalSection second("TEST_SHORT_LIVED");
            second.Enter();
            second.Leave();
        }
        EXPECT_TRUE(CNamedCriticalSection::HasSection("TEST_SHORT_LIVED")) << "one lock of the name lives on";
    }
    EXPECT_FALSE(CNamedCriticalSection::HasSection("TEST_SHORT_LIVED"));
    // A new lock of the name starts with a fresh, free section.
    CNamedCriticalSection again("TEST_SHORT_LIVED");
    EXPECT_TRUE(CNamedCriticalSection::HasSection("TEST_SHORT_LIVED"));
    EXPECT_TRUE(OtherThreadCanEnter(again));
}

TEST(CriticalSection, ScopeLockLeavesOnExit) {
    CNamedCriticalSection lock("TEST_SCOPE");
    {
        CCriticalSectionLock held(lock);
        EXPECT_FALSE(OtherThreadCanEnter(lock));
    }
    EXPECT_TRUE(OtherThreadCanEnter(lock));
}
