// Writing a whole file so that it is either complete or not changed at all: the bytes go into a
// temporary file beside the target, which is flushed, synced to the disc and then renamed over the
// target. A crash, a full disc or a failing write leaves the old file as it was.
// The temporary file gets a name of its own ("<target>.tmp" and six random characters) and is created
// only where nothing is yet (O_EXCL): a link or a file placed there is neither followed nor clobbered,
// another name is tried instead. It is made with the permissions a plain new file gets.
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
// Creates the temporary file at path for writing in the mode, failing (null or CFileException) when
// anything is there already; the default creates a disc file exclusively. Tests hand in one that fails.
using FileOpenStep = std::function<std::unique_ptr<CFile>(const CProgramPath& path, int32_t mode)>;

// The default open step: a new disc file at path, opened with O_EXCL (fopen's "x"), so it throws
// CFileException when anything, a link too, is there already.
std::unique_ptr<CFile> CreateFileExclusively(const CProgramPath& path, int32_t mode);

// Writes target (a path resolved on this system) in the mode through write. Returns an empty text
// when the target now holds what was written; otherwise why it failed, the temporary file removed and
// the target untouched.
std::string WriteFileAtomically(const CProgramPath& target, int32_t mode, const FileWriteStep& write,
                                const FileOpenStep& open = {});
