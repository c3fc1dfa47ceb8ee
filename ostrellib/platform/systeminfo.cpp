// The system information of Linux: drives from the mount table, free space from statvfs, memory from
// /proc/meminfo; and the process-wide system-information object.
#include "platform/systeminfo.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// The drive names, process-wide: filled (anew) whenever a CPosixSystemInfo is made, freed at exit.
std::vector<std::string> g_fixedDriveNames;
std::vector<std::string> g_cdDriveNames;

// The system-information singleton; deletes what it still holds at exit.
std::unique_ptr<CSystemInfo> g_systemInfo;

// An unreadable file comes back as an empty string, which both parsers below accept. Reading to
// the end of the stream matters because files under /proc report a size of 0.
std::string ReadWholeFile(const char* path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Saturates instead of wrapping: 6 GiB (6442450944) becomes 4294967295, where a plain cast would
// leave 2147483648.
uint32_t Clamp32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// With start position 0, rfind can match at the very beginning and nowhere else, so the rest of
// the text is not searched.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A mount point as the table writes it: blanks, line feeds and backslashes as three octal digits.
std::string DecodeMountField(const std::string& field) {
    std::string decoded;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash; the bound keeps from_chars inside
        // the field.
        const bool escape = field[i] == '\\' && i + 3 < field.size();
        int value = 0;
        // All three characters must be octal digits, hence the check on where parsing stopped.
        // "My\040Disk" gives 32, a space, and so "My Disk"; in "\04x" parsing stops early and the
        // backslash is kept as it stands.
        if (escape && std::from_chars(field.data() + i + 1, field.data() + i + 4, value, 8).ptr == field.data() + i + 4) {
            decoded += static_cast<char>(value);
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

SMemoryStatus ReadMemoryStatus() { return ParseMemoryStatus(ReadWholeFile("/proc/meminfo")); }

// Returns a reference, so the empty name for a bad index has to be a static object. A reference
// into a list holds until that list is filled anew.
const std::string& NameAt(const std::vector<std::string>& names, int index) {
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : none;
}

}  // namespace

SMemoryStatus ParseMemoryStatus(const std::string& meminfo) {
    // Lines read "Key:   value kB".
    uint64_t total = 0, available = 0, free = 0, buffers = 0, cached = 0, swapTotal = 0, swapFree = 0;
    // Tells a missing MemAvailable line from one that reads 0.
    bool hasAvailable = false;
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        // from_chars skips no blanks, so the number's first character is found here. "MemTotal:
        // 2048 kB" starts at "2048", stops before " kB" and gives 2048 * 1024 = 2097152 bytes.
        const size_t start = line.find_first_not_of(' ', colon + 1);
        if (start == std::string::npos) continue;
        uint64_t kilobytes = 0;
        if (std::from_chars(line.data() + start, line.data() + line.size(), kilobytes).ec != std::errc()) continue;
        const uint64_t bytes = kilobytes * 1024;
        // Keys are compared whole, so "SwapCached" is not taken for "Cached".
        if (key == "MemTotal") total = bytes;
        else if (key == "MemAvailable") available = bytes, hasAvailable = true;
        else if (key == "MemFree") free = bytes;
        else if (key == "Buffers") buffers = bytes;
        else if (key == "Cached") cached = bytes;
        else if (key == "SwapTotal") swapTotal = bytes;
        else if (key == "SwapFree") swapFree = bytes;
    }
    if (!hasAvailable) available = free + buffers + cached;
    // Keeps available at or below total, which the unsigned subtraction in GetMemoryLoadPercent
    // relies on. Without a MemTotal line both become 0.
    available = std::min(available, total);
    SMemoryStatus status;
    status.totalPhysical = total;
    status.availablePhysical = available;
    status.totalVirtual = total + swapTotal;
    status.availableVirtual = available + std::min(swapFree, swapTotal);
    return status;
}

// Rounds down: with 8000 total and 3000 available, 5000 * 100 / 8000 gives 62. Available must not
// exceed total, or the unsigned difference wraps.
uint32_t GetMemoryLoadPercent(const SMemoryStatus& status) {
    if (status.totalPhysical == 0) return 0;
    return static_cast<uint32_t>((status.totalPhysical - status.availablePhysical) * 100 / status.totalPhysical);
}

SDriveLists ParseMountTable(const std::string& mounts) {
    SDriveLists drives;
    // Put in before the table is read, so the root stands at index 0 and its own row adds no
    // second entry.
    drives.fixed.push_back("/");
    std::istringstream lines(mounts);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Splitting at blanks works because blanks inside a mount point are still escaped here;
        // decoding has to come afterwards. Rows with fewer than three fields are skipped.
        if (!(fields >> device >> mountPoint >> type)) continue;
        mountPoint = DecodeMountField(mountPoint);
        // The optical test comes first, since "/dev/sr0" also begins with "/dev/" and would
        // otherwise count as fixed. A disc image on a loop device still lands here through its
        // type, while rows such as proc or tmpfs match neither branch.
        if (type == "iso9660" || type == "udf" || StartsWith(device, "/dev/sr")) AddOnce(drives.cd, mountPoint);
        else if (StartsWith(device, "/dev/") && !StartsWith(device, "/dev/loop")) AddOnce(drives.fixed, mountPoint);
    }
    return drives;
}

