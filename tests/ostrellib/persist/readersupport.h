// Helpers of the reader, writer and protocol tests: readers over bytes in memory, a writer into a
// string, and a small persistent object tree with every value kind (the log recorder is logrecorder.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "persist/binarylexer.h"
#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

// Keyword ids used by the tests.
enum : int32_t {
    KW_ID = 11,
    KW_NAME = 26,
    KW_X = 31,
    KW_Y = 32,
    KW_COLOR = 85,
    KW_POSITION = 75,
    KW_SCALE = 92,
    KW_DATA = 280,
    KW_RANK = 267,
    KW_FLAGS = 857,
    KW_AI = 1018,
    KW_VALUE = 622,
    KW_OBJECT = 64,
    KW_COUNT = 890,
    KW_ARGS = 1121,
};

// A reader over bytes in memory: text (as a data file) or the binary encoding.
class CMemoryReader {
public:
    explicit CMemoryReader(const std::string& bytes, bool binary = false)
        : m_buffer(bytes.data(), bytes.size()),
          m_reader(binary ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&m_buffer, false, CFile::MODE_BINARY)))
                          : new CTextLexer(new CMemoryFile(&m_buffer, false, CFile::MODE_TEXT)),
                   "UNNAMED_SESSION") {}
    CReader& operator*() { return m_reader; }
    CReader* operator->() { return &m_reader; }

private:
    CMemoryBuffer m_buffer;
    CReader m_reader;
};

// The bytes that `write` produces through a fresh writer at depth 0.
inline std::string WriteToString(bool binary, const std::function<void(CWriter&)>& write) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT));
        write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// A block of named children: each child has a name, a count, and children of its own under the key
// "object". PostRead appends the name to a shared list, so tests see which blocks finished and when.
class CNode : public CPersistent {
public:
    explicit CNode(std::vector<std::string>* finished = nullptr) : m_finished(finished) {}

    void WriteContents(CWriter& writer) const override {
        writer.WriteString(KW_NAME, name);
        writer.WriteInt(KW_COUNT, count);
        for (const auto& child : children) writer.WriteObject(KW_OBJECT, *child);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        switch (kind) {
            case KW_NAME: reader.ReadString(name); break;
            case KW_COUNT: reader.ReadInt(count); break;
            case KW_OBJECT:
                children.push_back(std::make_unique<CNode>(m_finished));
                CallRead(*children.back(), reader);
                break;
            default: CPersistent::HandleToken(reader, kind); break;
        }
    }
    void PostRead() override {
        if (m_finished != nullptr) m_finished->push_back(name);
    }

    std::string name;
    int32_t count = 0;
    std::vector<std::unique_ptr<CNode>> children;

private:
    std::vector<std::string>* m_finished;
};
