// A construction kind for tests: military (and naval) or not, saved under a keyword of the test's choice, and
// completing (or refusing to) as the test says; it counts its starts and completions.
#pragma once

#include "map/construction.h"
#include "persist/keywordids.h"

class CTestConstruction final : public CConstruction {
public:
    explicit CTestConstruction(bool military, int32_t keyword = KEYWORD_BUILDING_CONSTRUCTION, bool naval = false)
        : m_military(military), m_keyword(keyword), m_naval(naval) {}
    bool Start() override {
        ++starts;
        return true;
    }
    bool Complete() override {
        ++completions;
        return completes;
    }
    int32_t GetTypeKeyword() const override { return m_keyword; }
    bool IsMilitary() const override { return m_military; }
    bool IsNaval() const override { return m_naval; }

    int starts = 0;
    int completions = 0;
    bool completes = true;

private:
    bool m_military;
    int32_t m_keyword;
    bool m_naval;
};
