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
    // A whole file has no braces around it: a "}" at its top level is a stray one, skipped with one
    // error, and the rest of the file is still read.
    const bool topLevel = reader.IsAtStartOfFile();
    size_t errorsBefore = reader.GetErrorCount();
    while (!reader.IsItemsEnd(topLevel)) {
        // No item: a typo left a "}" that ends the block (or is skipped as a stray one), or the input ends.
        if (!reader.NextToken()) {
            if (reader.IsBlockEnd()) continue;
            break;
        }
        HandleToken(reader, reader.GetKey().GetKind());
    }
    reader.Advance();
    if (reader.GetErrorCount() == errorsBefore) {
        PostRead();
        return;
    }
    // A nested block may have logged its errors already; only the rest is new here.
    std::string errors = reader.TakeUnloggedErrorText();
    if (!errors.empty())
        LOG(LOG_OSTREL_ERROR) << "Error: \"" << errors << "\" in file: \"" << reader.GetFileName() << "\"."
                              << std::endl;
    // Beyond the kept errors a whole file gets one line.
    if (!topLevel) return;
    const std::string summary = reader.TakeSuppressedErrorSummary();
    if (!summary.empty())
        LOG(LOG_OSTREL_ERROR) << summary << " in file: \"" << reader.GetFileName() << "\"." << std::endl;
}

void CPersistent::HandleToken(CReader& reader, int32_t) {
    reader.ReportUnexpected();
}

void CPersistent::PostRead() {}

void CallRead(CPersistent& object, CReader& reader) {
    object.Read(reader);
}
