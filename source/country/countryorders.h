// The money orders that a country's own daily and monthly updates decide on: a bank loan or a
// bankruptcy when the treasury is negative, repaying or refusing a loan that falls due, sending a
// merchant. Each travels as a game command posted on the session that the country's idler names, so
// that every machine executes it alike.
//
// The commands are made by one maker that the economic commands install at start-up; without a maker
// (or a session) the order is logged and nothing is posted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CCommand;
class CCountry;
class CLoan;

enum class EEconomicOrder { TakeBankLoan, GoBankrupt, PayLoan, CancelLoan, SendMerchant };

// What an order names besides the acting country: the loan, or the province of the centre of trade.
struct SEconomicOrder {
    EEconomicOrder kind = EEconomicOrder::TakeBankLoan;
    const CLoan* loan = nullptr;
    int32_t location = 0;
};

using CEconomicOrderMaker = std::function<std::unique_ptr<CCommand>(const CCountry&, const SEconomicOrder&)>;

// Installs the maker (an empty one removes it).
void SetEconomicOrderMaker(CEconomicOrderMaker maker);
// Makes the order's command and posts it on the session of the country's idler; false (logged) when
// there is no session or no command.
bool PostEconomicOrder(const CCountry& country, const SEconomicOrder& order);
// Posts the command on the session of the country's idler; false when there is none.
bool PostCountryCommand(const CCountry& country, std::unique_ptr<CCommand> command);
