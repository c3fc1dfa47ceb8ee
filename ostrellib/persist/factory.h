// The interface of objects that create persistent objects from a key while a stream is read: the
// graphics and interface type factories and the command factory. CReader::ReadObject asks the factory
// for an object for the current key and lets the new object read its block.
#pragma once

#include <cstdint>
#include <memory>

class CPersistent;
class CReader;

class CFactory {
public:
    virtual ~CFactory() = default;

    // A new object for the key `kind`, or none. Here: records "Unexpected" for the key, skips its
    // value and returns none; a factory returns none for a kind it does not create.
    virtual std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind);
};
