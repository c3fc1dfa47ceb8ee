// What one country answers about the others while none of its wars, unions, overlords, alliances or
// military access changes, as through one path search that asks of hundreds of provinces whose owners
// and controllers are a few countries: each answer is asked of the country the first time it is
// wanted and then looked up by the other country's index. The answers are the country's own tests
// (GetRelation(tag).IsAtWar(), IsAtWarWith, HasAccessToCountry, HasAccessToProvince), which ask them
// at the same points, so a table asks the country nothing the country's own tests would not ask (the
// relation records it makes on first use are the same ones).
//
// Nothing keeps the table current: its holder resets it before each use in which those answers hold
// still (a path search changes none of them).
#pragma once

#include <cstdint>
#include <vector>

#include "country/countrytag.h"

class CCountry;
class CProvince;

class CCountryAnswers {
public:
    // Forgets every answer; the answers from now on are the country's (none: every answer is no).
    void Reset(const CCountry* country);
    const CCountry* GetCountry() const { return m_country; }

    // The country's status toward the tag holds a war (GetRelation(tag).IsAtWar()).
    bool HoldsWarWith(const CCountryTag& tag) { return Answer(tag, HOLDS_WAR); }
    bool IsAtWarWith(const CCountryTag& tag) { return Answer(tag, AT_WAR_WITH); }
    bool HasAccessToCountry(const CCountryTag& tag) { return Answer(tag, ACCESS); }
    // CCountry::HasAccessToProvince with the answers above (countryaccess.cpp).
    bool HasAccessToProvince(const CProvince& province);

private:
    // The questions, each with two bits in a country's entry: asked, and the answer.
    enum EQuestion : uint8_t { HOLDS_WAR = 0, AT_WAR_WITH = 1, ACCESS = 2 };
    static constexpr uint8_t Asked = 1;
    static constexpr uint8_t Yes = 8;

    bool Answer(const CCountryTag& tag, EQuestion question) {
        const auto index = static_cast<uint32_t>(tag.GetIndex());
        if (index < m_answers.size()) {
            const uint8_t entry = m_answers[index];
            if (entry & (Asked << question)) return (entry & (Yes << question)) != 0;
        }
        return Ask(tag, question);
    }
    // Asks the country and keeps the answer under the tag's index (countryaccess.cpp).
    bool Ask(const CCountryTag& tag, EQuestion question);

    const CCountry* m_country = nullptr;
    std::vector<uint8_t> m_answers;  // by the other country's index
};
