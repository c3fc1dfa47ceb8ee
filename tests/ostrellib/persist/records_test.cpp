// Colour, version and memory records: the colour's block form both ways, its white flag and ARGB value;
// the version's items, letter code and file byte sums; the working-set growth.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "persist/color.h"
#include "persist/records.h"
#include "persist/version.h"
#include "readersupport.h"
#include "testsupport.h"

namespace {

// Reads "color = <block> next = 1" into a colour; the reader is left on the item after it.
struct SColorItem {
    // The colour's block is followed by a second item on the same line, so a read that stops short
    // of the closing brace, or runs past it, shows up in NextIsNext.
    explicit SColorItem(const std::string& block) : reader("color = " + block + " next = 1\n") {
        // The reader has to stand on the "color" item before CallRead hands its value to the
        // colour.
        reader->NextToken();
        CallRead(color, *reader);
    }
    // Moves the reader on by one item, so a second call would look at whatever follows "next" and
    // no longer answer the question.
    bool NextIsNext() { return reader->NextToken() && std::string(reader->GetKey().GetText()) == "next"; }
    CMemoryReader reader;
    CColor color;
};

}  // namespace

TEST(Color, ReadsComponentsAsFractionsOrSteps) {
    struct Case { const char* block; float r, g, b, a; bool white; };
    // A component of 1 is already full strength, while larger ones are steps of 255: 51 gives 51 /
    // 255 = 0.2. Alpha is not scaled, so 128 stays 128, which still lies above the white
    // threshold. A missing alpha leaves 1.
    for (auto c : std::initializer_list<Case>{
             {"{ 1 1 1 }", 1, 1, 1, 1, true},
             {"{ 255 0 0 }", 1, 0, 0, 1, false},
             {"{ 0.5 0.5 0.5 }", 0.5f, 0.5f, 0.5f, 1, false},
             {"{ 255 255 255 128 }", 1, 1, 1, 128, true},
             {"{ 0 51 255 0.25 }", 0, 0.2f, 1, 0.25f, false},
         }) {
        SColorItem item(c.block);
        EXPECT_TRUE(item.reader->IsOk()) << c.block;
        EXPECT_FLOAT_EQ(item.color.GetR(), c.r) << c.block;
        EXPECT_FLOAT_EQ(item.color.GetG(), c.g) << c.block;
        EXPECT_FLOAT_EQ(item.color.GetB(), c.b) << c.block;
        EXPECT_FLOAT_EQ(item.color.GetA(), c.a) << c.block;
        EXPECT_EQ(item.color.IsWhite(), c.white) << c.block;
        EXPECT_TRUE(item.NextIsNext()) << c.block;
    }
}

TEST(Color, MalformedBlocksRecordErrorsAndStayInsideTheirBraces) {
    struct Case { const char* block; int errors; };
    // Too few components, a word in place of a number, a fifth component and a nested block: each
    // row costs exactly one error, and the item after the block is still found.
    for (auto c : std::initializer_list<Case>{
             {"{ 1 1 }", 1},
             {"{ red 1 1 }", 1},
             {"{ 1 1 1 1 1 }", 1},
             {"{ 1 { 2 } 1 1 }", 1},
         }) {
        SColorItem item(c.block);
        EXPECT_EQ(item.reader->GetErrorCount(), static_cast<size_t>(c.errors)) << c.block;
        EXPECT_TRUE(item.NextIsNext()) << c.block;
    }
    // With a bare word there is no block to read at all. The error quotes the word and its line,
    // the colour keeps its white default, and the reader still reaches the next item.
    SColorItem notABlock("red");
    EXPECT_EQ(notABlock.reader->GetErrorText(), "Malformed token: red, near line: 1\n");
    EXPECT_TRUE(notABlock.color.IsWhite());
    EXPECT_TRUE(notABlock.NextIsNext());
}

