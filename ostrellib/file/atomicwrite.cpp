// The all-or-nothing file write.
#include "file/atomicwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/exception.h"
#include "file/discfile.h"

namespace {

// How many names are tried before the write gives up: each is taken only by a file or link that was
// there already, so running out means someone keeps filling the folder.
constexpr int NAME_ATTEMPTS = 100;

// A name beside the target: "<target>.tmp" and six random letters or digits.
std::string TemporaryName(const std::string& target) {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
    std::string name = target + ".tmp";
    for (int i = 0; i < 6; ++i) name += LETTERS[pick(random)];
    return name;
}

// True when anything (a dangling link too) has the name.
bool NameTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Flushes the file's stream and syncs it; a file without a stream (a memory file) only flushes.
std::string SyncFile(CFile& file) {
    if (!file.Flush()) return std::string("flush failed: ") + std::strerror(errno);
    std::FILE* stream = file.GetHandle();
    if (stream != nullptr && ::fsync(::fileno(stream)) != 0) return std::string("sync failed: ") + std::strerror(errno);
    return {};
}

// The folder's entry of the renamed file reaches the disc too; a folder that cannot be opened or
// synced (some file systems refuse) leaves the rename as it is.
void SyncFolder(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

std::unique_ptr<CFile> CreateFileExclusively(const CProgramPath& path, int32_t mode) {
    return std::make_unique<CDiscFile>(path, mode, true, "x");
}

std::string WriteFileAtomically(const CProgramPath& target, int32_t mode, const FileWriteStep& write,
                                const FileOpenStep& open) {
    std::string targetPath;
    std::string temporaryPath;
    std::string failure;
    bool created = false;  // the temporary file exists and is ours to remove
    try {
        targetPath = ResolveProgramPath(target, true);
        const FileOpenStep& create = open ? open : FileOpenStep(CreateFileExclusively);
        std::unique_ptr<CFile> file;
        // A name already taken is passed over; any other failure ends the write.
        for (int attempt = 1;; ++attempt) {
            temporaryPath = TemporaryName(targetPath);
            try {
                file = create(CProgramPath(temporaryPath), mode);
            } catch (const CFileException&) {
                if (attempt < NAME_ATTEMPTS && NameTaken(temporaryPath)) continue;
                throw;
            }
            if (file || attempt == NAME_ATTEMPTS || !NameTaken(temporaryPath)) break;
        }
        if (!file) {
            failure = "the file could not be opened";
        } else {
            created = true;
            write(*file);
            failure = SyncFile(*file);
        }
        // Closed before the rename either way.
    } catch (const CFileException& exception) {
        failure = exception.GetText();
    }
    if (failure.empty() && std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        failure = std::string("rename failed: ") + std::strerror(errno);
    }
    if (failure.empty()) {
        SyncFolder(targetPath);
        return {};
    }
    if (created) std::remove(temporaryPath.c_str());
    return failure;
}
