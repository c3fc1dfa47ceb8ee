/*
 * Checks the registration of observers and their notification. The observable keeps raw pointers
 * in a lockable list, in order of registration, and calls a function for those not marked as
 * removed. Removing under a lock only marks the entry, which lets observers unregister themselves
 * or others from inside a notification. The observers belong to the tests, which delete them.
 */
#include "base/observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CTestObserver {
public:
    explicit CTestObserver(std::string name) : m_name(std::move(name)) {}
    virtual ~CTestObserver() = default;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
class CTestClassObservable {};
using CTestObservable = CObservable<CTestObserver, CTestClassObservable>;

// Collects the names through a real notification, so the result shows who is called and in what
// order, not merely what is stored.
std::vector<std::string> Names(CTestObservable& observable) {
    std::vector<std::string> names;
    observable.NotifyObservers([&](CTestObserver* o) { names.push_back(o->GetName()); });
    return names;
}

}  // namespace

TEST(Observable, KeepsRegistrationOrder) {
    CTestObserver a("A"), b("B"), c("C");
    CTestObservable observable;
    observable.AddObserver(&a);
    observable.AddObserver(&b);
    observable.AddObserver(&c);
    observable.RemoveObserver(&b);
    EXPECT_EQ(Names(observable), (std::vector<std::string>{"A", "C"}));
    // Removing an observer that is no longer registered changes nothing.
    observable.RemoveObserver(&b);
    EXPECT_EQ(Names(observable), (std::vector<std::string>{"A", "C"}));
    // Duplicates are not filtered: A is now registered twice and called twice.
    observable.AddObserver(&a);
    EXPECT_EQ(Names(observable), (std::vector<std::string>{"A", "C", "A"}));
    EXPECT_EQ(observable.GetClassObservable(), nullptr);
}

TEST(Observable, RemovalWhileLockedOnlyMarks) {
    CTestObserver a("A"), b("B");
    CTestObservable observable;
    observable.AddObserver(&a);
    // AddObserver returns the list node, which lets the test look at its mark after the removal.
    auto* entry = observable.AddObserver(&b);
    auto& list = observable.GetObservers();
    list.Lock();
    observable.RemoveObserver(&b);
    EXPECT_EQ(list.GetTail(), entry);
    EXPECT_TRUE(entry->removed);
    EXPECT_EQ(list.GetCount(), 2);
    list.PurgeRemoved();
    EXPECT_EQ(list.GetCount(), 1);
}

// An observer that deletes another during a notification: the deleted one is not called.
TEST(Observable, ObserversMayUnregisterOthersDuringNotification) {
    CTestObservable observable;
    auto* a = new CTestObserver("A");
    auto* b = new CTestObserver("B");
    auto* c = new CTestObserver("C");
    observable.AddObserver(a);
    observable.AddObserver(b);
    observable.AddObserver(c);
    std::vector<std::string> called;
    observable.NotifyObservers([&](CTestObserver* o) {
        called.push_back(o->GetName());
        if (o == a) {
            // Unregister before deleting: the mark is what makes the running notification pass
            // over b, whose memory is gone by the time its entry is reached.
            observable.RemoveObserver(b);
            delete b;
            observable.RemoveObserver(a);  // itself
        }
    });
    // Deleted only here, after the notification, since a is the observer being called when it
    // unregisters itself.
    delete a;
    EXPECT_EQ(called, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Names(observable), (std::vector<std::string>{"C"}));
    delete c;
}
