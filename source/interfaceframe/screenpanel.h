// The least form of a view or panel of the in-game screen whose own work has not drawn it yet: it is
// made with the screen, shown and hidden (opened and closed), tells whether it is open, and takes its
// once-a-frame update. Each view's own work gives it its windows.
#pragma once

class CScreenPanel {
public:
    virtual ~CScreenPanel() = default;

    virtual void Show() { m_open = true; }
    virtual void Hide() { m_open = false; }
    void Open() { Show(); }
    void Close() { Hide(); }
    bool IsOpen() const { return m_open; }
    // The per-frame update; nothing while the panel has no window.
    virtual void Update() {}

private:
    bool m_open = false;
};
