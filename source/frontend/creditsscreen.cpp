/*
 * Scrolls the lines of a text file up the screen through a fixed set of reusable slots. Enter
 * reads the file, places the slots below the visible part and fills them with the first lines;
 * Update then moves them by the time elapsed and gives a slot that leaves the top the next line.
 * m_nextLine is the shared cursor into the lines for both. The back button arrives at OnBack
 * through an observer glue, and the text boxes and window are touched in clean-up only while the
 * GUI's lifetime token lives.
 */
#include "frontend/creditsscreen.h"

#include "application/zamgui.h"
#include "file/pathresolver.h"
#include "graphics/graphicalobject.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/textbox.h"
#include "log/logstream.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>

namespace {

// The cast keeps the mark a char like the text's own characters. As the int 167 it would never
// equal a char where char is signed.
constexpr char BOLD_MARK = static_cast<char>(0xA7);

TButton* BackButton(CFixedWindow* window) {
    // Null covers a missing window, a missing button and a button of another type, so callers test
    // the result.
    return window ? dynamic_cast<TButton*>(window->GetButton("back_button")) : nullptr;
}

int32_t Pixel(float value) {
    // Rounds to the nearest pixel, halves away from zero: -86.5 gives -87.
    return static_cast<int32_t>(std::lround(value));
}

}  // namespace

CCreditsScreen::CCreditsScreen(CZAMGui& gui, CGraphicalObject* container, std::function<void()> toMainMenu,
                               std::string fileName)
    : m_gui(gui),
      m_guiLifetime(gui.GetLifetime()),
      m_container(container),
      m_toMainMenu(std::move(toMainMenu)),
      m_fileName(std::move(fileName)),
      m_backGlue(this, &CCreditsScreen::OnBack, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr) {}

CCreditsScreen::~CCreditsScreen() {
    if (!IsGuiAlive()) return;
    for (SBox& slot : m_boxes) ReleaseBox(slot);
    if (m_window != nullptr) {
        // The glue is a member of this screen, so the button must let go of it before the screen
        // is gone.
        if (TButton* back = BackButton(m_window)) back->RemoveObserver(&m_backGlue);
        m_window->Delete();
    }
}

bool CCreditsScreen::IsGuiAlive() const {
    return !m_guiLifetime.expired();
}

std::unique_ptr<CClock> CCreditsScreen::CreateClock() {
    return GetSystemInterface()->CreateClock();
}

std::vector<CCreditsScreen::SLine> CCreditsScreen::ReadLines(std::istream& in, const std::string& fileName) {
    std::vector<SLine> lines;
    while (true) {
        std::string text;
        std::getline(in, text);
        // The file is opened in binary mode, so the carriage return of a Windows line break is
        // still there.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (lines.size() == MAX_LINES) {
            LOG(LOG_OSTREL_ERROR) << "Credits: " << fileName << " has more than " << MAX_LINES
                                  << " lines; the rest is left out" << std::endl;
            break;
        }
        SLine line;
        line.bold = !text.empty() && text.front() == BOLD_MARK;
        line.text = line.bold ? text.substr(1) : std::move(text);
        lines.push_back(std::move(line));
        // The end is tested after the line is stored. "a" with a final break therefore gives "a"
        // and an empty line, and an empty file gives one empty line.
        if (!in || in.eof()) break;
    }
    return lines;
}

void CCreditsScreen::ReadLines() {
    // Cleared before anything can fail, so each early return leaves no lines and Update then does
    // nothing.
    m_lines.clear();
    m_nextLine = 0;
    std::string path;
    try {
        path = ResolveWorkingPath(m_fileName);
    } catch (const std::exception& e) {
        LOG(LOG_OSTREL_ERROR) << "Credits: " << e.what() << std::endl;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LOG(LOG_KERNEL_RELEASE) << "Credits: cannot open " << m_fileName << "; nothing to show" << std::endl;
        return;
    }
    m_lines = ReadLines(file, m_fileName);
}

CTextBox* CCreditsScreen::MakeBox(const SLine& line, const SBox& slot) {
    CTextBox* box = m_gui.CreateTextBox(line.bold ? "CreditsTextBold" : "CreditsText");
    // The slot then stays without a box; its line is used up and Update passes over the slot.
    if (box == nullptr) return nullptr;
    box->SetPosition(PackPoint(Pixel(slot.x), Pixel(slot.y)));
    box->SetText(line.text);
    return box;
}

