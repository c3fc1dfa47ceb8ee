// CUpdateable: dialogs, popups and small helpers that want a call once a frame for as long as they
// live and decide themselves when they are finished. A screen keeps them in a CUpdateableList, which
// owns them: each frame every entry is updated once, in list order (entries added during the pass
// too), and those whose Update returned false are deleted in that frame.
#pragma once

#include "base/list.h"

class CUpdateable {
public:
    virtual ~CUpdateable() = default;
    // True to stay alive; false to be removed and deleted.
    virtual bool Update() = 0;
};

class CUpdateableList {
public:
    CUpdateableList() = default;
    ~CUpdateableList();
    CUpdateableList(const CUpdateableList&) = delete;
    CUpdateableList& operator=(const CUpdateableList&) = delete;

    // Appends the object at the tail; the list owns it from now on.
    void AddUpdateable(CUpdateable* updateable);
    // The frame's pass.
    void UpdateAll();
    int32_t GetCount() const { return m_list.GetCount(); }

private:
    CList<CUpdateable*> m_list;
};
