// The views of the in-game screen's side buttons in their least form: the empire ("hre_button"), the
// papacy ("vatican_button") and the peace negotiation toward one country.
#pragma once

#include "country/countrytag.h"
#include "interfaceframe/screenpanel.h"

class CZAMIdler;

class CHREView : public CScreenPanel {};

class CPapacyView : public CScreenPanel {};

class CPeaceView : public CScreenPanel {
public:
    explicit CPeaceView(CZAMIdler& idler) : m_idler(idler) {}
    CZAMIdler& GetIdler() const { return m_idler; }

    // The country the peace is negotiated with.
    void SetCountry(const CCountryTag& country) { m_country = country; }
    const CCountryTag& GetCountry() const { return m_country; }

private:
    CZAMIdler& m_idler;
    CCountryTag m_country;
};
