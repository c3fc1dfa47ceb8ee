// The in-game settings screen in its least form: the options page of the game menu, made with the
// in-game screen's idler.
#pragma once

#include "interfaceframe/screenpanel.h"

class CZAMIdler;

class CIngameSettingsScreen : public CScreenPanel {
public:
    explicit CIngameSettingsScreen(CZAMIdler& idler) : m_idler(idler) {}
    CZAMIdler& GetIdler() const { return m_idler; }

private:
    CZAMIdler& m_idler;
};
