// The in-game screen in its least form: it shows the province it is asked to show, and keeps the
// provinces it was asked to show so far. The screen's frame, interface and map come with the in-game
// interface.
#pragma once

#include <cstdint>
#include <vector>

#include "application/zamidler.h"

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

private:
    std::vector<int32_t> m_shownProvinces;
};
