// Everything the player can pick on the map: armies, navies, provinces, ports, centres of trade and
// constructions. The in-game screen keeps its selection as a list of CSelectable and works on it only
// through this interface; a selection only ever holds objects of one kind.
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"

class CProvince;

// The kinds of selectable objects.
enum : int32_t {
    SELECTABLE_ARMY = 0,
    SELECTABLE_NAVY = 1,
    SELECTABLE_PROVINCE = 2,
    SELECTABLE_PORT = 3,
    SELECTABLE_CENTER_OF_TRADE = 4,
    SELECTABLE_CONSTRUCTION = 5,
};

// What a tooltip query of a map object answers: a main text and a description, then display values.
struct CTooltipText {
    std::string text;
    std::string description;
    int16_t firstValue = 0;
    int16_t secondValue = 0;
    int32_t flag = 1;
};

class CSelectable;
using CSelection = CList<CSelectable*>;

class CSelectable {
public:
    virtual ~CSelectable() = default;

    virtual int32_t GetSelectableType() const = 0;
    virtual bool CanSelect() const = 0;
    virtual void GetTooltipText(CTooltipText& tooltip) const = 0;
    // Called with the selection right after the object was added to it.
    virtual void OnSelected(CSelection& selection) = 0;
    // Called after the object was taken out of a selection.
    virtual void OnDeselected() = 0;
    // The player pointed at a province with the object selected (for units: the move order).
    virtual bool OnTargetProvince(CProvince& province, bool flag) = 0;
    virtual std::string GetName() const = 0;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

protected:
    CSelectable() = default;
    CSelectable(const CSelectable&) = default;
    CSelectable& operator=(const CSelectable&) = default;

private:
    bool m_selected = false;
};

// Whether the object may join the selection: not yet selected, selectable, and of the kind of the
// selection's first member (any kind for an empty selection).
bool SelectionCanAdd(const CSelection& selection, const CSelectable& object);
// Marks the object selected, appends it and calls its OnSelected (which may change the selection).
void SelectionAdd(CSelection& selection, CSelectable& object);
// OnTargetProvince on every member in order; the last result.
bool SelectionOrderTo(CSelection& selection, CProvince& province, bool flag);
// Takes the object out, clears its mark and calls its OnDeselected.
void SelectionRemove(CSelection& selection, CSelectable& object);
// Takes out every member from the head, each unmarked and told.
void SelectionClear(CSelection& selection);
