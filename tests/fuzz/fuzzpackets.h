// What the receive-path fuzz targets share: their input, a series of packets (each a channel byte, a
// 16-bit little-endian length and that many bytes; a shorter rest is the last packet), and the one
// order that they register besides the chat and large-file commands, which counts how often its honest
// value runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzlog.h"
#include "id/id.h"
#include "log/logstream.h"
#include "net/chat.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/largefile.h"
#include "persist/reader.h"
#include "persist/writer.h"

constexpr int32_t FUZZ_ORDER_TYPE = 1098;  // keyword "text1" borrowed as a type id
constexpr int32_t FUZZ_ORDER_KEY_VALUE = 622;  // "value"
constexpr int32_t FUZZ_HONEST_VALUE = 0x5EED;

// An order with a value; executions of the honest value are counted.
class CFuzzOrder final : public CCommand {
public:
    explicit CFuzzOrder(int32_t value = 0) : CCommand(FUZZ_ORDER_TYPE, 0, false, 0, 0), m_value(value) {}
    void WriteContents(CWriter& writer) const override {
        CCommand::WriteContents(writer);
        writer.WriteInt(FUZZ_ORDER_KEY_VALUE, m_value);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == FUZZ_ORDER_KEY_VALUE) reader.ReadInt(m_value);
        else CCommand::HandleToken(reader, kind);
    }
    void Execute() override { HonestExecutions() += m_value == FUZZ_HONEST_VALUE; }
    int32_t GetType() const override { return FUZZ_ORDER_TYPE; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return true; }

    static int32_t& HonestExecutions() {
        static int32_t count = 0;
        return count;
    }

private:
    int32_t m_value;
};

// Once per process: the silent log, the id registry of the machine and the prototypes.
inline void SetUpReceiveFuzzing(uint32_t machineId) {
    static bool done = false;
    if (done) return;
    done = true;
    SetLogOutput(new CSilentLog());
    InitIdRegistry(0, machineId);
    ClearCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CFuzzOrder>());
    RegisterChatCommandPrototypes();
    RegisterLargeFileCommandPrototypes();
}

// Hands each packet of the series to handle(channel, bytes, length) while goOn() holds.
template <class THandle, class TGoOn>
void ForEachFuzzPacket(const uint8_t* data, size_t size, const THandle& handle, const TGoOn& goOn) {
    for (size_t at = 0; at < size && goOn();) {
        const uint8_t channel = data[at++];
        size_t length = 0;
        if (at + 2 <= size) length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at = at + 2 <= size ? at + 2 : size;
        if (length > size - at) length = size - at;
        handle(channel, data + at, length);
        at += length;
    }
}
