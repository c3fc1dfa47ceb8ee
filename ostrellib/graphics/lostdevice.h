// What an object holding default-pool resources is told around a device reset: OnLostDevice before,
// to give them back, and OnResetDevice after, to make them again. Implementers register with the
// graphics object and unregister before they are destroyed.
#pragma once

class CLostDeviceInterface {
public:
    virtual ~CLostDeviceInterface() = default;
    // May come again without an OnResetDevice between, after a failed reset.
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
};
