// Bare integer lists through the persistent read loop.
#include "map/listreading.h"

#include "persist/persistent.h"
#include "persist/reader.h"

namespace {

class CIntListReader final : public CPersistent {
public:
    explicit CIntListReader(const std::function<void(int32_t)>& add) : m_add(add) {}

    void HandleToken(CReader& reader, int32_t) override {
        m_add(reader.GetKey().ToInt());
        reader.SkipValue();
    }

private:
    const std::function<void(int32_t)>& m_add;
};

}  // namespace

void ReadIntList(CReader& reader, const std::function<void(int32_t)>& add) {
    CIntListReader list(add);
    reader.ReadBlock(list);
}
