// The credits: a view of the front end that reads "interface\credits.txt" and scrolls its lines upward
// over the front end, 20 pixels a second, in two text styles, until the player presses the window's back
// button. A line that begins with the byte 0xA7 ("§" in Windows-1252) is bold, without that character.
// At most 35 text boxes exist at a time: a box that leaves the top (y above -86) takes the next line and
// goes to the bottom again, 700 pixels lower; once no lines remain the boxes stop at y -186. A box is
// shown at the latest when it reaches y 220.
//
// Each Enter reads the file again and starts from its first line. A missing file leaves the window with
// nothing scrolling. The screen needs of the front end only the way back to its main menu, given as a
// callback.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "gui/observerglue.h"

class CClock;
class CFixedWindow;
class CGraphicalObject;
class CTextBox;
class CZAMGui;

class CCreditsScreen {
public:
    static constexpr int32_t BOX_COUNT = 35;
    static constexpr float SCROLL_SPEED = 20.0f;
    static constexpr float HIDE_LIMIT = -86.0f;
    static constexpr float SHOW_LIMIT = 220.0f;
    static constexpr float LINE_SPACING = 20.0f;
    // Lines past this many are left out, with a log line.
    static constexpr size_t MAX_LINES = 20000;

    struct SLine {
        std::string text;
        bool bold = false;
    };
    struct SBox {
        CTextBox* box = nullptr;
        float x = 0.0f;
        float y = 0.0f;
    };

    // The lines of a credits text: each line whole, a carriage return before its break dropped, the bold
    // mark taken off; the line after a final break (empty) is kept too. Past MAX_LINES the rest is left out
    // with a log line naming the file.
    static std::vector<SLine> ReadLines(std::istream& in, const std::string& fileName);

    // container: the front end's scene container, in which the window is made; toMainMenu: the back
    // button's way to the main menu. Nothing is read before Enter.
    CCreditsScreen(CZAMGui& gui, CGraphicalObject* container, std::function<void()> toMainMenu,
                   std::string fileName = "interface\\credits.txt");
    virtual ~CCreditsScreen();
    CCreditsScreen(const CCreditsScreen&) = delete;
    CCreditsScreen& operator=(const CCreditsScreen&) = delete;

    // The front-end view's operations.
    void Enter();
    void Show() {}
    void Hide();
    void Update();
    // The back button: the window and the boxes hidden, then the main menu.
    void OnBack();

    const std::vector<SLine>& GetLines() const { return m_lines; }
    const std::array<SBox, BOX_COUNT>& GetBoxes() const { return m_boxes; }
    size_t GetNextLine() const { return m_nextLine; }
    CFixedWindow* GetWindow() const { return m_window; }

protected:
    // The platform's clock; tests give their own.
    virtual std::unique_ptr<CClock> CreateClock();

private:
    void ReadLines();
    // A box of the line's type showing it, placed at the slot's position.
    CTextBox* MakeBox(const SLine& line, const SBox& slot);
    void ReleaseBox(SBox& slot);
    bool IsGuiAlive() const;

    CZAMGui& m_gui;
    std::weak_ptr<const bool> m_guiLifetime;
    CGraphicalObject* m_container;
    std::function<void()> m_toMainMenu;
    std::string m_fileName;
    CButtonObserverGlue<CCreditsScreen> m_backGlue;
    std::unique_ptr<CClock> m_clock;
    double m_lastTime = 0.0;
    std::vector<SLine> m_lines;
    size_t m_nextLine = 0;
    std::array<SBox, BOX_COUNT> m_boxes{};
    CFixedWindow* m_window = nullptr;
};
