// The font interface behind every text the engine draws: a persistent object with a name, read from
// the fonts lists of a .gfx file and found by that name. So far it holds the name; the measuring and
// drawing operations come with the TrueType and bitmap fonts.
#pragma once

#include <string>

#include "persist/persistent.h"

class CFont : public CPersistent {
public:
    const std::string& GetName() const { return m_name; }
    // `name`; other keys go to the persistent default (reported and skipped).
    void HandleToken(CReader& reader, int32_t kind) override;
    // Before and after a device reset; nothing here.
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

private:
    std::string m_name;
};
