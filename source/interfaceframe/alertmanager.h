// The alert manager in its least form: the row of alert icons of the in-game screen, made with the
// screen's idler, GUI and graphics and updated once a frame.
#pragma once

#include "interfaceframe/screenpanel.h"

class CZAMGraphics;
class CZAMGui;
class CZAMIdler;

class CAlertManager : public CScreenPanel {
public:
    CAlertManager(CZAMIdler& idler, CZAMGui* gui, CZAMGraphics* graphics) : m_idler(idler) {}

    CZAMIdler& GetIdler() const { return m_idler; }

private:
    CZAMIdler& m_idler;
};
