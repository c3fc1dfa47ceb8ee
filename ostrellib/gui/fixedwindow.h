// Windows: a GUI object with a 2D container under which its named children hang, built from a window
// type (CWindowType::BuildWindow). It places itself by position and orientation in its reference area,
// is dragged by its background button when moveable (never beyond the top and left edges), shows,
// hides and deletes its children together, plays its sounds, and lets views find a child by kind and
// name (case ignored; sub-windows by their exact name). TWindow is the interface, CFixedWindow the
// engine's window. The children, the background and the sub-windows belong to the GUI, not the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/observable.h"
#include "base/point.h"
#include "graphics/graphicalobject.h"
#include "gui/guiobject.h"
#include "gui/observerglue.h"
#include "gui/ternary.h"
#include "gui/windowtype.h"

class C2dObject;
class C3dScene;
class CCheckBox;
class CEditBox;
class CFixedWindow;
class CGraphics;
class CIcon;
class CInstantTextBox;
class CScrollbar;
class CTextBox;
class CTooltipButton;
class TWindow;

// Told when a window hides.
class CWindowObserver {
public:
    virtual ~CWindowObserver() = default;
    virtual void OnWindowHidden(TWindow* window) = 0;
};

class CWindowClassObservable;
using CWindowObservable = CObservable<CWindowObserver, CWindowClassObservable>;

class TWindow : public CWindowObservable, public CGuiObject {
public:
    using CGuiObject::CGuiObject;

    virtual bool IsFixedWindow() const = 0;
    virtual void SetPosition(uint32_t position) = 0;
    // The position in orientation terms: the reference area's share added.
    virtual void SetOrientedPosition(uint32_t) {}
    virtual void SetMoveable(bool moveable) = 0;
    virtual CGuiObject* GetElement(const std::string& name) const = 0;
    virtual CGuiObject* GetButton(const std::string& name) const = 0;
    virtual CTextBox* GetTextBox(const std::string& name) const = 0;
    virtual CInstantTextBox* GetInstantTextBox(const std::string& name) const = 0;
    virtual CEditBox* GetEditBox(const std::string& name) const = 0;
    virtual CIcon* GetIcon(const std::string& name) const = 0;
    virtual CCheckBox* GetCheckBox(const std::string& name) const = 0;
    virtual CScrollbar* GetScrollbar(const std::string& name) const = 0;
    virtual CGuiObject* GetListbox(const std::string& name) const = 0;
    virtual void DeleteAll() = 0;
    virtual uint32_t GetWindowSize() const = 0;
    virtual void SetWindowSize(uint32_t size) = 0;
    virtual CFixedWindow* GetSubWindow(const std::string& name) const = 0;
};

class CFixedWindow : public TWindow {
public:
    // Built by the window type: hidden, its children made and placed.
    CFixedWindow(const CWindowType& type, CGraphics& graphics, CGui& gui, C3dScene* scene, SPoint referenceSize,
                 CGraphicalObject* parent);
    ~CFixedWindow() override;

