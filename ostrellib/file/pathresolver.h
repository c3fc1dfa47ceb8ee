// Finds files named the Windows way on this system. Data files name paths with backslashes and in any
// letter case; the resolver turns the backslashes into slashes and finds each component of the path
// case-insensitively when the exact name does not exist.
//
// There are two entries. Names that come from data files, mods, saved games or peers go through
// ResolvePath and ResolveWorkingPath: they are always relative, so a name that begins with '/', '\' or
// a drive letter ("C:") is refused, and so is one whose ".." would leave the folder it is resolved
// against. The program's own paths (its working folder, a temporary folder) are wrapped explicitly in a
// CProgramPath and go through ResolveProgramPath, which also takes absolute paths; a data name never
// becomes a CProgramPath.
#pragma once

#include <string>
#include <utility>

// A path the program built itself, which may be absolute. Made only explicitly, never from data.
class CProgramPath {
public:
    explicit CProgramPath(std::string path) : m_path(std::move(path)) {}
    const std::string& Get() const { return m_path; }

private:
    std::string m_path;
};

// True when name is absolute in either system's way: it starts with '/', '\' or a drive letter and ':'.
bool IsAbsoluteName(const std::string& name);

// Resolves the data name name against baseFolder. For reading (forWriting false) every component must
// exist; for writing the existing folders are found and the components from the first missing one on
// are kept as given (the file, and the folders on its way, are to be created). Returns true with the
// path in resolved; false with the reason in error when the name is empty, absolute, leaves the folder,
// or (reading) names a component that does not exist; in that last case resolved still holds the path
// with the missing part kept as given. A refused name (absolute or leaving the folder) is logged.
bool ResolvePath(const std::string& baseFolder, const std::string& name, std::string& resolved,
                 std::string& error, bool forWriting = false);

// The path to open for the data name name, resolved against the working folder and relative to it. A
// missing component is kept as given, so that opening the result fails as usual. Throws CFileException
// naming the file and the reason when the name is refused (empty, absolute, or leaving the working
// folder). Disc files opened by a data name go through this.
std::string ResolveWorkingPath(const std::string& name, bool forWriting = false);

// The path to open for one of the program's own paths: an absolute path is resolved against the root
// of this system, a relative one against the working folder, both as ResolveWorkingPath does. Throws
// CFileException when the path is empty or a ".." climbs above its root.
std::string ResolveProgramPath(const CProgramPath& path, bool forWriting = false);
