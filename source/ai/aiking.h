// The king of a computer player in its least form: the countries it holds to be threats to its own.
// The computer player's own plans fill the list; until then it stays empty.
#pragma once

#include <algorithm>
#include <vector>

#include "country/countrytag.h"

class CAIKing {
public:
    const std::vector<CCountryTag>& GetThreats() const { return m_threats; }
    void SetThreats(std::vector<CCountryTag> threats) { m_threats = std::move(threats); }
    bool IsThreat(const CCountryTag& tag) const {
        return std::find(m_threats.begin(), m_threats.end(), tag) != m_threats.end();
    }

private:
    std::vector<CCountryTag> m_threats;
};
