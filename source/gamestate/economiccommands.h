// The economic commands: loans (a bank loan, repaying, extending or refusing a loan), bankruptcy, war
// taxes, a paid boost of stability or research, the budget sliders, army and navy maintenance,
// merchants and centres of trade. Each acts for one country, saved under "country" as its letters;
// letters that name no country read as the null tag, and a command for the null tag is never valid.
//
// Validity is checked when the command executes, not when it is made: it re-checks everything the
// execution relies on (the loan still held by the acting country, the province and its centre of
// trade, the money and the pool), so a stale or hostile command does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "gamestate/gamecommand.h"
#include "id/objectreference.h"

class CCenterOfTrade;
class CCountry;
class CLoan;
class CMessage;
class CProvince;
struct CTextParameter;

// The common part: the acting country; the centres of trade it may act in.
class CEconomicCommand : public CCountryCommand {
public:
    using CCountryCommand::CCountryCommand;

protected:
    static CProvince* FindProvince(int32_t provinceId) { return FindMapProvince(provinceId); }
    // The real centre of trade located in such a province (not the one it is attached to) that holds
    // a merchant record for the acting country; none otherwise.
    CCenterOfTrade* FindCenterOfTrade(int32_t provinceId) const;
};

// The commands that name a province, the location of a centre of trade (or where one is to be
// founded): "location" after the country.
class CLocationCommand : public CEconomicCommand {
public:
    CLocationCommand(int32_t typeId, const CCountryTag& country, int32_t location)
        : CEconomicCommand(typeId, country), m_location(location) {}

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    int32_t GetLocation() const { return m_location; }

private:
    int32_t m_location;
};

// Takes a bank loan of the country's bank loan size at its bank interest, for 60 months. The loan's
// id is taken when the command executes (CLoan::CreateId), so every machine takes the same one; an
// "id" that the command carries (as older senders wrote it) is read and replaced then.
class CTakeBankLoanCommand final : public CEconomicCommand {
public:
    // The prototype: "---" and the id (0, 0).
    CTakeBankLoanCommand() : CEconomicCommand(KEYWORD_TAKE_BANK_LOAN, CCountryTag()) {}
    // The id stays (0, 0) until the command executes.
    explicit CTakeBankLoanCommand(const CCountryTag& country);

    // "id" as an id block after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A country that may take a bank loan (fewer than five).
    bool IsValid() const override;
    // The loan under a new id, INCOMELOAN of its amount, and "BANKLOAN" for the local player.
    void Execute() override;

    // The id of the loan the command made, once it has executed.
    const SObjectId& GetLoanId() const { return m_loanId; }

private:
    SObjectId m_loanId;
};

class CGoBankruptCommand final : public CEconomicCommand {
public:
    explicit CGoBankruptCommand(const CCountryTag& country = CCountryTag())
        : CEconomicCommand(KEYWORD_GO_BANKRUPT, country) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override { return FindCountry() != nullptr; }
    // CCountry::DeclareBankruptcy.
    void Execute() override;
};

class CTakeWartaxesCommand final : public CEconomicCommand {
public:
    explicit CTakeWartaxesCommand(const CCountryTag& country = CCountryTag())
        : CEconomicCommand(KEYWORD_TAKE_WARTAXES, country) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanTakeWarTaxes.
    bool IsValid() const override;
    // CCountry::RaiseWarTaxes.
    void Execute() override;
};

// Pays 200.000 to put 100.000 into the named slider ("stability" or a technology table's name).
class CBoostCommand final : public CEconomicCommand {
public:
    static constexpr int32_t Cost = 200;
    static constexpr int32_t Investment = 100;

    CBoostCommand() : CEconomicCommand(KEYWORD_BOOST, CCountryTag()) {}
    CBoostCommand(const CCountryTag& country, std::string slider)
        : CEconomicCommand(KEYWORD_BOOST, country), m_slider(std::move(slider)) {}

    // "tag" (the slider's name) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A treasury of at least 200.000.
    bool IsValid() const override;
    // EXPENSESTAB (for "stability") or EXPENSERSR of 200.000; the first slider of that name pays out
    // 100.000 at a full share (its share kept); no slider of the name invests nothing.
    void Execute() override;

    const std::string& GetSlider() const { return m_slider; }

private:
    std::string m_slider;
};

class CSendMerchantCommand final : public CLocationCommand {
public:
    CSendMerchantCommand() : CSendMerchantCommand(CCountryTag(), 0) {}
    CSendMerchantCommand(const CCountryTag& country, int32_t location)
        : CLocationCommand(KEYWORD_SEND_MERCHANT, country, location) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A province with a real centre of trade, a merchant in the pool, the treasury for the cost, and
    // CCountry::CanSendMerchant for that centre.
    bool IsValid() const override;
    // A merchant en route arriving after the travel days, one taken from the pool, EXPENSEMER of the
    // cost; a "Random" log line while random logging is on.
    void Execute() override;
};

// The loan commands name the loan by its id; validation and execution look it up again.
class CLoanCommand : public CEconomicCommand {
public:
    CLoanCommand(int32_t typeId, const CCountryTag& country, const CLoan* loan);

    // "loan" as an id block after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // A loan of the acting country's own loan list: a loan that another country holds, or one that
    // is gone (repaid, refused, removed by a bankruptcy), is refused.
    bool IsValid() const override;

    const SObjectId& GetLoanId() const { return m_loan.GetObjectId(); }

protected:
    // The loan when the acting country holds it; none otherwise.
    CLoan* FindLoan() const;
    // The local player's message values, then "DEBTOR", "CREDITOR" and "MESSENGER".
    std::vector<CTextParameter> MakeParameters(const CLoan& loan) const;

private:
    CObjectReference<CLoan> m_loan;
};

