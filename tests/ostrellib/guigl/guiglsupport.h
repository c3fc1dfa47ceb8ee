// What the GUI's GL picture tests share: a clock that reads the test's time and the reading of a .gui
// text into a GUI.
#pragma once

#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gui/gui.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/clock.h"

class CFixedClock final : public CClock {
public:
    explicit CFixedClock(const double& now) : m_now(now) {}
    void Start() override { m_running = true; }
    void Reset() override { m_running = false; }
    void Stop() override { m_running = false; }
    void Resume() override { m_running = true; }
    double GetTime() override { return m_now; }
    bool IsRunning() override { return m_running; }

private:
    const double& m_now;
    bool m_running = false;
};

inline bool ReadGui(CGui& gui, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(gui, reader);
    return reader.IsOk();
}