TEST(Color, WritesABareBlockOfSteps) {
    // The green step is cut, not rounded: 0.5 x 255 = 127.5 is written as 127. An alpha of 1 is
    // left out, as reading a three-component block gives it back.
    CColor orange(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { orange.Write(w); }), " { 255 127 0  }\n");
    // Alpha below 1 is written as a fraction with six decimals, beside colour components written
    // as steps.
    CColor translucent(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { translucent.Write(w); }), " { 255 255 255 0.500000  }\n");
}

TEST(Color, AlphaAndComponentsSurviveAWriteAndReadInBothEncodings) {
    for (bool binary : {false, true}) {
        // The components are picked to survive the steps: 0.2 is 51 and 0.4 is 102. A component of
        // 0.5 would come back as 127 / 255, about 0.498; alpha may be 0.5 because it is not turned
        // into a step.
        CColor original(0.2f, 0.4f, 1.0f, 0.5f);
        std::string bytes = WriteToString(binary, [&](CWriter& w) {
            // Write emits only the block, so the caller has to put the key in front of it.
            w.WriteKey(KW_COLOR);
            original.Write(w);
            w.WriteInt(KW_COUNT, 1);
        });
        CMemoryReader reader(bytes, binary);
        CColor back;
        ASSERT_TRUE(reader->NextToken());
        CallRead(back, *reader);
        EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText();
        EXPECT_FLOAT_EQ(back.GetR(), 0.2f);
        EXPECT_FLOAT_EQ(back.GetG(), 0.4f);
        EXPECT_FLOAT_EQ(back.GetB(), 1.0f);
        EXPECT_FLOAT_EQ(back.GetA(), 0.5f);
        // Finding the count here proves that the colour consumed its own closing brace and nothing
        // more.
        ASSERT_TRUE(reader->NextToken());
        EXPECT_EQ(reader->GetKey().GetKind(), KW_COUNT);
    }
}

TEST(Color, WhiteNeedsAllFourComponentsAbove0999) {
    EXPECT_TRUE(CColor().IsWhite());
    EXPECT_TRUE(CColor(1, 1, 1, 1).IsWhite());
    // The comparison is strict: 0.999 itself does not count as white.
    EXPECT_FALSE(CColor(1, 1, 1, 0.999f).IsWhite());
    CColor color;
    color.SetAlpha(0.5f);
    EXPECT_FALSE(color.IsWhite());
    SColorRGBA rgba = color.GetRGBA();
    EXPECT_EQ(rgba.a, 0.5f);
}

TEST(Color, PacksARGB) {
    // Alpha takes the top byte, then red, green and blue: FF, FF, 7F, 00, with 0.5 cut to 127 =
    // 0x7F as in the written form.
    EXPECT_EQ(CColor(1.0f, 0.5f, 0.0f, 1.0f).ToARGB(), 0xFFFF7F00u);
    EXPECT_EQ(CColor(0.0f, 0.0f, 1.0f, 0.0f).ToARGB(), 0x000000FFu);
    // Channels keep their low 8 bits: 2 x 255 = 510 is 0x1FE.
    EXPECT_EQ(CColor(2.0f, 0.0f, 0.0f, 1.0f).ToARGB(), 0xFFFE0000u);
}

TEST(Version, WritesAndReadsItsItems) {
    CVersion version("1.04 beta");
    version.SetExecutable(3);
    version.SetData(-20);
    EXPECT_EQ(WriteToString(false, [&](CWriter& w) { version.WriteContents(w); }),
              "executable=3\ndata=-20\nname=\"1.04 beta\"\n");
    for (bool binary : {false, true}) {
        // WriteObject wraps the items in a block under a key, which is the form CallRead expects;
        // WriteContents above gave the bare items.
        CMemoryReader reader(WriteToString(binary, [&](CWriter& w) { w.WriteObject(KW_VALUE, version); }), binary);
        CVersion back;
        ASSERT_TRUE(reader->NextToken());
        CallRead(back, *reader);
        EXPECT_TRUE(reader->IsOk());
        EXPECT_TRUE(back == version);
    }
    CVersion other = version;
    // One differing number is enough to make two versions unequal, even with the same name.
    other.SetData(1);
    EXPECT_FALSE(other == version);
}

