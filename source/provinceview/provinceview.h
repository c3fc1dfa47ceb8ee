// The province view in its least form: the panel of the selected province, made with the in-game
// screen's idler and the graphics' city view, shown for one province and hidden.
#pragma once

#include "interfaceframe/screenpanel.h"

class CProvince;
class CZAMIdler;

class CProvinceView : public CScreenPanel {
public:
    // cityView: the graphics' city view (none while the map presentation has none).
    CProvinceView(CZAMIdler& idler, void* cityView) : m_idler(idler) {}

    // Shows the view for the province.
    void ShowProvince(CProvince& province) {
        m_province = &province;
        Show();
    }
    CZAMIdler& GetIdler() const { return m_idler; }
    // The province shown last; none before.
    CProvince* GetProvince() const { return m_province; }

private:
    CZAMIdler& m_idler;
    CProvince* m_province = nullptr;
};