// The borrower refuses to repay a loan from another country: the lender gains a casus belli.
class CCancelLoanCommand final : public CLoanCommand {
public:
    explicit CCancelLoanCommand(const CCountryTag& country = CCountryTag(), const CLoan* loan = nullptr)
        : CLoanCommand(KEYWORD_CANCEL_LOAN, country, loan) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // As every loan command, and a loan from another country: a bank loan cannot be refused.
    bool IsValid() const override;
    // "CANCELLOAN" / "CANCELLOANOTHER", the lender's casus belli, one more cancelled loan, the loan
    // deleted.
    void Execute() override;
};

class CExtendLoanCommand final : public CLoanCommand {
public:
    static constexpr int32_t ExtensionDays = 1825;
    static constexpr int32_t ExtraInterest = 3;

    explicit CExtendLoanCommand(const CCountryTag& country = CCountryTag(), const CLoan* loan = nullptr)
        : CLoanCommand(KEYWORD_EXTEND_LOAN, country, loan) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // Due 1825 days later, 3 points more interest.
    void Execute() override;
};

class CPayLoanCommand final : public CLoanCommand {
public:
    explicit CPayLoanCommand(const CCountryTag& country = CCountryTag(), const CLoan* loan = nullptr)
        : CLoanCommand(KEYWORD_PAY_LOAN, country, loan) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // EXPENSELOAN of the amount, INCOMELOAN for a lending country, "REPAIDLOAN" / "REPAIDLOANOTHER",
    // the loan deleted.
    void Execute() override;
};

class CChangeMaintenanceCommand final : public CEconomicCommand {
public:
    CChangeMaintenanceCommand() : CChangeMaintenanceCommand(CCountryTag(), CFixedPoint(1), CFixedPoint(1)) {}
    CChangeMaintenanceCommand(const CCountryTag& country, CFixedPoint land, CFixedPoint naval)
        : CEconomicCommand(KEYWORD_CHANGE_MAINTENANCE, country), m_land(land), m_naval(naval) {}

    // "land_maintenance" and "naval_maintenance" after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override { return FindCountry() != nullptr; }
    // Both values, each kept within 0.000..1.000; the modifier and the maximum manpower rebuilt, the
    // local player's country view refreshed.
    void Execute() override;

    CFixedPoint GetLand() const { return m_land; }
    CFixedPoint GetNaval() const { return m_naval; }

private:
    CFixedPoint m_land;
    CFixedPoint m_naval;
};

class CChangeInvestmentCommand final : public CEconomicCommand {
public:
    CChangeInvestmentCommand() : CEconomicCommand(KEYWORD_CHANGE_INVESTMENT, CCountryTag()) {}
    CChangeInvestmentCommand(const CCountryTag& country, std::vector<CFixedPoint> shares)
        : CEconomicCommand(KEYWORD_CHANGE_INVESTMENT, country), m_shares(std::move(shares)) {}

    // "data" (nothing for no shares) after the country.
    void WriteContents(CWriter& writer) const override;
    // "data" appends its values, at most MaxShares of them in all.
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // At most one share per slider of the country.
    bool IsValid() const override;
    // Slider i takes share i (not normalised; the month does that); the view refreshed.
    void Execute() override;

    const std::vector<CFixedPoint>& GetShares() const { return m_shares; }
    // More than any country has sliders: a list longer than this is cut when read.
    static constexpr size_t MaxShares = 256;

private:
    std::vector<CFixedPoint> m_shares;
};

class CChangePriorityInCotCommand final : public CLocationCommand {
public:
    CChangePriorityInCotCommand() : CChangePriorityInCotCommand(CCountryTag(), 0, 0) {}
    CChangePriorityInCotCommand(const CCountryTag& country, int32_t location, int32_t priority)
        : CLocationCommand(KEYWORD_CHANGE_COT_PRIORITY, country, location), m_priority(priority) {}

    // "priority" after the location.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A province with a real centre of trade.
    bool IsValid() const override;
    // The country's record in the centre takes the priority; a human-played country's ledger is
    // refreshed.
    void Execute() override;

    int32_t GetPriority() const { return m_priority; }

private:
    int32_t m_priority;
};

// Founds (create_cot) or abolishes (destroy_cot) the centre of trade in a province.
class CCreateCoTCommand final : public CLocationCommand {
public:
    CCreateCoTCommand() : CCreateCoTCommand(CCountryTag(), 0) {}
    CCreateCoTCommand(const CCountryTag& country, int32_t location)
        : CLocationCommand(KEYWORD_CREATE_COT, country, location) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A province of the map and CCountry::CanCreateCenterOfTrade.
    bool IsValid() const override;
    // Statistics, EXPENSEMER of economy define 30, the centre founded (recorded) and every province
    // attached again; a human-played country's ledger refreshed.
    void Execute() override;
};

class CDestroyCoTCommand final : public CLocationCommand {
public:
    CDestroyCoTCommand() : CDestroyCoTCommand(CCountryTag(), 0) {}
    CDestroyCoTCommand(const CCountryTag& country, int32_t location)
        : CLocationCommand(KEYWORD_DESTROY_COT, country, location) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A province of the map and CCountry::CanDestroyCenterOfTrade.
    bool IsValid() const override;
    // The centre abolished (recorded), prestige less economy define 31, statistics; a human-played
    // country's ledger refreshed.
    void Execute() override;
};

// Registers one prototype of each economic command, in the registry's order, and installs the maker of
// the commands that the countries' own money orders travel as.
void RegisterEconomicCommandPrototypes();
