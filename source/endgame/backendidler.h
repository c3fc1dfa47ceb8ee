// The end-of-game screen in its least form: the screen a game hands over to when the player's
// country is gone, the player resigned or the last year ran out. It shows the window "back_end"; its
// "Exit" button resets the game state (the players too) and makes the front end the next screen.
// The statistics and the rest of the screen come with its own work; without a GUI, graphics or map
// view of its own it answers the other screen operations as a screenless idler does.
#pragma once

#include "application/zamidler.h"
#include "gui/observerglue.h"

class CFixedWindow;
class CZAMApplication;
class CZAMGraphics;

class CBackEndIdler : public CScreenlessIdler {
public:
    CBackEndIdler(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application);
    ~CBackEndIdler() override;

    // The window "back_end" made and shown, its "Exit" bound; a layout without it is logged and the
    // screen waits without a window.
    void Init() override;
    // The updateables and the frame's input: the interface takes the events; the devices polled.
    void Update() override;
    // The window released.
    void Exit() override;

    // "Exit": the game state reset with its players and the front end made the next screen (once).
    void OnExit();
    CFixedWindow* GetWindow() const { return m_window; }
    CZAMGui* GetGui() const override { return &m_gui; }
    CZAMGraphics* GetGraphics() const override { return &m_graphics; }
    CZAMApplication* GetApplication() const override { return &m_application; }
    bool HasLeft() const { return m_left; }

private:
    using CGlue = CButtonObserverGlue<CBackEndIdler>;

    CZAMGraphics& m_graphics;
    CZAMGui& m_gui;
    CZAMApplication& m_application;
    CFixedWindow* m_window = nullptr;
    CGlue m_exitGlue;
    bool m_left = false;
};
