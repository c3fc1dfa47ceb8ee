// The working folder of a fuzz target that writes files: a new temporary folder, entered, and removed
// with everything in it when the target exits. The runs' corpus and artifact folders are absolute
// (tools/run-fuzz.sh passes them so), which keeps them out of it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

inline void EnterOwnWorkingFolder() {
    static std::string folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrelfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
    folder = pattern;
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}
