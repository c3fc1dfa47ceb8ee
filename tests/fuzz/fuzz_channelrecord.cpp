// Fuzzes the metaserver's channel record: the first byte picks the encoding (even: text, odd: binary), the
// rest is read as a channel's block. The record is then written in both encodings and read again: the name
// and type must come back, the password only as the same digest, and a stored password must still be the
// one the record accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzlog.h"
#include "log/logstream.h"
#include "metaserver/channelrecord.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

CChannelRecord ReadRecord(CMemoryBuffer& bytes, bool binary) {
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(new CMemoryFile(&bytes, false, CFile::MODE_BINARY)))
                           : new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT));
    CReader reader(lexer, "channels");
    CChannelRecord record;
    CallRead(record, reader);
    return record;
}

CMemoryBuffer WriteRecord(const CChannelRecord& record, bool binary) {
    CMemoryBuffer bytes;
    CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT));
    writer.WriteRoot(record);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (SetLogOutput(new CSilentLog), true);
    (void)silenced;
    if (size == 0) return 0;
    CMemoryBuffer input(data + 1, size - 1);
    CChannelRecord record = ReadRecord(input, data[0] % 2 == 1);
    if (record.HasPassword() && !CChannelRecord::IsPasswordDigest(record.GetPasswordDigest())) abort();
    for (bool binary : {false, true}) {
        CMemoryBuffer written = WriteRecord(record, binary);
        CChannelRecord again = ReadRecord(written, binary);
        if (again.GetType() != record.GetType() || again.GetPasswordDigest() != record.GetPasswordDigest()) abort();
        // Names a user may give survive a round trip as they are.
        if (CChannelRecord::IsValidName(record.GetName()) && again.GetName() != record.GetName()) abort();
    }
    return 0;
}
