// Windows-style names to paths of this system: backslashes become slashes, each component is found
// case-insensitively when the exact name does not exist, ".." may not climb out of the base folder and
// a data name may not be absolute.
#include "file/pathresolver.h"

#include "base/exception.h"
#include "log/logstream.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {
enum class EResolve { FOUND, MISSING, REFUSED };

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return i == a.size() && b[i] == '\0';
}

// Joins a folder and a component; the working folder "." adds nothing, so results stay short.
std::string Join(const std::string& folder, const std::string& component) {
    if (folder.empty() || folder == ".") return component;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

// The entry of folder that equals name ignoring letter case; the smallest one when several do, so that
// the result does not depend on the order of the folder's entries. Empty when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualIgnoringCase(name, entry->d_name) && (found.empty() || found > entry->d_name)) found = entry->d_name;
    }
    ::closedir(dir);
    return found;
}

// The components of name: split at both separators, without empty ones and ".", with ".." taking the
// previous component away. False when a ".." finds nothing left to take away.
bool SplitComponents(const std::string& name, std::vector<std::string>& components) {
    std::string current;
    auto finish = [&]() {
        if (current == "..") {
            if (components.empty()) return false;
            components.pop_back();
        } else if (!current.empty() && current != ".") {
            components.push_back(current);
        }
        current.clear();
        return true;
    };
    for (const char c : name) {
        if (c != '/' && c != '\\') {
            current += c;
        } else if (!finish()) {
            return false;
        }
    }
    return finish();
}

// Resolves name against baseFolder; allowAbsolute (the program's own paths only) resolves a name that
// begins with '/' against the root instead.
EResolve Resolve(const std::string& baseFolder, const std::string& name, bool allowAbsolute, bool forWriting,
                 std::string& resolved, std::string& error) {
    resolved.clear();
    if (name.empty()) {
        error = "the file name is empty";
        return EResolve::REFUSED;
    }
    if (!allowAbsolute && IsAbsoluteName(name)) {
        error = "\"" + name + "\" is not a relative name";
        LOG(LOG_OSTREL_ERROR) << "Refused file name " << error << std::endl;
        return EResolve::REFUSED;
    }
    const std::string root = allowAbsolute && name.front() == '/' ? "/" : (baseFolder.empty() ? "." : baseFolder);
    std::vector<std::string> components;
    if (!SplitComponents(name, components)) {
        error = "\"" + name + "\" leaves the folder \"" + root + "\"";
        LOG(LOG_OSTREL_ERROR) << "Refused file name " << error << std::endl;
        return EResolve::REFUSED;
    }
    std::string path = root;
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::string next = Join(path, components[i]);
        if (!Exists(next)) {
            const std::string match = FindIgnoringCase(path, components[i]);
            if (match.empty()) {
                // The rest of the name is kept as given: to be created, or to fail when opened.
                for (std::size_t j = i + 1; j < components.size(); ++j) next = Join(next, components[j]);
                resolved = next;
                if (forWriting) return EResolve::FOUND;
                error = "no file or folder \"" + components[i] + "\" in \"" + path + "\"";
                return EResolve::MISSING;
            }
            next = Join(path, match);
        }
        path = next;
    }
    resolved = path;
    return EResolve::FOUND;
}

// The working-folder path of name; throws when the name is refused.
std::string ResolveInWorkingFolder(const std::string& name, bool allowAbsolute, bool forWriting) {
    std::string resolved;
    std::string error;
    if (Resolve(".", name, allowAbsolute, forWriting, resolved, error) == EResolve::REFUSED) {
        throw CFileException(__LINE__, "pathresolver", "Could not resolve file name: " + name + " (" + error + ")");
    }
    return resolved;
}
}  // namespace

bool IsAbsoluteName(const std::string& name) {
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return true;
    const char letter = LowerAscii(name.front());
    return name.size() >= 2 && letter >= 'a' && letter <= 'z' && name[1] == ':';
}

bool ResolvePath(const std::string& baseFolder, const std::string& name, std::string& resolved, std::string& error,
                 bool forWriting) {
    return Resolve(baseFolder, name, false, forWriting, resolved, error) == EResolve::FOUND;
}

std::string ResolveWorkingPath(const std::string& name, bool forWriting) {
    return ResolveInWorkingFolder(name, false, forWriting);
}

std::string ResolveProgramPath(const CProgramPath& path, bool forWriting) {
    return ResolveInWorkingFolder(path.Get(), true, forWriting);
}
