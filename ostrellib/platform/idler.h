// An idler is one screen or mode of the program that the main loop drives (front end, in-game
// screen, end-of-game screen). Exactly one is current; the application switches idlers between loop
// passes and calls, for a new one, Attach, Init and OnInitDone; then Update once per pass; and Exit
// when it is replaced or the loop ends. Input events of the main window reach it through
// PostInputEvent while the pass's events are drained, before that pass's Update.
#pragma once

class CInputEvent;
class CKeyboard;
class CMouse;

class CIdler {
public:
    virtual ~CIdler() = default;

    // One frame of the screen's work; may request its own replacement with CApplication::SetIdler.
    virtual void Update() = 0;
    // The application's mouse and keyboard; they stay valid until the application is destroyed.
    virtual void Attach(CMouse* mouse, CKeyboard* keyboard) = 0;
    // Builds what the screen needs; the mouse and keyboard are already known.
    virtual void Init() = 0;
    // Releases what Init built.
    virtual void Exit() = 0;
    // A last step after Init.
    virtual void OnInitDone() {}
    // Two hooks that no idler of the program uses.
    virtual void OnHook(int argument) {}
    virtual void OnHook(int first, int second) {}
    // One input event, valid only during the call: copy it to keep it.
    virtual void PostInputEvent(const CInputEvent& event) {}
};

// The idler that does nothing: current from the application's construction until the first real
// idler is installed; the input that reaches it is lost.
class CNullIdler final : public CIdler {
public:
    void Update() override {}
    void Attach(CMouse*, CKeyboard*) override {}
    void Init() override {}
    void Exit() override {}
};
