// The engine's exception base.
#include "base/exception.h"

#include "base/conversions.h"

#include <utility>

CException::CException(int line, std::string file, std::string description)
    : m_line(line), m_file(std::move(file)), m_description(std::move(description)) {}

std::string CException::GetText() const {
    return "Exception in: " + m_file + ", line: " + IntToString(m_line) + ". Description: " + m_description;
}
