// The POSIX platform object.
#include "platform/posixsystem.h"

#include "file/pathresolver.h"
#include "platform/clock.h"
#include "platform/criticalsection.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/systeminfo.h"
#include "platform/thread.h"
#include "sound/directsound.h"
#include "sound/dxmusic.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class EEntryKind { Folder, File };

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A name as this system's path, through the one path resolver: backslashes become slashes and each
// component is found whatever its case. False when the name is refused (empty, or leaving the working
// folder) or, unless for writing, names something missing.
bool ResolveName(const std::string& name, std::string& path, bool forWriting = false) {
    std::string error;
    return ResolvePath(".", name, path, error, forWriting);
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Inserts after the first name, counting from the tail, that is smaller ignoring case; at the head
// when none is. Names equal apart from case stand in byte order, not in the order the file system
// hands them out, so that every machine lists one folder alike.
void InsertSorted(CList<std::string>& names, const std::string& name) {
    const std::string key = ToLowerAscii(name);
    for (auto* node = names.GetTail(); node; node = node->previous) {
        const std::string nodeKey = ToLowerAscii(node->value);
        if (nodeKey < key || (nodeKey == key && node->value < name)) {
            names.InsertAfter(name, node);
            return;
        }
    }
    names.AddHead(name);
}

bool EndsWith(const std::string& name, const std::string& extension) {
    return name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// The entries of a folder of one kind, sorted; for files only those that end with the extension and
// are not among the names to skip.
CList<std::string> ListEntries(const std::string& folderName, EEntryKind kind, const std::string& extension,
                               const CList<std::string>* skip) {
    CList<std::string> names;
    std::string folder;
    if (!ResolveName(folderName, folder)) return names;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        bool isFolderEntry = entry->d_type == DT_DIR ||
                       ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) && IsFolder(folder + "/" + name));
        if (kind == EEntryKind::Folder) {
            if (!isFolderEntry || name == "." || name == "..") continue;
        } else {
            if (isFolderEntry || !EndsWith(name, extension) || (skip && skip->Contains(name))) continue;
        }
        InsertSorted(names, name);
    }
    ::closedir(directory);
    return names;
}

}  // namespace

CPosixSystemInterface::CPosixSystemInterface() {
    m_systemLock = CreateCriticalSection("OSTREL_SYSTEM_MUTEX");
}

CPosixSystemInterface::~CPosixSystemInterface() = default;

std::unique_ptr<CClock> CPosixSystemInterface::CreateClock() {
    return std::make_unique<CSteadyClock>();
}

std::unique_ptr<CKeyboard> CPosixSystemInterface::CreateKeyboard() {
    return std::make_unique<CSdlKeyboard>();
}

std::unique_ptr<CMouse> CPosixSystemInterface::CreateMouse(void* window, bool) {
    return std::make_unique<CSdlMouse>(static_cast<SDL_Window*>(window), SPoint{0, 0}, SPoint{0, 0});
}

std::unique_ptr<CSound> CPosixSystemInterface::CreateSound() {
    return std::make_unique<CDirectSound>();
}

std::unique_ptr<CMusic> CPosixSystemInterface::CreateMusic() {
    return std::make_unique<CDirectShowMusic>();
}

std::unique_ptr<CProcess> CPosixSystemInterface::StartProcess(std::string commandLine) {
    return std::make_unique<CPosixProcess>(commandLine);
}

// The real system information replaces a null one the first time it is asked for.
CSystemInfo& CPosixSystemInterface::GetSystemInfo() {
    CCriticalSectionLock lock(*m_systemLock);
    if (HasNullSystemInfo()) SetSystemInfoSingleton(std::make_unique<CPosixSystemInfo>());
    return GetSystemInfoSingleton();
}

bool CPosixSystemInterface::RemoveFile(const std::string& name) {
    std::string path;
    return ResolveName(name, path) && ::unlink(path.c_str()) == 0;
}

// Asked of the file's status, never by opening it: opening a named pipe or a device could wait for
// ever. Only a regular file that may be read counts.
bool CPosixSystemInterface::FileExists(const std::string& name) {
    std::string path;
    if (!ResolveName(name, path)) return false;
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool CPosixSystemInterface::MakeWritable(const std::string& name) {
    std::string path;
    struct stat status;
    if (!ResolveName(name, path) || ::stat(path.c_str(), &status) != 0) return false;
    return ::chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) == 0;
}

// The path is resolved first (existing folders found whatever their case, backslashes turned into
// slashes); then every folder up to the last separator is made, from the outermost in.
void CPosixSystemInterface::CreateDirectories(const std::string& path) {
    std::string remaining;
    if (path.empty() || !ResolveName(path, remaining, true)) return;
    if (IsSeparator(path.back())) remaining += '/';  // the resolver drops a closing separator
    const std::string resolved = remaining;
    size_t consumed = 0;
    while (true) {
        size_t p = remaining.find('/');
        if (p == std::string::npos) return;
        if (p > 0) ::mkdir(resolved.substr(0, consumed + p).c_str(), 0777);  // an existing folder is no error
        remaining.erase(0, p + 1);
        consumed += p + 1;
    }
}

std::unique_ptr<CThread> CPosixSystemInterface::CreateThread() {
    return std::make_unique<CStdThread>();
}

std::unique_ptr<CCriticalSection> CPosixSystemInterface::CreateCriticalSection(std::string name) {
    return std::make_unique<CNamedCriticalSection>(std::move(name));
}

CList<std::string> CPosixSystemInterface::ListDirectories(const std::string& folder) {
    return ListEntries(folder, EEntryKind::Folder, std::string(), nullptr);
}

CList<std::string> CPosixSystemInterface::ListFiles(const std::string& folder, std::string extension) {
    return ListEntries(folder, EEntryKind::File, extension, nullptr);
}

CList<std::string> CPosixSystemInterface::ListFilesExcept(const std::string& folder, const CList<std::string>& skip,
                                                          std::string extension) {
    return ListEntries(folder, EEntryKind::File, extension, &skip);
}

// Both directions take the system lock: a thread that adds its first string changes the table that
// another thread may be reading.
std::string CPosixSystemInterface::GetThreadString(const std::string& key) {
    CCriticalSectionLock lock(*m_systemLock);
    return m_threadStrings[::gettid()][key];
}

void CPosixSystemInterface::SetThreadString(const std::string& key, const std::string& value) {
    CCriticalSectionLock lock(*m_systemLock);
    m_threadStrings[::gettid()][key] = value;
}
