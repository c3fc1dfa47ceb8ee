// The go-to box in its least form: the in-game box that finds a province by name ("button_goto"),
// made with the GUI and the screen's scene.
#pragma once

#include "interfaceframe/screenpanel.h"

class C3dScene;
class CZAMGui;

class CGotoBox : public CScreenPanel {
public:
    CGotoBox(CZAMGui* gui, C3dScene* scene) {}
};
