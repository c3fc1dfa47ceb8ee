// The parts of every file that do not depend on where the bytes live: line counting and push-back.
#include "file/file.h"

#include <utility>

CFile::CFile(std::string name, int32_t mode) : m_mode(mode), m_name(std::move(name)) {}

void CFile::UngetChar() {
    m_pushedBack = true;
    if (m_current == '\n') --m_line;
}

bool CFile::TakePushedBack() {
    if (m_current == '\n') ++m_line;
    if (!m_pushedBack) return false;
    m_pushedBack = false;
    return true;
}
