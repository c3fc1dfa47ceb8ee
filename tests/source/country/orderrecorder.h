// The orders that a country's updates give, recorded: a maker that keeps each order's kind, loan and
// location and answers with a plain command, and a game screen with a session of the wanted kind
// (single-player, host or client) for the countries to post on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "country/countryorders.h"
#include "net/command.h"
#include "net/session.h"
#include "sessionparameters.h"

class COrderRecorder final {
public:
    // A command that stands for an order; it does nothing.
    class COrderCommand final : public CCommand {
    public:
        COrderCommand() : CCommand(1, 0, false, 0, 0) {}
        int32_t GetType() const override { return 1; }
        bool IsSessionCommand() const override { return false; }
        std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
            return CloneCommand(*this, sourceName);
        }
        bool IsValid() const override { return true; }
    };

    COrderRecorder() {
        SetEconomicOrderMaker([this](const CCountry&, const SEconomicOrder& order) {
            orders.push_back(order);
            return std::make_unique<COrderCommand>();
        });
    }
    ~COrderRecorder() {
        SetEconomicOrderMaker(nullptr);
        idler.SetSession(nullptr);
    }
    COrderRecorder(const COrderRecorder&) = delete;
    COrderRecorder& operator=(const COrderRecorder&) = delete;

    // The screen's session of the basic type (SESSION_BASIC_LOCAL, _HOST or _CLIENT).
    CInGameIdler& Screen(int32_t basicType) {
        idler.SetSession(nullptr);
        session = std::make_unique<CSession>(TestSessionParameters(basicType));
        idler.SetSession(session.get());
        return idler;
    }
    // The kinds of the orders given so far, oldest first; the record emptied.
    std::vector<EEconomicOrder> TakeKinds() {
        std::vector<EEconomicOrder> kinds;
        for (const SEconomicOrder& order : orders) kinds.push_back(order.kind);
        orders.clear();
        return kinds;
    }

    std::vector<SEconomicOrder> orders;
    CInGameIdler idler;
    std::unique_ptr<CSession> session;
};
