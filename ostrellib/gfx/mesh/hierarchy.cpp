// Frame hierarchies: loading from X files, destruction and the bounding sphere.
#include "gfx/mesh/hierarchy.h"

#include <vector>

EGfxResult GfxFrameDestroy(SGfxFrame* root, TGfxAllocateHierarchy& allocator) {
    EGfxResult result = EGfxResult::Ok;
    std::vector<SGfxFrame*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        SGfxFrame* frame = pending.back();
        pending.pop_back();
        if (frame->sibling) pending.push_back(frame->sibling);
        if (frame->firstChild) pending.push_back(frame->firstChild);
        for (SGfxMeshContainer* container = frame->meshContainer; container;) {
            SGfxMeshContainer* next = container->next;
            if (EGfxResult r = allocator.DestroyMeshContainer(container); r != EGfxResult::Ok) result = r;
            container = next;
        }
        if (EGfxResult r = allocator.DestroyFrame(frame); r != EGfxResult::Ok) result = r;
    }
    return result;
}