CPosixSystemInfo::CPosixSystemInfo() {
    // If the table cannot be read, its text is empty and the root is the one drive left.
    SDriveLists drives = ParseMountTable(ReadWholeFile("/proc/self/mounts"));
    // A single file mounted over another (as containers do with /etc/hosts) is no drive.
    std::erase_if(drives.fixed, [](const std::string& name) { return !IsFolder(name); });
    std::erase_if(drives.cd, [](const std::string& name) { return !IsFolder(name); });
    // The lists are replaced after filtering, so an index kept from before may now name another
    // drive.
    g_fixedDriveNames = std::move(drives.fixed);
    g_cdDriveNames = std::move(drives.cd);
}

// The lists stay: a newer object may have filled them already.
CPosixSystemInfo::~CPosixSystemInfo() = default;

std::string CPosixSystemInfo::GetFixedDriveName(int index) { return NameAt(g_fixedDriveNames, index); }

int CPosixSystemInfo::GetFixedDriveCount() { return static_cast<int>(g_fixedDriveNames.size()); }

// A bad index and a failed statvfs both read as 0, the same as a full drive.
uint64_t CPosixSystemInfo::GetDiskFreeBytes(int index) {
    const std::string& name = NameAt(g_fixedDriveNames, index);
    struct statvfs status;
    if (name.empty() || ::statvfs(name.c_str(), &status) != 0) return 0;
    // f_bfree counts units of f_frsize, not of f_bsize. The cast makes the product 64-bit: 2000000
    // units of 4096 bytes give 8192000000.
    return static_cast<uint64_t>(status.f_bfree) * status.f_frsize;
}

std::string CPosixSystemInfo::GetCDDriveName(int index) { return NameAt(g_cdDriveNames, index); }

int CPosixSystemInfo::GetCDDriveCount() { return static_cast<int>(g_cdDriveNames.size()); }

uint32_t CPosixSystemInfo::GetAvailablePhysicalMemory() { return Clamp32(ReadMemoryStatus().availablePhysical); }

uint32_t CPosixSystemInfo::GetTotalPhysicalMemory() { return Clamp32(ReadMemoryStatus().totalPhysical); }

uint32_t CPosixSystemInfo::GetAvailableVirtualMemory() { return Clamp32(ReadMemoryStatus().availableVirtual); }

uint32_t CPosixSystemInfo::GetTotalVirtualMemory() { return Clamp32(ReadMemoryStatus().totalVirtual); }

// Worked out from the 64-bit figures, not the clamped ones, so it stays right on machines with
// more than 4 GB.
uint32_t CPosixSystemInfo::GetMemoryLoad() { return GetMemoryLoadPercent(ReadMemoryStatus()); }

// The reference holds until the next SetSystemInfoSingleton, which deletes the object behind it.
CSystemInfo& GetSystemInfoSingleton() {
    if (!g_systemInfo) g_systemInfo = std::make_unique<CNullSystemInfo>();
    return *g_systemInfo;
}

// Passing null empties the holder; the next GetSystemInfoSingleton then makes a null object again.
void SetSystemInfoSingleton(std::unique_ptr<CSystemInfo> info) { g_systemInfo = std::move(info); }

// Looks without creating anything. CPosixSystemInterface::GetSystemInfo asks this before
// installing the real object, so one set earlier by someone else is kept.
bool HasNullSystemInfo() { return !g_systemInfo || dynamic_cast<CNullSystemInfo*>(g_systemInfo.get()) != nullptr; }
