// Diplomatic actions: a proposal or demand of one country (the actor) to another (the recipient), with
// a value, a cancel flag and the date it was made. Each type of action is a class of its own, made by
// MakeDiplomaticAction from its type keyword; a type it does not know gives the one shared null action,
// which nobody owns or lists and which must never be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CDiplomaticAction : public CPersistent {
public:
    // Both tags "---", the default date, value 0, no cancel flag.
    explicit CDiplomaticAction(int32_t type) : m_type(type) {}
    ~CDiplomaticAction() override = default;

    // The type keyword the factory made it from.
    int32_t GetType() const { return m_type; }
    // The shared null action answers true.
    virtual bool IsNull() const { return false; }

    const CCountryTag& GetActor() const { return m_actor; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    // Set when the action offers to end what it names (a standing alliance, embargo, ...).
    bool GetCancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }
    const CZAMDate& GetDate() const { return m_date; }
    void SetDate(const CZAMDate& date) { m_date = date; }
    // The action's own text; empty unless a type fills it.
    const std::string& GetText() const { return m_text; }

    // "actor", "recipient", "value", "cancel" and "date"; another key is logged and passed over.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    int32_t m_type;
    CCountryTag m_actor;
    CCountryTag m_recipient;
    int32_t m_value = 0;
    bool m_cancel = false;
    CZAMDate m_date;
    std::string m_text;
};

// The one null action: tags "---", date 1.1.1, empty text, shared by every caller that asked for a
// type the factory does not know.
class CNullDiplomaticAction final : public CDiplomaticAction {
public:
    static CNullDiplomaticAction& GetInstance();
    bool IsNull() const override { return true; }
    // Reads nothing: a block read into it (an unknown type in a saved game) is passed over, so that it
    // stays the same for every caller.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    CNullDiplomaticAction();
};

// The actions by type; each only fixes its type keyword so far.
class CRoyalMarriageAction final : public CDiplomaticAction { public: CRoyalMarriageAction(); };
class CRequestPeaceAction final : public CDiplomaticAction { public: CRequestPeaceAction(); };
class CAllianceAction final : public CDiplomaticAction { public: CAllianceAction(); };
class CEmbargoAction final : public CDiplomaticAction { public: CEmbargoAction(); };
class CTradeAgreementAction final : public CDiplomaticAction { public: CTradeAgreementAction(); };
class CDemandAnnexationAction final : public CDiplomaticAction { public: CDemandAnnexationAction(); };
class CVassalAction final : public CDiplomaticAction { public: CVassalAction(); };
class CGuaranteeAction final : public CDiplomaticAction { public: CGuaranteeAction(); };
class CSendWarningAction final : public CDiplomaticAction { public: CSendWarningAction(); };
class CMilitaryAccessAction final : public CDiplomaticAction { public: CMilitaryAccessAction(); };
class COfferMilitaryAccessAction final : public CDiplomaticAction { public: COfferMilitaryAccessAction(); };
class CInsultAction final : public CDiplomaticAction { public: CInsultAction(); };
class CSendGiftAction final : public CDiplomaticAction { public: CSendGiftAction(); };
class CClaimThroneAction final : public CDiplomaticAction { public: CClaimThroneAction(); };
class CCallAllyAction final : public CDiplomaticAction { public: CCallAllyAction(); };
class COfferLoan final : public CDiplomaticAction { public: COfferLoan(); };
class CWarSubsidy final : public CDiplomaticAction { public: CWarSubsidy(); };
class CSellProvince final : public CDiplomaticAction { public: CSellProvince(); };
class CMarkedOpenedAction final : public CDiplomaticAction { public: CMarkedOpenedAction(); };

// A new action of the type keyword's class, owned by the caller; for any other type the shared null
// action, which the caller does not own.
CDiplomaticAction* MakeDiplomaticAction(int32_t type);
