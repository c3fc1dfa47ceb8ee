// The credits on the sample's interface types: bold lines, the scroll y = 260 + 20k - 20t, the boxes
// recycled from the top and stopping at -186, a second showing from the top, a missing file, the back
// button's way to the main menu. The clock is the test's.
#include "frontend/creditsscreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontendgui.h"
#include "gui/fixedwindow.h"
#include "gui/textbox.h"
#include "setclock.h"

namespace {

// Credits whose clock the test sets.
class CTestCredits final : public CCreditsScreen {
public:
    using CCreditsScreen::CCreditsScreen;
    CSetClock* clock = nullptr;

protected:
    std::unique_ptr<CClock> CreateClock() override {
        auto made = std::make_unique<CSetClock>();
        clock = made.get();
        return made;
    }
};

// Forty lines, every fifth one bold, without a final line break.
std::string FortyLines() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        if (i > 0) text += "\n";
        if (i % 5 == 0) text += "\xA7";
        text += "Line " + std::to_string(i);
    }
    return text;
}

class CreditsScreenTest : public FrontEndGuiTest {
protected:
    void SetUp() override {
        FrontEndGuiTest::SetUp();
        m_credits = std::make_unique<CTestCredits>(m_gui, nullptr, [this] { ++m_backs; });
    }
    void TearDown() override {
        m_credits.reset();
        FrontEndGuiTest::TearDown();
    }
    // The clock to t seconds and one update.
    void At(double t) {
        m_credits->clock->time = t;
        m_credits->Update();
    }
    // The line the slot shows now.
    static std::string TextOf(const CCreditsScreen::SBox& slot) { return slot.box ? slot.box->GetText() : "(none)"; }

    std::unique_ptr<CTestCredits> m_credits;
    int m_backs = 0;
};

}  // namespace

TEST_F(CreditsScreenTest, BoldLinesTakeTheBoldTypeWithoutTheirMark) {
    ASSERT_TRUE(WriteTestFile("interface/credits.txt", "\xA7Title\r\nplain\n\n\xA7\xA7twice\n"));
    m_credits->Enter();
    struct Row {
        const char* text;
        bool bold;
        const char* type;
    };
    const std::vector<Row> rows{{"Title", true, "CreditsTextBold"},  // a carriage return is no part of it
                                {"plain", false, "CreditsText"},
                                {"", false, "CreditsText"},
                                {"\xA7twice", true, "CreditsTextBold"},
                                {"", false, "CreditsText"}};  // the line read at the end of the file
    ASSERT_EQ(m_credits->GetLines().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(m_credits->GetLines()[i].text, rows[i].text) << i;
        EXPECT_EQ(m_credits->GetLines()[i].bold, rows[i].bold) << i;
        ASSERT_NE(m_credits->GetBoxes()[i].box, nullptr) << i;
        EXPECT_EQ(m_credits->GetBoxes()[i].box->GetTypeName(), rows[i].type) << i;
        EXPECT_EQ(m_credits->GetBoxes()[i].box->GetText(), rows[i].text) << i;
    }
    EXPECT_EQ(m_credits->GetBoxes()[rows.size()].box, nullptr) << "only as many boxes as lines";
    ASSERT_NE(m_credits->GetWindow(), nullptr);
    EXPECT_TRUE(m_credits->GetWindow()->IsVisible());
}

