// The computer player of one country: the bridge between the game's days and the country's agent
// tree. It owns the country's king, sets the king's money from the treasury every day, ticks the king
// once a day (the whole tree thinks inside that tick), takes war taxes and sets maintenance for war
// and peace, answers the diplomatic offers other countries send, and runs the monthly pass. The game
// state owns one per computer-run country, on the machine that runs the computer players only;
// nothing of it is saved. Its choices draw from the computer player's own generator (airandom.h).
#pragma once

#include <memory>

#include "ai/aiforeignminister.h"
#include "ai/aiking.h"
#include "country/countrytag.h"

class CCountryAI {
public:
    // Makes the king and starts it over a planning copy of the country's units.
    explicit CCountryAI(const CCountryTag& tag);
    // Stops the king (its units are released and its subscriptions end) and deletes the tree.
    virtual ~CCountryAI();
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    // The country it plays.
    const CCountryTag& GetTag() const { return m_tag; }
    // One whole day of the country's computer player. Nothing for a country without provinces, for
    // the rebels, natives and pirates, or for a country a human has taken since; otherwise the daily
    // budget, the king's tick over a planning copy of the units, war taxes at war below a treasury of
    // 100, maintenance 1.000 for war (or war targets) and 0.250 for peace, then the answers to pending
    // offers (accepted when a draw % 100 is below the offer's acceptance chance), and the pending list
    // emptied.
    virtual void Think();
    // The month pass: nothing without provinces or for a country a human has taken; the monthly
    // budget (rebels, natives and pirates included), then the month's decisions.
    virtual void MonthlyUpdate();
    // The king's money and savings: treasury less the costs of the months left in the year; at war
    // the daily call empties the savings; the January call at peace puts a quarter of the spare into
    // savings below 500.
    void UpdateBudget(bool monthly);
    // Its foreign minister's memory of peace terms.
    CAIForeignMinister& GetForeignMinister() { return m_foreignMinister; }
    CAIKing& GetKing() { return *m_king; }
    const CAIKing& GetKing() const { return *m_king; }

private:
    CCountryTag m_tag;
    CAIForeignMinister m_foreignMinister;
    std::unique_ptr<CAIKing> m_king;
};
