// The all-or-nothing file write.
#include "file/atomicwrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "file/discfile.h"

namespace {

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

std::string WriteFileAtomically(const CProgramPath& target, int32_t mode, const FileWriteStep& write,
                                const FileOpenStep& open) {
    std::string targetPath;
    std::string temporaryPath;
    std::string failure;
    bool created = false;  // the temporary file exists and is ours to remove
    try {
        targetPath = ResolveProgramPath(target, true);
        temporaryPath = targetPath + ".tmp";
        const CProgramPath temporary(temporaryPath);
        std::unique_ptr<CFile> file =
            open ? open(temporary, mode) : std::make_unique<CDiscFile>(temporary, mode, true, std::string());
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