TEST_F(CreditsScreenTest, LinesScrollAt20PixelsASecondAndAreRecycledFromTheTop) {
    ASSERT_TRUE(WriteTestFile("interface/credits.txt", FortyLines()));
    m_credits->Enter();
    ASSERT_EQ(m_credits->GetLines().size(), 40u);
    EXPECT_EQ(m_credits->GetNextLine(), 35u);
    for (int k = 0; k < 35; ++k) EXPECT_FLOAT_EQ(m_credits->GetBoxes()[k].y, 260.0f + 20.0f * k) << k;
    EXPECT_FALSE(m_credits->GetBoxes()[0].box->IsVisible()) << "below 220 nothing shows yet";
    // Line j stands at 260 + 20 j - 20 t, in whichever slot holds it, and once every line is out no lower
    // than -186; shown from 220, hidden above -86.
    for (double t : {1.0, 2.5, 10.0, 17.0, 17.5, 20.0, 30.0}) {
        At(t);
        for (int k = 0; k < 35; ++k) {
            const CCreditsScreen::SBox& slot = m_credits->GetBoxes()[k];
            const int line = std::stoi(TextOf(slot).substr(5));
            EXPECT_EQ(line % 35, k) << "t " << t;
            EXPECT_NEAR(slot.y, std::max(260.0 + 20.0 * line - 20.0 * t, -186.0), 1e-3) << "t " << t << " slot " << k;
            if (slot.y >= -86.0f && slot.y < 220.0f) {
                EXPECT_TRUE(slot.box->IsVisible()) << "t " << t << " slot " << k;
            }
        }
    }
    // Lines 35 to 39 took the first five slots, in the bold type where due.
    EXPECT_EQ(m_credits->GetNextLine(), 40u);
    EXPECT_EQ(TextOf(m_credits->GetBoxes()[4]), "Line 39");
    EXPECT_EQ(m_credits->GetBoxes()[0].box->GetTypeName(), "CreditsTextBold");
    EXPECT_EQ(m_credits->GetBoxes()[1].box->GetTypeName(), "CreditsText");
    // With no lines left the boxes stop at -186, hidden.
    At(200.0);
    for (const CCreditsScreen::SBox& slot : m_credits->GetBoxes()) {
        EXPECT_FLOAT_EQ(slot.y, -186.0f);
        EXPECT_FALSE(slot.box->IsVisible());
    }
}

TEST_F(CreditsScreenTest, ASecondShowingStartsFromTheTopWithTheFileOnce) {
    ASSERT_TRUE(WriteTestFile("interface/credits.txt", FortyLines()));
    m_credits->Enter();
    At(25.0);
    m_credits->OnBack();
    m_credits->Hide();
    EXPECT_EQ(m_backs, 1);
    EXPECT_FALSE(m_credits->GetWindow()->IsVisible());
    m_credits->Enter();
    EXPECT_EQ(m_credits->GetLines().size(), 40u);
    EXPECT_EQ(m_credits->GetNextLine(), 35u);
    EXPECT_EQ(TextOf(m_credits->GetBoxes()[0]), "Line 0");
    EXPECT_FLOAT_EQ(m_credits->GetBoxes()[0].y, 260.0f);
    EXPECT_TRUE(m_credits->GetWindow()->IsVisible());
}

TEST_F(CreditsScreenTest, AMissingFileShowsTheWindowWithNothingScrolling) {
    CLogRecorder log;
    m_credits->Enter();
    EXPECT_TRUE(m_credits->GetLines().empty());
    for (const CCreditsScreen::SBox& slot : m_credits->GetBoxes()) EXPECT_EQ(slot.box, nullptr);
    At(5.0);
    ASSERT_NE(m_credits->GetWindow(), nullptr);
    EXPECT_TRUE(m_credits->GetWindow()->IsVisible());
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "interface\\credits.txt"));
}

TEST_F(CreditsScreenTest, ALongLineIsKeptWhole) {
    const std::string longLine(400, 'x');
    ASSERT_TRUE(WriteTestFile("interface/credits.txt", longLine + "\nnext"));
    m_credits->Enter();
    ASSERT_EQ(m_credits->GetLines().size(), 2u);
    EXPECT_EQ(m_credits->GetLines()[0].text, longLine);
    EXPECT_EQ(m_credits->GetLines()[1].text, "next");
}

TEST_F(CreditsScreenTest, TheSampleCreditsReadWithTheirBoldHeadings) {
    ASSERT_TRUE(WriteTestFile("interface/credits.txt", ReadTestFile(std::string(OSTREL_DATA) + "/interface/credits.txt")));
    m_credits->Enter();
    const std::vector<CCreditsScreen::SLine>& lines = m_credits->GetLines();
    ASSERT_GE(lines.size(), 36u) << "more lines than boxes";
    EXPECT_TRUE(lines.front().bold);
    EXPECT_EQ(lines.front().text.find('\xA7'), std::string::npos);
    EXPECT_EQ(m_credits->GetNextLine(), 35u);
}
