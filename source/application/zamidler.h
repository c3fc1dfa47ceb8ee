// The game's idler base: keeps the application's mouse and keyboard, and queues a copy of every
// input event of the main window for the next frame, when the screen hands them to its interface.
#pragma once

#include "platform/idler.h"
#include "platform/inputevent.h"

#include <vector>

class CZAMIdler : public CIdler {
public:
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    void PostInputEvent(const CInputEvent& event) override;

protected:
    // The events queued since the last call, oldest first; the queue is empty afterwards.
    std::vector<CInputEvent> TakeInputEvents();
    // The end of a frame: the mouse and the keyboard poll the system (cursor, keys still held) and
    // forget what this frame pressed.
    void UpdateDevices();

    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;

private:
    std::vector<CInputEvent> m_events;
};
