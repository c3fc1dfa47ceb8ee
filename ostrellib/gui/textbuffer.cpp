// The text buffer: insertion under the maximum length and the change notification.
#include "gui/textbuffer.h"

void CTextBuffer::SetText(const std::string& text) {
    m_text.clear();
    InsertText(text);
}

void CTextBuffer::InsertText(const std::string& text) {
    if (static_cast<int64_t>(m_text.size()) < m_maximumLength) m_text += text;
    NotifyObservers([](CTextBufferObserver* observer) { observer->OnTextChanged(); });
}
