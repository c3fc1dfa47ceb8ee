// The money orders of a country's updates: made by the installed maker, posted on the country's session.
#include "country/countryorders.h"

#include <utility>

#include "application/ingameidler.h"
#include "country/country.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/session.h"

namespace {

CEconomicOrderMaker& Maker() {
    static CEconomicOrderMaker maker;
    return maker;
}

}  // namespace

void SetEconomicOrderMaker(CEconomicOrderMaker maker) { Maker() = std::move(maker); }

bool PostEconomicOrder(const CCountry& country, const SEconomicOrder& order) {
    CSession* session = country.GetIdler() ? country.GetIdler()->GetSession() : nullptr;
    std::unique_ptr<CCommand> command = session && Maker() ? Maker()(country, order) : nullptr;
    if (!command) {
        LOG(LOG_ERROR) << country.GetTag().GetCode() << ": an order of kind " << static_cast<int>(order.kind)
                       << " has no command to travel as" << std::endl;
        return false;
    }
    session->PostCommand(std::move(command));
    return true;
}
