// The effects that give a country military power or take it away: the seven unit effects, which raise
// a new army or fleet of one regiment or ship of the country's preferred type of their category in a
// province; the create-leader effects, which recruit a leader with skills rolled from a power; the
// define-leader effects, which recruit one as the event file describes him; "kill_leader", which
// dismisses leaders by name; "kill_ruler", which ends a reign; and "define_ruler", which crowns a ruler
// described in the event file.
//
// The country is the scope's own country. Units raised here take their ids (of the kind
// EFFECT_UNIT_OBJECT_ID_TYPE) from the counter that every unit shares; leaders are kept by the game
// state, as those recruited by command are, and their country only lists them.
#pragma once

#include <cstdint>
#include <string>

#include "event/valueeffect.h"

class CCountry;
class CLeader;

// --- Units (CAddSubUnitEffect: the province; execution and description in uniteffect.cpp) ---

// The unit category of each class: 0 infantry, 1 cavalry, 2 artillery, 3 big ship, 4 light ship,
// 5 galley, 6 transport.
template <int32_t Category>
class CCategoryUnitEffect : public CAddSubUnitEffect {
public:
    const CSubUnitDefinition* GetSubUnitDefinition(CEventScope& scope) const override {
        return PreferredDefinition(scope, Category);
    }
};

class CInfantryEffect final : public CCategoryUnitEffect<0> {};
class CCavalryEffect final : public CCategoryUnitEffect<1> {};
class CArtilleryEffect final : public CCategoryUnitEffect<2> {};
class CBigShipEffect final : public CCategoryUnitEffect<3> {};
class CLightShipEffect final : public CCategoryUnitEffect<4> {};
class CGalleyEffect final : public CCategoryUnitEffect<5> {};
class CTransportEffect final : public CCategoryUnitEffect<6> {};

// --- Leaders with rolled skills (the power in thousandths) ---

// Recruits a leader of the type with a drawn name and skills rolled from the power (the synchronised
// generator); he joins the country today, with history.
class CCreateLeaderEffect : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

protected:
    CCreateLeaderEffect(int32_t type, const char* key) : m_type(type), m_key(key) {}

private:
    int32_t m_type;
    const char* m_key;
};

class CCreateGeneralEffect final : public CCreateLeaderEffect {
public:
    CCreateGeneralEffect() : CCreateLeaderEffect(0, "CREATE_GENERAL_EFFECT") {}
};
class CCreateAdmiralEffect final : public CCreateLeaderEffect {
public:
    CCreateAdmiralEffect() : CCreateLeaderEffect(1, "CREATE_ADMIRAL_EFFECT") {}
};
class CCreateConquistadorEffect final : public CCreateLeaderEffect {
public:
    CCreateConquistadorEffect() : CCreateLeaderEffect(2, "CREATE_CONQUISTADOR_EFFECT") {}
};
class CCreateExplorerEffect final : public CCreateLeaderEffect {
public:
    CCreateExplorerEffect() : CCreateLeaderEffect(3, "CREATE_EXPLORER_EFFECT") {}
};

// --- Leaders as the event file describes them (CLeaderEffect: the block) ---

// Recruits a leader of the type with the block's name and skills, taken unchanged; he joins the
// country today, with history.
class CDefineLeaderEffect : public CLeaderEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // Gives the leader the class's type and the block's name and skills.
    void Describe(CLeader& leader) const;

protected:
    CDefineLeaderEffect(int32_t type, const char* key) : m_type(type), m_key(key) {}

private:
    int32_t m_type;
    const char* m_key;
};

class CDefineGeneralEffect final : public CDefineLeaderEffect {
public:
    CDefineGeneralEffect() : CDefineLeaderEffect(0, "DEFINE_GENERAL_EFFECT") {}
};
class CDefineAdmiralEffect final : public CDefineLeaderEffect {
public:
    CDefineAdmiralEffect() : CDefineLeaderEffect(1, "DEFINE_ADMIRAL_EFFECT") {}
};
class CDefineConquistadorEffect final : public CDefineLeaderEffect {
public:
    CDefineConquistadorEffect() : CDefineLeaderEffect(2, "DEFINE_CONQUISTADOR_EFFECT") {}
};
class CDefineExplorerEffect final : public CDefineLeaderEffect {
public:
    CDefineExplorerEffect() : CDefineLeaderEffect(3, "DEFINE_EXPLORER_EFFECT") {}
};

// --- Leaders and rulers by name (CStringEffect) ---

// Dismisses every leader of the country with exactly that name: off the list (the game keeps him),
// and the unit he led is left without a leader.
class CKillLeaderEffect final : public CStringEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// Ends the reign of the country's ruler when his name is the value; with "this", of the ruler of the
// country "this" stands for, whatever his name. A generated successor takes the throne.
class CKillRulerEffect final : public CStringEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    // The country whose ruler dies; none when the name matches nobody.
    CCountry* FindCountry(const CEventScope& scope) const;
};

// A ruler described as a block: "name", "DIP", "MIL", "ADM" (a key left out gives 0), "regency" and
// "female" (true for "yes"), and "leader", a general's block (the ruler then commands that general).
// Other keys are recorded as unexpected and passed over.
class CDefineRulerEffect final : public CEffect {
public:
    void HandleToken(CReader& reader, int32_t kind) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    // The new ruler takes the throne with the history entry and messages of a succession; his
    // general, when he has one, joins the country first.
    void Execute(CEventScope& scope) const override;

    const std::string& GetRulerName() const { return m_name; }
    bool HasLeader() const { return m_hasLeader; }

private:
    CDefineGeneralEffect m_leader;
    std::string m_name;
    int32_t m_dip = 0;
    int32_t m_mil = 0;
    int32_t m_adm = 0;
    bool m_hasLeader = false;
    bool m_regency = false;
    bool m_female = false;
};
