// The per-frame pass over the updateables.
#include "gui/updateable.h"

#include <vector>

CUpdateableList::~CUpdateableList() {
    while (!m_list.IsEmpty()) {
        CUpdateable* updateable = m_list.GetHead()->value;
        // Unlinked before the delete, so the list holds no pointer to an object whose destructor
        // is running.
        m_list.RemoveHead();
        delete updateable;
    }
}

void CUpdateableList::AddUpdateable(CUpdateable* updateable) {
    if (updateable != nullptr) m_list.AddTail(updateable);
}

void CUpdateableList::UpdateAll() {
    std::vector<SListNode<CUpdateable*>*> finished;
    {
        CListWalk<CUpdateable*> walk(m_list);
        // The next pointer is read after Update returns, so an entry appended by an Update is
        // still reached in this pass; finished ones are deleted after the loop.
        for (auto* node = m_list.GetHead(); node != nullptr; node = node->next) {
            if (!node->removed && !node->value->Update()) finished.push_back(node);
        }
        for (auto* node : finished) {
            CUpdateable* updateable = node->value;
            m_list.Remove(node);
            delete updateable;
        }
    }
}