TEST(Version, LettersComeFromTheSumOfBothNumbers) {
    struct Case { int32_t executable, data; const char* text; };
    // The expected letters fit the signed sum shifted right by 0, 4, 8 and 12 bits, each taken
    // modulo 26 without its sign. For 27 that is 1, 1, 0, 0, so BBAA, however the sum is split
    // between the two numbers; -1 stays -1 under the shifts and gives BBBB. The last row passes
    // the largest int and wraps to the lowest.
    for (auto c : std::initializer_list<Case>{
             {0, 0, "v (AAAA)"}, {0, 27, "v (BBAA)"}, {20, 7, "v (BBAA)"}, {0, -1, "v (BBBB)"},
             {2147483647, 1, "v (YIUY)"}}) {
        CVersion version("v");
        version.SetExecutable(c.executable);
        version.SetData(c.data);
        EXPECT_EQ(version.GetVersionString(), c.text) << c.executable << " " << c.data;
    }
}

TEST(Version, SumsTheBytesOfFiles) {
    ASSERT_TRUE(WriteTestFile("checksummed/a.txt", "\x01\x02\xFF"));
    ASSERT_TRUE(WriteTestFile("checksummed/B.TXT", std::string(3000, '\x10')));
    ASSERT_TRUE(WriteTestFile("checksummed/c.csv", "\x05"));
    ASSERT_TRUE(WriteTestFile("checksummed/sub/d.txt", "\x07"));
    // Bytes count as unsigned: 1 + 2 + 255 = 258, where a signed 0xFF would give 2.
    EXPECT_EQ(CVersion::GetFileByteSum("checksummed\\a.txt"), 258u);
    EXPECT_EQ(CVersion::GetFileByteSum("missing.txt"), 0u);

    CVersion version;
    // Starting at -258 shows that AddFile adds to the data number instead of replacing it, and
    // returns the sum of the file alone.
    version.SetData(-258);
    EXPECT_EQ(version.AddFile("checksummed\\a.txt"), 258u);
    EXPECT_EQ(version.GetData(), 0);

    version.AddFilesMatching("checksummed\\*.txt");
    // The pattern ignores case, so B.TXT adds 3000 x 16 = 48000 to the 258 of a.txt. The .csv file
    // and the file in the subfolder stay out.
    EXPECT_EQ(version.GetData(), 258 + 3000 * 16);
    // A pattern without matches and a folder that does not exist both leave the number as it was.
    version.AddFilesMatching("checksummed\\*.none");
    version.AddFilesMatching("nowhere\\*.txt");
    EXPECT_EQ(version.GetData(), 258 + 3000 * 16);
}

// Only regular files are summed, past one read's chunk too; a pipe or a link to a device that never
// ends neither blocks nor runs on: each counts 0.
TEST(Version, SumsRegularFilesOnlyAndWholly) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("summed/big.txt", std::string(200000, '\x03')));
    // mkfifo creates no missing folders, so the ordinary file under "summed" has to be written
    // first.
    ASSERT_EQ(::mkfifo("summed/pipe.txt", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "summed/zero.txt");
    EXPECT_EQ(CVersion::GetFileByteSum("summed\\big.txt"), 600000u);
    EXPECT_EQ(CVersion::GetFileByteSum("summed\\pipe.txt"), 0u);
    EXPECT_EQ(CVersion::GetFileByteSum("summed\\zero.txt"), 0u);
    CVersion version;
    version.AddFilesMatching("summed\\*.txt");
    // The pattern also matches the pipe and the link, yet the total is that of big.txt: 200000 x
    // 3.
    EXPECT_EQ(version.GetData(), 600000);
}

