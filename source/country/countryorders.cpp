// The money orders of a country's updates: made by the installed maker, posted on the country's session.
#include "country/countryorders.h"

#include <utility>

#include "application/ingameidler.h"
#include "country/country.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/session.h"

namespace {

// The maker is built on the first call, so a file that installs one during its own static
// initialisation still finds it constructed. Until then it is empty.
CEconomicOrderMaker& Maker() {
    static CEconomicOrderMaker maker;
    return maker;
}

}  // namespace

void SetEconomicOrderMaker(CEconomicOrderMaker maker) { Maker() = std::move(maker); }

// Takes ownership of the command in every case: when it returns false, the command is destroyed
// with the parameter.
bool PostCountryCommand(const CCountry& country, std::unique_ptr<CCommand> command) {
    CSession* session = country.GetIdler() ? country.GetIdler()->GetSession() : nullptr;
    if (!session || !command) return false;
    session->PostCommand(std::move(command));
    return true;
}

bool PostEconomicOrder(const CCountry& country, const SEconomicOrder& order) {
    const bool hasSession = country.GetIdler() && country.GetIdler()->GetSession();
    // Calling an empty std::function throws, so the maker is tested first. Without a session it
    // isn't asked at all.
    std::unique_ptr<CCommand> command = hasSession && Maker() ? Maker()(country, order) : nullptr;
    if (!command) {
        LOG(LOG_ERROR) << country.GetTag().GetCode() << ": an order of kind " << static_cast<int>(order.kind)
                       << " has no command to travel as" << std::endl;
        return false;
    }
    return PostCountryCommand(country, std::move(command));
}
