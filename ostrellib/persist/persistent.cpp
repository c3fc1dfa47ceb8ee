// The persistent read loop with its per-block error logging, and the defaults of the protocol.
#include "persist/persistent.h"

#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CPersistent::Write(CWriter& writer) const {
    writer.BeginBlock();
    WriteContents(writer);
    writer.EndBlock();
}

void CPersistent::WriteContents(CWriter&) const {}

void CPersistent::Read(CReader& reader) {
    size_t errorsBefore = reader.GetErrorCount();
    while (!reader.IsBlockEnd()) {
        if (!reader.NextToken()) break;
        HandleToken(reader, reader.GetKey().GetKind());
    }
    reader.Advance();
    if (reader.GetErrorCount() == errorsBefore) {
        PostRead();
        return;
    }
    // A nested block may have logged its errors already; only the rest is new here.
    std::string errors = reader.TakeUnloggedErrorText();
    if (errors.empty()) return;
    LOG(LOG_OSTREL_ERROR) << "Error: \"" << errors << "\" in file: \"" << reader.GetFileName() << "\"."
                          << std::endl;
}

void CPersistent::HandleToken(CReader& reader, int32_t) {
    reader.ReportUnexpected();
}

void CPersistent::PostRead() {}

void CallRead(CPersistent& object, CReader& reader) {
    object.Read(reader);
}
