// Operations on a selection.
#include "map/selectable.h"

bool SelectionCanAdd(const CSelection& selection, const CSelectable& object) {
    if (object.IsSelected() || !object.CanSelect()) return false;
    if (selection.IsEmpty()) return true;
    return object.GetSelectableType() == selection.GetHead()->value->GetSelectableType();
}

void SelectionAdd(CSelection& selection, CSelectable& object) {
    object.SetSelected(true);
    selection.AddTail(&object);
    object.OnSelected(selection);
}

bool SelectionOrderTo(CSelection& selection, CProvince& province, bool flag) {
    bool result = false;
    CListWalk<CSelectable*> walk(selection);
    for (auto* node = selection.GetHead(); node; node = node->next) {
        if (!node->removed) result = node->value->OnTargetProvince(province, flag);
    }
    return result;
}

void SelectionRemove(CSelection& selection, CSelectable& object) {
    selection.Remove(selection.FindNode(&object));
    object.SetSelected(false);
    object.OnDeselected();
}

void SelectionClear(CSelection& selection) {
    // Walked under the list's lock, so that an OnDeselected that changes the selection (or a clear
    // from inside another walk) only marks nodes.
    CListWalk<CSelectable*> walk(selection);
    for (auto* node = selection.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        selection.Remove(node);
        node->value->SetSelected(false);
        node->value->OnDeselected();
    }
}
