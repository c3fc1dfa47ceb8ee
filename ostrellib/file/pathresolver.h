// Finds files named the Windows way on this system. Data files name paths with backslashes and in any
// letter case; the resolver turns the backslashes into slashes and finds each component of the path
// case-insensitively when the exact name does not exist. A resolved path always stays inside the folder
// it was resolved against: a name whose ".." would leave that folder is refused.
//
// A name beginning with '/' is an absolute path of this system (program code builds those, for instance
// for temporary folders) and is resolved against the root; a leading backslash is not, it only starts
// a relative name.
#pragma once

#include <string>

// Resolves name against baseFolder. For reading (forWriting false) every component must exist; for
// writing the existing folders are found and the components from the first missing one on are kept as
// given (the file, and the folders on its way, are to be created). Returns true with the path in
// resolved; false with the reason in error when the name is empty, leaves the folder, or (reading) names
// a component that does not exist; in that last case resolved still holds the path with the missing
// part kept as given.
bool ResolvePath(const std::string& baseFolder, const std::string& name, std::string& resolved,
                 std::string& error, bool forWriting = false);

// The path to open for name, resolved against the working folder; relative to it (absolute for an
// absolute name). A missing component is kept as given, so that opening the result fails as usual.
// Throws CFileException naming the file and the reason when the name is refused (empty, or leaving
// the working folder). Disc files opened by name go through this.
std::string ResolveWorkingPath(const std::string& name, bool forWriting = false);
