// The developer console in its least form: made with the graphics and the GUI, opened and closed.
#pragma once

#include "interfaceframe/screenpanel.h"

class CZAMGraphics;
class CZAMGui;

class CConsole : public CScreenPanel {
public:
    CConsole(CZAMGraphics* graphics, CZAMGui* gui) {}
};
