// The engine's observer pattern: an observable keeps a list of registered observers (not owned) and
// its owner notifies them in registration order through the Observer interface. Each instantiation
// names a class-wide observable type; nothing creates one, so GetClassObservable returns none.
#pragma once

#include "base/list.h"

template <class Observer, class ClassObservable>
class TObservable {
public:
    using ObserverList = CList<Observer*>;

    virtual ~TObservable() = default;
    // Registers an observer (the same one may be registered twice); returns its list entry.
    virtual typename ObserverList::Node* AddObserver(Observer* observer) = 0;
    // Unregisters the first entry of the observer; while a notification walks the list the entry
    // is only marked and is freed when the walk ends. An unknown observer changes nothing.
    virtual void RemoveObserver(Observer* observer) = 0;
    virtual ClassObservable* GetClassObservable() = 0;
};

template <class Observer, class ClassObservable>
class CObservable : public TObservable<Observer, ClassObservable> {
public:
    using ObserverList = typename TObservable<Observer, ClassObservable>::ObserverList;

    typename ObserverList::Node* AddObserver(Observer* observer) override { return m_observers.AddTail(observer); }
    void RemoveObserver(Observer* observer) override { m_observers.Remove(m_observers.FindNode(observer)); }
    ClassObservable* GetClassObservable() override { return nullptr; }

    // For owners that walk the list themselves (lock it around a walk that may unregister observers).
    ObserverList& GetObservers() { return m_observers; }
    const ObserverList& GetObservers() const { return m_observers; }

    // Calls notify(observer) for each registered observer in registration order. The list is locked
    // for the walk, so observers may unregister themselves or others from inside the call; an observer
    // unregistered during the walk is not called any more (it may already be gone).
    template <class Notify>
    void NotifyObservers(Notify notify) {
        CListWalk<Observer*> walk(m_observers);
        for (auto* node = m_observers.GetHead(); node; node = node->next)
            if (!node->removed) notify(node->value);
    }

protected:
    ObserverList m_observers;
};
