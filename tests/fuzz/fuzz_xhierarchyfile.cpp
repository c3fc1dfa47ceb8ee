// Fuzzes the animated models' X files from their bytes: any bytes loaded as a frame hierarchy (text,
// binary or compressed, through the layer's check and Assimp's own parse: frames, skins, strings and
// animation sets with quaternion and matrix keys), then used as fuzzhierarchy.h does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/mesh/hierarchy.h"
#include "log/logstream.h"
#include "../support/plainallocator.h"
#include "fuzzdevice.h"
#include "fuzzhierarchy.h"
#include "fuzzlog.h"

// Assimp 5.2's X parser leaks what it was building when a file ends early; the leak is the library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<CGfxDevice> device = [] {
        SetLogOutput(new CSilentLog());  // every refused file logs its reason
        return MakeFuzzDevice();
    }();
    CPlainAllocateHierarchy allocator;
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    if (GfxLoadMeshHierarchyFromXInMemory(std::vector<uint8_t>(data, data + size), GfxMeshManaged, device, allocator,
                                          &root, &controller) != EGfxResult::Ok) {
        if (root || controller) std::abort();
        return 0;
    }
    if (!root) std::abort();
    FuzzUseHierarchy(root, controller, allocator);
    return 0;
}
