// The unit panels in their least form: the single-unit panel of one selected army or fleet, and the
// reorganisation panel that moves regiments between two selected units of one country. Both are made
// with the in-game screen's idler.
#pragma once

#include "interfaceframe/screenpanel.h"

class CSelectable;
class CZAMIdler;

class CSingleUnitPanel : public CScreenPanel {
public:
    explicit CSingleUnitPanel(CZAMIdler& idler) : m_idler(idler) {}
    CZAMIdler& GetIdler() const { return m_idler; }

private:
    CZAMIdler& m_idler;
};

class CReorgPanel : public CScreenPanel {
public:
    explicit CReorgPanel(CZAMIdler& idler) : m_idler(idler) {}
    CZAMIdler& GetIdler() const { return m_idler; }

    // The two objects whose regiments the panel shows (none: the slot is empty).
    void SetObjects(CSelectable* first, CSelectable* second) {
        m_first = first;
        m_second = second;
    }
    CSelectable* GetFirst() const { return m_first; }
    CSelectable* GetSecond() const { return m_second; }
    // Builds the entries of both objects; nothing while the panel has no window.
    void BuildEntries() {}

private:
    CZAMIdler& m_idler;
    CSelectable* m_first = nullptr;
    CSelectable* m_second = nullptr;
};
