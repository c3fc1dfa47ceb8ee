// The fuzz targets' log: every line dropped, so hostile inputs cost no output.
#pragma once

#include <cstdint>
#include <string>

#include "log/logoutput.h"

class CSilentLog final : public CLogOutput {
public:
    void Output(uint32_t, const std::string&, int, const std::string&) override {}
};
