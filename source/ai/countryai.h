// The computer player of one country, in its least form: the country it plays and the two steps the
// game clock gives it, the daily think (between ticks, on a time budget: so far it answers diplomatic
// offers) and the monthly step. The game state owns one per computer-run country; the king and the
// foreign minister are in their least forms, the plans and the other ministers come with the computer
// player itself.
#pragma once

#include "ai/aiforeignminister.h"
#include "ai/aiking.h"
#include "country/countrytag.h"

class CCountryAI {
public:
    explicit CCountryAI(const CCountryTag& tag) : m_tag(tag) {}
    virtual ~CCountryAI() = default;
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    // The country it plays.
    const CCountryTag& GetTag() const { return m_tag; }
    // The daily think: answers every pending offer of its country that waits for an answer (accepted
    // when a draw of the computer player's generator % 100 is below the offer's acceptance chance,
    // declined otherwise), posts each answer's command, then empties the pending list.
    virtual void Think();
    // The monthly step; nothing yet.
    virtual void MonthlyUpdate() {}
    // Its foreign minister (the other ministers come with the computer player itself).
    CAIForeignMinister& GetForeignMinister() { return m_foreignMinister; }
    // Its king: the threats it sees.
    CAIKing& GetKing() { return m_king; }
    const CAIKing& GetKing() const { return m_king; }

private:
    CCountryTag m_tag;
    CAIForeignMinister m_foreignMinister;
    CAIKing m_king;
};
