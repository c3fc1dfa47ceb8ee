// What the machine offers: fixed and optical drives with their free space, and memory. The platform
// object hands out one process-wide object (GetSystemInfo); the null one answers 0 and "".
//
// On Linux a "drive" is a mounted file system, named by its mount point: the fixed drives are the
// root folder and the file systems on block devices, the CD drives those of optical discs. The drive
// lists are read from /proc/self/mounts when a CPosixSystemInfo is made; free space (statvfs) and
// memory (/proc/meminfo) are read at each call. Memory figures are 32-bit, as the interface has
// them: more than 4 GB reads as 0xFFFFFFFF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSystemInfo {
public:
    virtual ~CSystemInfo() = default;
    virtual std::string GetFixedDriveName(int index) = 0;
    virtual int GetFixedDriveCount() = 0;
    virtual uint64_t GetDiskFreeBytes(int index) = 0;
    virtual std::string GetCDDriveName(int index) = 0;
    virtual int GetCDDriveCount() = 0;
    virtual uint32_t GetAvailablePhysicalMemory() = 0;
    virtual uint32_t GetTotalPhysicalMemory() = 0;
    virtual uint32_t GetAvailableVirtualMemory() = 0;
    virtual uint32_t GetTotalVirtualMemory() = 0;
    // Percent of memory in use.
    virtual uint32_t GetMemoryLoad() = 0;
};

class CNullSystemInfo : public CSystemInfo {
public:
    std::string GetFixedDriveName(int) override { return std::string(); }
    int GetFixedDriveCount() override { return 0; }
    uint64_t GetDiskFreeBytes(int) override { return 0; }
    std::string GetCDDriveName(int) override { return std::string(); }
    int GetCDDriveCount() override { return 0; }
    uint32_t GetAvailablePhysicalMemory() override { return 0; }
    uint32_t GetTotalPhysicalMemory() override { return 0; }
    uint32_t GetAvailableVirtualMemory() override { return 0; }
    uint32_t GetTotalVirtualMemory() override { return 0; }
    uint32_t GetMemoryLoad() override { return 0; }
};

// The real system information. Its drive lists are process-wide: making one fills them anew; they
// are freed at exit. An index at or above a drive count gives an empty name and 0 bytes.
class CPosixSystemInfo final : public CSystemInfo {
public:
    CPosixSystemInfo();
    ~CPosixSystemInfo() override;
    CPosixSystemInfo(const CPosixSystemInfo&) = delete;
    CPosixSystemInfo& operator=(const CPosixSystemInfo&) = delete;

    std::string GetFixedDriveName(int index) override;
    int GetFixedDriveCount() override;
    // All free bytes of the drive's file system, those reserved for the administrator included.
    uint64_t GetDiskFreeBytes(int index) override;
    std::string GetCDDriveName(int index) override;
    int GetCDDriveCount() override;
    uint32_t GetAvailablePhysicalMemory() override;
    uint32_t GetTotalPhysicalMemory() override;
    // Virtual memory is physical memory and swap together.
    uint32_t GetAvailableVirtualMemory() override;
    uint32_t GetTotalVirtualMemory() override;
    uint32_t GetMemoryLoad() override;
};

// Memory as /proc/meminfo gives it, in bytes. Available physical memory is "MemAvailable" (free,
// buffer and cache memory on kernels that lack it); virtual memory adds the swap.
struct SMemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalVirtual = 0;
    uint64_t availableVirtual = 0;
};
SMemoryStatus ParseMemoryStatus(const std::string& meminfo);
// Percent of physical memory in use; 0 when the total is unknown.
uint32_t GetMemoryLoadPercent(const SMemoryStatus& status);

// The drives of a mount table (the text of /proc/self/mounts), each mount point once in table order,
// octal escapes decoded. Fixed: "/" first, then every file system on a block device under /dev/
// (loop devices left out); CD: file systems of type iso9660 or udf and those on /dev/sr devices.
struct SDriveLists {
    std::vector<std::string> fixed;
    std::vector<std::string> cd;
};
SDriveLists ParseMountTable(const std::string& mounts);

// The process-wide system-information object: a null one is made when there is none. Setting one
// deletes the object held before; whatever is held at exit is deleted then.
CSystemInfo& GetSystemInfoSingleton();
void SetSystemInfoSingleton(std::unique_ptr<CSystemInfo> info);
// Whether the singleton is the null object (or missing).
bool HasNullSystemInfo();