    bool IsFixedWindow() const override { return true; }
    // Packed (x, y) in the parent's pixels.
    void SetPosition(uint32_t position) override;
    void SetOrientedPosition(uint32_t position) override;
    void SetMoveable(bool moveable) override { m_moveable = moveable; }
    // The container on top of the graphics root again, the children to the front of the GUI's list.
    void RaiseWindow();
    // Buttons, 3D buttons, text boxes, edit boxes, sub-windows, dynamic children, in this order.
    CGuiObject* GetElement(const std::string& name) const override;
    // A button, else a 3D button of the name.
    CGuiObject* GetButton(const std::string& name) const override;
    CTextBox* GetTextBox(const std::string& name) const override;
    CInstantTextBox* GetInstantTextBox(const std::string& name) const override;
    CEditBox* GetEditBox(const std::string& name) const override;
    CIcon* GetIcon(const std::string& name) const override;
    CCheckBox* GetCheckBox(const std::string& name) const override;
    CScrollbar* GetScrollbar(const std::string& name) const override;
    CGuiObject* GetListbox(const std::string& name) const override;
    // Marks the window, its background and every child (sub-windows with theirs) for deletion.
    void DeleteAll() override;
    C2dObject* GetContainer() const { return m_container.get(); }
    void AddDynamicChild(const std::string& name, CGuiObject* widget);
    // The background's size, else the window's own.
    uint32_t GetWindowSize() const override;
    void SetWindowSize(uint32_t size) override;
    SPoint GetContainerPosition() const;
    // The sub-window of exactly this name; none, with a warning, when there is none.
    CFixedWindow* GetSubWindow(const std::string& name) const override;
    void HideSubWindows();
    void SetUpSound(int32_t id) { m_upSound = id; }
    void SetDownSound(int32_t id) { m_downSound = id; }
    int32_t GetUpSound() const { return m_upSound; }
    int32_t GetDownSound() const { return m_downSound; }
    // The dynamic children hidden and marked for deletion, forgotten.
    void DestroyDynamicChildren();
    // The dynamic children forgotten; they stay alive and attached.
    void ForgetDynamicChildren();
    void SetContainerPosition(SPoint position);
    // The mouse, its position recorded as the last one.
    void SetMouse(CMouse* mouse);
    void SetInstanceName(const std::string& name) { m_instanceName = name; }
    void SetPositionXY(int32_t x, int32_t y) { SetPosition(PackPoint(x, y)); }
    void AttachChild(CGuiObject* widget);
    // The children to the back of the GUI's list, the container onto the top layer.
    void MoveWindowToTopLayer();
    void RaiseDynamicChild(const std::string& name);
    void AddChildWindow(const std::string& name, CFixedWindow* window);
    // A sub-window of the type's child window type "graph_entry" under the name (not checked for being new).
    CFixedWindow* AddGraphEntry(const std::string& name);
    const CWindowType& GetWindowType() const { return m_windowType; }
    // Logs a child placed beyond the background's size; nothing else.
    void CheckChildBounds(const CGuiObject* child) const;
    // The sub-window of the name deleted and forgotten; nothing for a name not stored.
    void RemoveSubWindow(const std::string& name);
    void RefreshContainer();

    // ---- The GUI-object part
    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    void UpdateHover(CMouse* mouse) override { m_mouse = mouse; }
    void Delete() override { DeleteAll(); }
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackPoint(m_position.x, m_position.y); }
    void SetPackedPosition(uint32_t position) override { SetPosition(position); }
    uint32_t GetSize() const override { return GetWindowSize(); }
    std::string GetTypeName() const override;
    void SetParent(CGraphicalObject* parent) override;
    void SetName(const std::string& name) override;
    void SetSoundEnabled(bool enabled) override;
    void RaiseChildren() override;
    bool Is(const CGuiObject* widget) const override;

    CTooltipButton* GetBackground() const { return m_background; }
    const std::vector<std::pair<std::string, CFixedWindow*>>& GetSubWindows() const { return m_subWindows; }
    const std::vector<CGuiObject*>& GetDrawList() const { return m_drawList; }
    SPoint GetReferenceSize() const { return m_referenceSize; }

private:
    // Calls visit on each child of the kinds the flags of one column of the propagation table select:
    // show (0), hide (1), delete (2), name (3), sound (4).
    template <class Visit>
    void ForEachChild(int32_t column, Visit visit) const;
    CGuiObject* FindIn(int32_t kind, const std::string& name) const;
    void MakeChildren(CGraphics& graphics, C3dScene* scene);
    void PlaySound(int32_t id) const;

    void OnDragStart();
    void OnDragMove();
    void OnHideClicked() { Hide(); }
    void OnHelpClicked();

    std::vector<CGuiObject*> m_drawList;
    std::vector<CGuiObject*> m_dynamicList;
    CGraphics& m_graphics;
    const CWindowType& m_windowType;
    std::string m_backgroundName;
    CButtonObserverGlue<CFixedWindow> m_dragMoveGlue;
    CButtonObserverGlue<CFixedWindow> m_dragStartGlue;
    CButtonObserverGlue<CFixedWindow> m_hideGlue;
    CButtonObserverGlue<CFixedWindow> m_helpGlue;
    CTooltipButton* m_background = nullptr;
    SPoint m_position;
    SPoint m_lastMouse;
    CMouse* m_mouse = nullptr;
    bool m_moveable = false;
    CTernary<CGuiObject*> m_maps[CHILD_KIND_COUNT];
    CTernary<CGuiObject*> m_dynamicMap;
    std::vector<std::pair<std::string, CFixedWindow*>> m_subWindows;
    std::vector<std::string> m_names[CHILD_KIND_COUNT];
    std::vector<std::string> m_dynamicNames;
    std::unique_ptr<C2dObject> m_container;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    C3dScene* m_scene;
    SPoint m_size;
    int32_t m_upSound = -1;
    int32_t m_downSound = -1;
    std::string m_instanceName;
    SPoint m_referenceSize;
};
