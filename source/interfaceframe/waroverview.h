// The war overview in its least form: the list of the player's wars of the in-game screen, made with
// the GUI and the screen's scene.
#pragma once

#include "interfaceframe/screenpanel.h"

class C3dScene;
class CZAMGui;

class CWarOverview : public CScreenPanel {
public:
    CWarOverview(CZAMGui* gui, C3dScene* scene) {}
};