// A pipe whose writer waits for a reader is never opened by the sum (nor is a device): opening it would
// let its writer go on. A link that loops, and a folder, count 0 too.
TEST(Version, NeverOpensWhatIsNoRegularFile) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("summed/a.txt", "\x05"));
    ASSERT_EQ(::mkfifo("summed/pipe.txt", 0600), 0);
    // Opening this link would open the pipe behind it and release the writer just the same, so the
    // check has to follow links.
    std::filesystem::create_symlink("pipe.txt", "summed/link.txt");
    std::filesystem::create_symlink("loop.txt", "summed/loop.txt");
    std::filesystem::create_directory("summed/folder.txt");
    const std::string pipe = folder.Join("summed/pipe.txt");
    std::atomic<bool> writerWentOn{false};
    std::thread writer([&pipe, &writerWentOn] {
        // Opening a pipe for writing blocks until some reader opens it, which turns the flag into
        // a detector of reads.
        const int descriptor = ::open(pipe.c_str(), O_WRONLY);
        writerWentOn = true;
        if (descriptor >= 0) ::close(descriptor);
    });
    CVersion version;
    version.AddFilesMatching("summed\\*.txt");
    EXPECT_EQ(version.GetData(), 5);
    for (const char* name : {"summed\\pipe.txt", "summed\\link.txt", "summed\\loop.txt", "summed\\folder.txt"})
        EXPECT_EQ(CVersion::GetFileByteSum(name), 0u) << name;
    // Gives a released writer time to set the flag; checked at once, the flag could still be false
    // after the pipe had been opened.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(writerWentOn);
    // The test's own reader lets the writer go.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    // The join has to come after the pipe is opened for reading, or the thread would wait forever.
    // The read end is closed only afterwards, so a writer that arrives late still finds a reader.
    writer.join();
    if (reader >= 0) ::close(reader);
}

// A sparse file of a terabyte, its holes reading as zeros, is summed at once: only its data is read.
TEST(Version, ASparseHugeFileIsSummedByItsData) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("summed/huge.txt", "\x05"));
    // Opened without O_TRUNC, so the byte 5 at the start stays in place.
    const int descriptor = ::open("summed/huge.txt", O_WRONLY);
    ASSERT_GE(descriptor, 0);
    // The shift is done in off_t because 1 << 40 does not fit an int. Writing at offset 2^40 - 1
    // makes the file exactly 2^40 bytes long.
    const off_t last = (off_t{1} << 40) - 1;
    const char byte = 7;
    ASSERT_EQ(::pwrite(descriptor, &byte, 1, last), 1);
    ASSERT_EQ(::pwrite(descriptor, &byte, 1, last / 2), 1);
    ::close(descriptor);
    // Data at the start, the middle and the very end is found: 5 + 7 + 7 = 19.
    EXPECT_EQ(CVersion::GetFileByteSum("summed\\huge.txt"), 19u);
    CVersion version;
    version.AddFilesMatching("summed\\*.txt");
    EXPECT_EQ(version.GetData(), 19);
}

TEST(MemoryCounter, GrowthIsUnsignedAndInKilobytes) {
    SProcessMemoryCounters start{8 * 1024 * 1024, 0};
    SProcessMemoryCounters shrunk{4 * 1024 * 1024, 0};
    // Shrinking from 8 MiB to 4 MiB wraps round to 2^32 - 4 MiB instead of going negative.
    EXPECT_EQ(WorkingSetGrowth(start, shrunk), 0u - 4u * 1024 * 1024);
    // In kilobytes the wrapped value is 4190208, which is 4096 below 4194304 and so inside the
    // tolerance.
    EXPECT_NEAR(WorkingSetGrowth(start, shrunk) / 1024.0f, 4194304.0f, 8192.0f);

    CMemoryCounter counter;
    counter.GetProcessMemoryCounters();
    float growth = counter.GetWorkingSetGrowthKB();
    EXPECT_EQ(counter.GetLastGrowthKB(), growth);
    EXPECT_GT(GetWorkingSetKB(), 0.0f);
}
