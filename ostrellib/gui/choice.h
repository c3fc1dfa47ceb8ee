// Choices over selectable entries. A COption is an entry with a selected flag that tells its observers
// when it is selected or deselected; a TChoice over an entry type (which derives from COption) observes
// its options, keeps at most one selected while it is a single choice, and tells its CChoiceObservers
// once for every selection or deselection. The list boxes of listbox.h are choices over their entries.
#pragma once

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "base/observable.h"

class COption;

class COptionObserver {
public:
    virtual ~COptionObserver() = default;
    virtual void OnOptionSelected(COption* option) = 0;
    virtual void OnOptionDeselected(COption* option) = 0;
};

class COptionClassObservable;
using COptionObservable = CObservable<COptionObserver, COptionClassObservable>;

class COption : public COptionObservable {
public:
    virtual ~COption() = default;
    // Sets the flag, then tells every observer.
    void Select() {
        m_selected = true;
        NotifyObservers([this](COptionObserver* observer) { observer->OnOptionSelected(this); });
    }
    void Deselect() {
        m_selected = false;
        NotifyObservers([this](COptionObserver* observer) { observer->OnOptionDeselected(this); });
    }
    bool IsSelected() const { return m_selected; }
    // Stores the flag and tells nobody.
    void SetSelected(bool selected) { m_selected = selected; }

private:
    bool m_selected = false;
};


template <class T>
class TChoice;

template <class T>
class CChoiceObserver {
public:
    virtual ~CChoiceObserver() = default;
    virtual void OnChoiceChanged(TChoice<T>* choice) = 0;
};

class CChoiceClassObservable;

template <class T>
class TChoice : public COptionObserver, public CObservable<CChoiceObserver<T>, CChoiceClassObservable> {
public:
    TChoice() = default;
    TChoice(const TChoice&) = delete;
    TChoice& operator=(const TChoice&) = delete;
    ~TChoice() override { RemoveAllOptions(); }

    void AddOption(T* option) { Insert(m_options.end(), option); }
    void AddOptionAtHead(T* option) { Insert(m_options.begin(), option); }
    // Before the given option; at the end when it is not an option of the choice.
    void InsertOptionBefore(T* option, T* before) {
        Insert(std::find(m_options.begin(), m_options.end(), before), option);
    }
    void RemoveOption(T* option) {
        const auto found = std::find(m_options.begin(), m_options.end(), option);
        if (found == m_options.end()) return;
        m_options.erase(found);
        option->RemoveObserver(this);
    }
    void RemoveAllOptions() {
        for (T* option : m_options) option->RemoveObserver(this);
        m_options.clear();
    }
    // The selected options in the options' order, gathered anew.
    const std::vector<T*>& GetSelected() {
        m_selected.clear();
        for (T* option : m_options)
            if (option->IsSelected()) m_selected.push_back(option);
        return m_selected;
    }
    const std::vector<T*>& GetOptions() const { return m_options; }
    // Refused with a CChoiceException (base/exception.h), the mode kept, while two or more options are selected.
    void SetSingleChoice(bool single) {
        if (GetSelected().size() >= 2)
            throw CChoiceException(222, "choice", "Error: Single Choice set while multiple choices selected.");
        m_singleChoice = single;
    }
    bool IsSingleChoice() const { return m_singleChoice; }

    // A single choice deselects every other option silently; the observers hear of the change either way.
    void OnOptionSelected(COption* selected) override {
        if (m_singleChoice) {
            for (T* option : m_options)
                if (static_cast<COption*>(option) != selected) option->SetSelected(false);
            selected->SetSelected(true);
        }
        TellObservers();
    }
    void OnOptionDeselected(COption*) override { TellObservers(); }

private:
    void Insert(typename std::vector<T*>::iterator at, T* option) {
        m_options.insert(at, option);
        option->AddObserver(this);
    }
    void TellObservers() {
        this->NotifyObservers([this](CChoiceObserver<T>* observer) { observer->OnChoiceChanged(this); });
    }

    std::vector<T*> m_options;
    std::vector<T*> m_selected;
    bool m_singleChoice = false;
};

template <class T>
class CChoice : public TChoice<T> {};
