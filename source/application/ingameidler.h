// The in-game screen in its least form: it shows the province it is asked to show, and keeps the
// provinces it was asked to show so far; it keeps a selection and the province the map is turned to. The screen's frame, interface and map come with the in-game
// interface.
#pragma once

#include <cstdint>
#include <vector>

#include "application/zamidler.h"
#include "map/selectable.h"

class CProvince;

class CInGameIdler : public CZAMIdler {
public:
    void Update() override {}
    void Init() override {}
    void Exit() override {}

    // Turns the map to the province and opens its view.
    virtual void ShowProvince(const CProvince& province);
    // The ids of the provinces shown so far, oldest first.
    const std::vector<int32_t>& GetShownProvinces() const { return m_shownProvinces; }

    // The selection and the view.
    void ClearSelection() { SelectionClear(m_selection); }
    void TurnMapTo(const CProvince& province);
    // Adds the object when the selection may take it.
    void Select(CSelectable& object);
    CSelection& GetSelection() { return m_selection; }
    // The province the map was last turned to; 0 before.
    int32_t GetMapProvince() const { return m_mapProvince; }

private:
    std::vector<int32_t> m_shownProvinces;
    CSelection m_selection;
    int32_t m_mapProvince = 0;
};
