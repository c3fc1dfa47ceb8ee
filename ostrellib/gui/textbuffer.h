// The engine's text buffer behind edit boxes and chat views: a raw text that grows by insertions up to
// a maximum length, and observers that hear of every change. This is the part of the buffer that the
// chat buffer relies on; the cursor keeps to the end of the text, so an insertion appends.
#pragma once

#include <cstdint>
#include <string>

#include "base/observable.h"

class CTextBufferObserver {
public:
    virtual ~CTextBufferObserver() = default;
    // Never called by the buffer; the observers give it their own meaning.
    virtual void OnTextEvent() = 0;
    // The text changed.
    virtual void OnTextChanged() = 0;
    // Enter was pressed in the buffer.
    virtual void OnReturn() = 0;
};

class CTextBufferClassObservable;

class CTextBuffer : public CObservable<CTextBufferObserver, CTextBufferClassObservable> {
public:
    static constexpr int32_t DEFAULT_MAXIMUM_LENGTH = 1000000;

    CTextBuffer() = default;
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    // Empties the text, then inserts the new one.
    virtual void SetText(const std::string& text);
    // Inserts at the cursor (the end of the text) when the raw text is shorter than the maximum
    // length, and refuses the text otherwise; the length is tested once, before inserting, so a text
    // that starts below the limit may end above it. Every observer hears OnTextChanged either way.
    virtual void InsertText(const std::string& text);
    virtual std::string GetRawText() const { return m_text; }

    void SetMaximumLength(int32_t length) { m_maximumLength = length; }
    int32_t GetMaximumLength() const { return m_maximumLength; }

private:
    int32_t m_maximumLength = DEFAULT_MAXIMUM_LENGTH;
    std::string m_text;
};
