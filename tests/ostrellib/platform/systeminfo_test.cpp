/*
 * Feeds hand-written kernel tables to ParseMemoryStatus and ParseMountTable, then asks
 * CPosixSystemInfo about the machine the tests run on. The parsers take plain text, so their
 * results can be checked exactly, while the answers for the real machine can only be checked as
 * bounds and relations. The last test follows the global system info object from the null object
 * to the one CPosixSystemInterface installs, and clears it at the start and at the end because it
 * is shared by the process.
 */
#include "platform/systeminfo.h"

#include "platform/posixsystem.h"

#include <gtest/gtest.h>

namespace {
// The tables count in kB and SMemoryStatus in bytes, so the expected figures are scaled by this.
constexpr uint64_t KB = 1024;
}  // namespace

TEST(SystemInfo, ReadsMemoryFromTheKernelsTable) {
    struct Case { const char* meminfo; SMemoryStatus expected; uint32_t load; };
    for (const auto& c : std::initializer_list<Case>{
             {"MemTotal:       1000 kB\nMemFree:  100 kB\nMemAvailable:    250 kB\nBuffers: 5 kB\nCached: 50 kB\n"
              "SwapCached: 7 kB\nSwapTotal:     400 kB\nSwapFree:      300 kB\n",
              {1000 * KB, 250 * KB, 1400 * KB, 550 * KB}, 75},
             // An old kernel without MemAvailable: free, buffers and cache.
             {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 80 kB\n", {1000 * KB, 200 * KB, 1000 * KB, 200 * KB}, 80},
             {"", {0, 0, 0, 0}, 0},
             {"MemTotal: lots\ngarbage line\n: 5 kB\n", {0, 0, 0, 0}, 0}}) {
        // In the first case the virtual figures are memory plus swap: 1000 + 400 = 1400 in total
        // and 250 + 300 = 550 available. The load is the used share of physical memory, (1000 -
        // 250) / 1000 = 75 percent, and 0 when the total is 0.
        const SMemoryStatus status = ParseMemoryStatus(c.meminfo);
        EXPECT_EQ(status.totalPhysical, c.expected.totalPhysical) << c.meminfo;
        EXPECT_EQ(status.availablePhysical, c.expected.availablePhysical) << c.meminfo;
        EXPECT_EQ(status.totalVirtual, c.expected.totalVirtual) << c.meminfo;
        EXPECT_EQ(status.availableVirtual, c.expected.availableVirtual) << c.meminfo;
        EXPECT_EQ(GetMemoryLoadPercent(status), c.load) << c.meminfo;
    }
}

TEST(SystemInfo, FindsDrivesInTheMountTable) {
    const char* table =
        "overlay / overlay rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sda1 /home ext4 rw 0 0\n"
        "/dev/sdb1 /mnt/my\\040games vfat rw 0 0\n"
        "/dev/sda1 /home ext4 rw 0 0\n"
        "/dev/loop3 /snap/core squashfs ro 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "/dev/sdc1 /media/dvd udf ro 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "broken line\n";
    // The root stays although its device is "overlay", the second /home line adds nothing, and the
    // octal escape \040 becomes a space. The loop device, proc and tmpfs are left out.
    const SDriveLists drives = ParseMountTable(table);
    EXPECT_EQ(drives.fixed, (std::vector<std::string>{"/", "/home", "/mnt/my games"}));
    EXPECT_EQ(drives.cd, (std::vector<std::string>{"/media/cdrom", "/media/dvd"}));
    // Even an empty table gives the root, so there is a drive 0 to ask for.
    EXPECT_EQ(ParseMountTable("").fixed, std::vector<std::string>{"/"});
}

TEST(SystemInfo, AnswersForThisMachine) {
    CPosixSystemInfo info;
    ASSERT_GE(info.GetFixedDriveCount(), 1);
    EXPECT_EQ(info.GetFixedDriveName(0), "/");
    EXPECT_GT(info.GetDiskFreeBytes(0), 0u);
    // The count itself is the first index past the end; it and -1 give an empty name or 0 bytes.
    EXPECT_EQ(info.GetFixedDriveName(info.GetFixedDriveCount()), "");
    EXPECT_EQ(info.GetDiskFreeBytes(-1), 0u);
    EXPECT_EQ(info.GetCDDriveName(info.GetCDDriveCount()), "");

    EXPECT_GT(info.GetTotalPhysicalMemory(), 0u);
    EXPECT_LE(info.GetAvailablePhysicalMemory(), info.GetTotalPhysicalMemory());
    EXPECT_GE(info.GetTotalVirtualMemory(), info.GetTotalPhysicalMemory());
    EXPECT_LE(info.GetAvailableVirtualMemory(), info.GetTotalVirtualMemory());
    EXPECT_LE(info.GetMemoryLoad(), 100u);
}

TEST(SystemInfo, ThePlatformObjectReplacesTheNullObjectOnce) {
    SetSystemInfoSingleton(nullptr);
    EXPECT_TRUE(HasNullSystemInfo());
    EXPECT_EQ(GetSystemInfoSingleton().GetTotalPhysicalMemory(), 0u);  // the null object, made on demand
    CPosixSystemInterface system;
    CSystemInfo& info = system.GetSystemInfo();
    EXPECT_NE(dynamic_cast<CPosixSystemInfo*>(&info), nullptr);
    EXPECT_EQ(&system.GetSystemInfo(), &info);
    EXPECT_EQ(&GetSystemInfoSingleton(), &info);
    EXPECT_FALSE(HasNullSystemInfo());
    SetSystemInfoSingleton(nullptr);
}
