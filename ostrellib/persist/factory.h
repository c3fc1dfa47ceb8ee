// The interface of objects that create persistent objects from a key while a stream is read: the
// graphics and interface type factories and the command factory. CReader::ReadObject asks the factory
// for an object for the current key and lets the new object read its block.
#pragma once

#include <cstdint>
#include <memory>

class CPersistent;
class CReader;
class CToken;

class CFactory {
public:
    virtual ~CFactory() = default;

    // A new object made from one item whose key and value tokens are given (a value that is a whole
    // object, such as a name), or none. Here: records "Unexpected" for the reader's current key,
    // skips its value and returns none; no factory of the engine makes objects this way yet.
    virtual std::unique_ptr<CPersistent> CreateFromToken(CReader& reader, const CToken& key, const CToken& value);
    // A new object for the key `kind`, or none. Here: records "Unexpected" for the key, skips its
    // value and returns none; a factory returns none for a kind it does not create.
    virtual std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind);
};