void CCreditsScreen::ReleaseBox(SBox& slot) {
    if (slot.box != nullptr && IsGuiAlive()) {
        slot.box->Hide();
        slot.box->Delete();
    }
    // The pointer is cleared even when the GUI is gone, so it cannot be used again.
    slot.box = nullptr;
}

void CCreditsScreen::Enter() {
    m_clock = CreateClock();
    m_clock->Start();
    // Starting from the present time keeps the time spent outside the credits out of the first
    // step.
    m_lastTime = m_clock->GetTime();
    for (SBox& slot : m_boxes) ReleaseBox(slot);
    ReadLines();
    if (!m_lines.empty()) {
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            m_boxes[i].x = 0.0f;
            // The first slot starts at y 260 and the last, index 34, at 940. At 20 pixels a second
            // the first line reaches the show limit after two seconds.
            m_boxes[i].y = SHOW_LIMIT + 40.0f + LINE_SPACING * static_cast<float>(i);
        }
        for (SBox& slot : m_boxes) {
            // With fewer lines than slots the remaining slots keep a null box.
            if (m_nextLine >= m_lines.size()) break;
            slot.box = MakeBox(m_lines[m_nextLine++], slot);
        }
    }
    // The window is made once and reused by later calls of Enter.
    if (m_window == nullptr) m_window = m_gui.CreateWindow("CreditsWindow", m_container);
    if (m_window == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Credits: no window type \"CreditsWindow\"" << std::endl;
        return;
    }
    if (TButton* back = BackButton(m_window)) {
        // OnBack leaves the observer in place, so removing it first keeps a repeated Enter from
        // registering it twice.
        back->RemoveObserver(&m_backGlue);
        back->AddObserver(&m_backGlue);
    }
    m_window->Show();
}

void CCreditsScreen::Update() {
    if (m_lines.empty() || !m_clock) return;
    const double now = m_clock->GetTime();
    // A clock that went back moves nothing.
    const float elapsed = static_cast<float>(std::max(0.0, now - m_lastTime));
    m_lastTime = now;
    for (SBox& slot : m_boxes) {
        if (slot.box == nullptr) continue;
        slot.y -= SCROLL_SPEED * elapsed;
        if (slot.y < HIDE_LIMIT && m_nextLine < m_lines.size()) {
            // Adding 700 (20 times 35) instead of setting a fixed bottom keeps the overshoot and
            // so the even spacing: -86.5 becomes 613.5. This comes before MakeBox, which places
            // the new box from the slot.
            slot.y += LINE_SPACING * static_cast<float>(BOX_COUNT);
            ReleaseBox(slot);
            slot.box = MakeBox(m_lines[m_nextLine++], slot);
            continue;
        }
        // Reached without a wrap only when no lines remain or the slot is still on its way up; the
        // floor of -186 stops finished boxes from drifting on.
        slot.y = std::max(slot.y, HIDE_LIMIT - 100.0f);
        slot.box->SetPosition(PackPoint(Pixel(slot.x), Pixel(slot.y)));
        // A slot at 220 or lower on the screen is neither shown nor hidden here and keeps its
        // state.
        if (slot.y < HIDE_LIMIT) {
            slot.box->Hide();
        } else if (slot.y < SHOW_LIMIT) {
            slot.box->Show();
        }
    }
    // Done after the loop, so that the window also comes in front of boxes made in this step.
    if (m_window != nullptr) m_window->BringToFront();
}

void CCreditsScreen::OnBack() {
    if (m_window != nullptr) m_window->Hide();
    for (SBox& slot : m_boxes) {
        if (slot.box != nullptr) slot.box->Hide();
    }
    // The callback comes last, when everything is already hidden. An empty std::function would
    // throw if called, hence the test.
    if (m_toMainMenu) m_toMainMenu();
}

void CCreditsScreen::Hide() {
    if (m_window == nullptr || !IsGuiAlive()) return;
    if (TButton* back = BackButton(m_window)) back->RemoveObserver(&m_backGlue);
    // A switch to another view leaves no credits behind it.
    m_window->Hide();
    // The boxes are hidden but kept; the next Enter or the destructor releases them.
    for (SBox& slot : m_boxes) {
        if (slot.box != nullptr) slot.box->Hide();
    }
}
