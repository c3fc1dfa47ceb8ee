// Fuzzes a persistent read: the first byte picks the encoding (even: text, odd: binary), the rest is
// read into a small object tree that holds every value kind, nested blocks and factory-made objects.
// Text is read through a file and again from the bytes read whole, as a saved game is: both give the
// same tree and the same errors. The tree is then written in both encodings and each result read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/binarylexer.h"
#include "persist/color.h"
#include "persist/factory.h"
#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
enum : int32_t {
    KEY_ID = 11, KEY_NAME = 26, KEY_X = 31, KEY_POSITION = 75, KEY_COLOR = 85, KEY_SCALE = 92, KEY_DATA = 280,
    KEY_RANK = 267, KEY_VALUE = 622, KEY_OBJECT = 64, KEY_COUNT = 890, KEY_AI = 1018, KEY_ARGS = 1121,
    KEY_DIRECTION = 76,
};
// Deeper blocks are skipped, as a real object tree has a fixed shape.
constexpr int MAX_DEPTH = 16;

class CNode;

// Makes a node for the key "object" and nothing else.
class CNodeFactory : public CFactory {
public:
    explicit CNodeFactory(int depth) : m_depth(depth) {}
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;

private:
    int m_depth;
};

class CNode : public CPersistent {
public:
    explicit CNode(int depth) : m_depth(depth) {}

    void WriteContents(CWriter& writer) const override {
        writer.WriteString(KEY_NAME, m_name);
        writer.WriteInt(KEY_COUNT, m_count);
        writer.WriteUnsigned(KEY_RANK, m_rank);
        writer.WriteFixed(KEY_VALUE, m_fixed);
        writer.WriteFloat(KEY_SCALE, m_scale);
        writer.WriteBool(KEY_AI, m_ai);
        writer.WriteObjectIdField(KEY_ID, m_id);
        writer.WritePoint(KEY_POSITION, m_x, m_y);
        writer.WritePointF(KEY_X, m_fx, m_fy);
        writer.WriteKey(KEY_COLOR);
        m_color.Write(writer);
        writer.WriteBlob(KEY_DATA, m_blob);
        for (const auto& child : m_children) writer.WriteObject(KEY_OBJECT, *child);
    }

    void HandleToken(CReader& reader, int32_t kind) override {
        switch (kind) {
            case KEY_NAME: reader.ReadString(m_name); break;
            case KEY_COUNT: reader.ReadInt(m_count); break;
            case KEY_RANK: reader.ReadUnsigned(m_rank); break;
            case KEY_VALUE: reader.ReadFixedPoint(m_fixed); break;
            case KEY_SCALE: reader.ReadFloat(m_scale); break;
            case KEY_AI: reader.ReadBool(m_ai); break;
            case KEY_ID: reader.ReadObjectId(m_id); break;
            case KEY_POSITION: reader.ReadPoint(m_x, m_y); break;
            case KEY_X: reader.ReadPointF(m_fx, m_fy); break;
            case KEY_DIRECTION: reader.ReadVector4(m_fx, m_fy, m_fz, m_fw); break;
            case KEY_COLOR: CallRead(m_color, reader); break;
            case KEY_DATA: reader.ReadBlob(m_blob); break;
            case KEY_OBJECT:
                if (m_depth >= MAX_DEPTH) {
                    CPersistent::HandleToken(reader, kind);
                    break;
                }
                m_children.push_back(std::make_unique<CNode>(m_depth + 1));
                CallRead(*m_children.back(), reader);
                break;
            case KEY_ARGS: {
                // A block of factory-made objects, as commands arrive from a peer.
                if (m_depth >= MAX_DEPTH || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
                    CPersistent::HandleToken(reader, kind);
                    break;
                }
                CNodeFactory factory(m_depth + 1);
                while (!reader.IsBlockEnd()) {
                    std::unique_ptr<CPersistent> object;
                    if (reader.ReadObject(object, factory)) m_children.emplace_back(static_cast<CNode*>(object.release()));
                }
                reader.Advance();
                break;
            }
            default: CPersistent::HandleToken(reader, kind); break;
        }
    }

private:
    int m_depth;
    std::string m_name;
    int32_t m_count = 0;
    uint32_t m_rank = 0;
    int32_t m_fixed = 0;
    float m_scale = 0, m_fx = 0, m_fy = 0, m_fz = 0, m_fw = 0;
    bool m_ai = false;
    SObjectId m_id;
    int32_t m_x = 0, m_y = 0;
    CColor m_color;
    CMemoryBuffer m_blob;
    std::vector<std::unique_ptr<CNode>> m_children;
};

std::unique_ptr<CPersistent> CNodeFactory::CreateObject(CReader& reader, int32_t kind) {
    if (kind == KEY_OBJECT) return std::make_unique<CNode>(m_depth);
    return nullptr;
}

// The tree read from the bytes, and the reader's errors into `errors`: text is read through a file
// or, as a saved game is, from the bytes read whole (`whole`).
CNode ReadTree(CMemoryBuffer& bytes, bool binary, bool whole, std::string& errors) {
    CLexer* lexer = binary  ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&bytes, false, CFile::MODE_BINARY)))
                    : whole ? new CTextLexer("fuzz.zam", CMemoryBuffer(bytes))
                            : new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT));
    CReader reader(lexer, "UNNAMED_SESSION");
    CNode root(0);
    CallRead(root, reader);
    errors = reader.GetErrorText();
    return root;
}

CMemoryBuffer WriteTree(const CNode& root, bool binary) {
    CMemoryBuffer bytes;
    CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT));
    writer.WriteRoot(root);
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CMemoryBuffer input(data + 1, size - 1);
    const bool binary = data[0] % 2 == 1;
    std::string errors;
    CNode root = ReadTree(input, binary, false, errors);
    if (!binary) {
        // The bytes read whole give the same tree and the same errors, lines and all.
        std::string wholeErrors;
        const CNode same = ReadTree(input, false, true, wholeErrors);
        if (wholeErrors != errors || WriteTree(same, false).GetBytes() != WriteTree(root, false).GetBytes()) std::abort();
    }
    for (bool writtenBinary : {false, true}) {
        CMemoryBuffer written = WriteTree(root, writtenBinary);
        ReadTree(written, writtenBinary, false, errors);
    }
    return 0;
}
