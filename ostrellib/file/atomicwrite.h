// Writing a whole file so that it is either complete or not changed at all: the bytes go into a
// temporary file beside the target ("<target>.tmp"), which is flushed, synced to the disc and then
// renamed over the target. A crash, a full disc or a failing write leaves the old file as it was.
// The settings and the saved games are written this way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "file/file.h"
#include "file/pathresolver.h"

// Writes the file's contents; may throw CFileException.
using FileWriteStep = std::function<void(CFile& file)>;
// Opens the temporary file for writing in the mode; the default opens a disc file on the path. Tests
// hand in one that fails.
using FileOpenStep = std::function<std::unique_ptr<CFile>(const CProgramPath& path, int32_t mode)>;

// Writes target (a path resolved on this system) in the mode through write. Returns an empty text
// when the target now holds what was written; otherwise why it failed, the temporary file removed and
// the target untouched.
std::string WriteFileAtomically(const CProgramPath& target, int32_t mode, const FileWriteStep& write,
                                const FileOpenStep& open = {});
