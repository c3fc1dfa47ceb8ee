// The fuzz targets' text round trip: bytes read into objects through the text lexer under a save's
// session name, and an object written back as the text a save would hold.
#pragma once

#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

// Calls read(reader) with a reader over the text.
template <typename Read>
void FuzzReadText(const std::string& text, const Read& read) {
    CMemoryBuffer bytes(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    read(reader);
}

// The object's contents as text.
inline std::string FuzzWriteBack(const CPersistent& object) {
    CMemoryBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT));
        object.WriteContents(writer);
    }
    return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
}
