// Audio start-up: the sound system and the music player call GetCom before they open the mixer.
//
// The first call starts the SDL audio subsystem once for the process (the counterpart of starting
// the component model on the main thread); the start-up is undone at process exit when this code
// was the one that started it. A failure is logged and thrown as CComInitException once; later
// calls return the stored token without trying again.
#pragma once

// The token whose existence means that audio start-up has run.
class CCom {
public:
    CCom() = default;
    CCom(const CCom&) = delete;
    CCom& operator=(const CCom&) = delete;
    // Undoes the start-up at process exit when this token started the subsystem.
    ~CCom();

    // Whether exit must shut the subsystem down again (false when it was already running).
    bool MustUninitialise() const { return m_uninitialise; }

private:
    friend CCom& GetCom();
    bool m_uninitialise = false;
};

// The process-wide token; the first call creates it and starts the audio subsystem; a
// failure passes on as CComInitException.
CCom& GetCom();
