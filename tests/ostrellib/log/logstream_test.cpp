// Log streams: one Output call per stream, output replacement and the category registry.
#include <gtest/gtest.h>

#include <vector>

#include "log/logstream.h"

namespace {
struct SLine {
    uint32_t category;
    std::string file;
    int line;
    std::string text;
};

class CRecordingOutput final : public CLogOutput {
public:
    explicit CRecordingOutput(std::vector<SLine>& lines, int* deleted = nullptr) : m_lines(lines), m_deleted(deleted) {}
    ~CRecordingOutput() override {
        if (m_deleted) ++*m_deleted;
    }
    void Output(uint32_t category, const std::string& file, int line, const std::string& text) override {
        m_lines.push_back({category, file, line, text});
    }

private:
    std::vector<SLine>& m_lines;
    int* m_deleted;
};
}  // namespace

TEST(LogStream, OneOutputPerStreamEvenWhenEmpty) {
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    { GetLogStream("src\\a.cpp", 12, LOG_GAME); }
    { GetLogStream("b.cpp", 3, LOG_ERROR) << "one " << 2 << std::endl << "three"; }
    SetLogOutput(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[0].file, "src\\a.cpp");
    EXPECT_EQ(lines[0].line, 12);
    EXPECT_EQ(lines[1].text, "one 2\nthree");
    EXPECT_EQ(lines[1].category, LOG_ERROR);
}

TEST(LogStream, SetLogOutputDeletesOnlyAReplacedOutput) {
    std::vector<SLine> lines;
    int deleted = 0;
    auto* output = new CRecordingOutput(lines, &deleted);
    SetLogOutput(output);
    SetLogOutput(output);
    EXPECT_EQ(deleted, 0);
    SetLogOutput(nullptr);
    EXPECT_EQ(deleted, 1);
    LOG(LOG_GAME) << "goes to a fresh null output" << std::endl;
    EXPECT_TRUE(lines.empty());
}

TEST(LogCategoryRegistry, FindsRegisteredCategoriesAcrossBuckets) {
    struct Case { uint32_t id; const char* name; };
    for (auto c : std::initializer_list<Case>{{0x10000, "Setup"}, {0x1000, "Ostrel Error"}, {0xF00D, "Text warnings"},
                                              {5, "Random"}, {0x301, "Messaging debug"}}) {
        const CLogCategory* found = GetLogCategoryRegistry().Find(c.id);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->GetName(), c.name);
    }
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x103), nullptr);
    static const CLogCategory sharedBucket(0x10003 + 511 * 3, "Shares a bucket with Error");
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x10003)->GetName(), "Error");
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x10003 + 511 * 3), &sharedBucket);
}
