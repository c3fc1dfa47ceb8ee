// Bare lists through the persistent read loop.
#include "map/listreading.h"

#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/token.h"

namespace {

// In a bare list the key itself is the item, so { 1 2 3 } calls add with 1, then 2, then 3.
class CBareListReader final : public CPersistent {
public:
    explicit CBareListReader(const std::function<void(const CToken&)>& add) : m_add(add) {}

    void HandleToken(CReader& reader, int32_t) override {
        m_add(reader.GetKey());
        reader.SkipValue();
    }

private:
    // Held by reference, not copied: the callable must outlive this reader, which ReadBareList
    // keeps as a local.
    const std::function<void(const CToken&)>& m_add;
};

}  // namespace

void ReadBareList(CReader& reader, const std::function<void(const CToken&)>& add) {
    CBareListReader list(add);
    reader.ReadBlock(list);
}

void ReadIntList(CReader& reader, const std::function<void(int32_t)>& add) {
    ReadBareList(reader, [&add](const CToken& token) { add(token.ToInt()); });
}
