// The persistent-object protocol: the base of every object that is read from a data file, a saved
// game or a network message, or that writes itself into one.
//
// An object writes itself as a block of key = value items through a CWriter and reads itself from a
// CReader one key at a time: Read runs the loop that hands every key, as its keyword id, to
// HandleToken, consumes the block's closing brace and then calls PostRead. A block in which an error
// was recorded (in its own items or in a nested block) skips its PostRead and logs, under "Ostrel
// Error", the errors that no block has logged yet; blocks without errors, later siblings included,
// are read and finished as usual. The errors beyond those the reader keeps are logged as one summary
// line at the end of a whole file.
#pragma once

#include <cstdint>

class CReader;
class CWriter;

class CPersistent {
public:
    virtual ~CPersistent() = default;

    // BeginBlock, WriteContents, EndBlock.
    virtual void Write(CWriter& writer) const;
    // The members as items; writes nothing here.
    virtual void WriteContents(CWriter& writer) const;
    // The read loop: runs until the block's "}" (which it consumes) or the end of the input.
    virtual void Read(CReader& reader);
    // One item whose key is `kind`; here: records "Unexpected" and skips the value.
    virtual void HandleToken(CReader& reader, int32_t kind);
    // Derives data after an error-free read of the object's block; does nothing here.
    virtual void PostRead();

protected:
    CPersistent() = default;
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
};

// Reads a whole file, or the block value of the current key, into the object.
void CallRead(CPersistent& object, CReader& reader);
