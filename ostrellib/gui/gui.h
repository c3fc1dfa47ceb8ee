// The GUI manager. One CGui owns the interface: the type definitions read from the .gui files (by
// name, in a case-insensitive tree), every live widget (newest at the head of the list), the widget
// under the mouse and the one with the keyboard focus. Once a frame the screen hands it the frame's
// input events (HandleInput): key events go to the visible widgets newest first, mouse events down the
// hit list under the mouse, what nobody took to HandleUnhandledEvent, and the events still unhandled
// stay in the list for the screen. TGui is the interface the widgets and screens see; while a CGui
// exists GetCurrentGui answers it.
//
// Widgets are never deleted while the GUI walks its list: Delete marks a widget and the next
// HandleInput deletes it. DeleteAllNow from inside a dispatch stops the dispatch at once and deletes
// the widgets it took away when the dispatch has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "graphics/scene.h"
#include "gui/guitype.h"
#include "persist/factory.h"
#include "persist/persistent.h"
#include "platform/inputevent.h"
#include "text/grammar.h"

class C3dScene;
class CEditBox;
class CGraphics;
class CGuiObject;
class CIcon;
class CInstantTextBox;
class CFixedWindow;
class CGraphicalObject;
class CScrollbar;
class CWindowType;
class CTextBox;
class CTooltipButton;
class CKeyboard;
class CMouse;
class CTextBuffer;

class TGui {
public:
    virtual ~TGui() = default;
    // The frame's dispatch of the events (the list keeps those nobody took).
    virtual void HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events) = 0;
    // One key message dispatched as a frame of its own.
    virtual void HandleKey(CMouse* mouse, CKeyboard* keyboard, int32_t key, int32_t message) = 0;
    // Inserts a widget made elsewhere at the head of the list; the GUI owns it from now on.
    virtual void AddWidget(CGuiObject* widget) = 0;
    virtual CGuiType* GetType(const std::string& typeName) const = 0;
    // The largest user value over all widgets; -1 without widgets.
    virtual float GetHighestUserValue() const = 0;
    // A new text buffer sharing the clipboard, with the font "fps"; the caller owns it.
    virtual std::unique_ptr<CTextBuffer> NewTextBuffer() = 0;
    virtual std::string GetClipboard() const = 0;
    // Empties the hit lists and deletes every widget (see the file's note on dispatches).
    virtual void DeleteAllNow() = 0;
    // The widget (not none) takes the focus; the former focus is told it lost it.
    virtual void SetFocus(CGuiObject* widget) = 0;
    // Moves a listed widget to the head; nothing for a stranger.
    virtual void MoveToFront(CGuiObject* widget) = 0;
    // The reaction to an event that no widget took: a left click elsewhere drops the focus, Tab moves it.
    virtual void HandleUnhandledEvent(CInputEvent& event) = 0;
};

class CGui : public TGui, public CPersistent, public CFactory {
public:
    // owner: the application's reference, kept for the game. Makes this the current GUI.
    CGui(CGraphics& graphics, void* owner);
    ~CGui() override;
    CGui(const CGui&) = delete;
    CGui& operator=(const CGui&) = delete;

    void HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events) override;
    void HandleKey(CMouse* mouse, CKeyboard* keyboard, int32_t key, int32_t message) override;
    void AddWidget(CGuiObject* widget) override;
    CGuiType* GetType(const std::string& typeName) const override;
    float GetHighestUserValue() const override;
    std::unique_ptr<CTextBuffer> NewTextBuffer() override;
    std::string GetClipboard() const override { return m_clipboard; }
    void DeleteAllNow() override;
    void SetFocus(CGuiObject* widget) override;
    void MoveToFront(CGuiObject* widget) override;
    void HandleUnhandledEvent(CInputEvent& event) override;

    // Delete on every widget, in list order.
    void MarkAllForDeletion();
    bool HasObject(const CGuiObject* widget) const;
    // Moves a listed widget to the tail; nothing for a stranger.
    void MoveToBack(CGuiObject* widget);
    // The focus to the next focusable visible widget in the order they were made, wrapping; false
    // when there is none other.
    bool FocusNext();

    // ---- Widgets made from the types by name, added to the widget list, invisible until shown. A name
    // of no type of the kind gives none with a log line; a missing text box type falls back to
    // "defaultTextBox", with a text that names the missing type.
    CTextBox* CreateTextBox(const std::string& typeName);
    CInstantTextBox* CreateInstantTextBox(const std::string& typeName);
    CEditBox* CreateEditBox(const std::string& typeName);
    CTooltipButton* CreateTooltipButton(const std::string& typeName);
    CIcon* CreateIcon(const std::string& typeName, C3dScene* scene);
    CScrollbar* CreateScrollbar(const std::string& typeName);
    // A window of the window type, placed in the screen (its container under the parent object when one
    // is given), hidden.
    CFixedWindow* CreateWindow(const std::string& typeName, CGraphicalObject* parent = nullptr);
    CFixedWindow* CreateWindowFromType(const CWindowType& type, CGraphicalObject* parent = nullptr);

    // ---- .gui files
    // `guitypes`: a block of type definitions, each made by keyword and kept under its name (a later
    // one of the same name hides the earlier). Other keys are reported.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The engine's type keywords; any other is reported as unexpected. The game's GUI adds its own.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;
    // Completes every type after all files are read: inheritance and orientations.
    void ResolveTypes();
    const CNestedGuiTypes& GetTypes() const { return m_types; }
    // The text parameters that localised texts of the types are formatted with.
    void SetTextParameters(const SGrammar& parameters) { m_textParameters = parameters; }
    const SGrammar& GetTextParameters() const { return m_textParameters; }

    // ---- State the widgets reach
    CGraphics& GetGraphics() const { return m_graphics; }
    CGuiObject* GetFocus() const { return m_focus; }
    CGuiObject* GetHovered() const { return m_hovered; }
    void SetHovered(CGuiObject* widget) { m_hovered = widget; }
    CKeyboard* GetKeyboard() const { return m_keyboard; }
    void* GetOwner() const { return m_owner; }
    std::string& GetClipboardText() { return m_clipboard; }
    C3dScene& GetScene() { return m_scene; }
    const CList<CGuiObject*>& GetWidgets() const { return m_widgets; }
    // A widget's destructor: the hovered and focus references to it are dropped.
    void ForgetWidget(const CGuiObject* widget);

protected:
    // The type of the name when it is of the class T; otherwise none, with the name logged.
    template <class T>
    T* FindTypeOf(const std::string& typeName) const {
        T* type = dynamic_cast<T*>(GetType(typeName));
        if (type == nullptr) LogMissingType(typeName);
        return type;
    }
    void LogMissingType(const std::string& typeName) const;

private:
    // The widgets marked for deletion leave the list and are deleted.
    void DeleteMarkedWidgets();
    // Calls visit on every listed widget from the head to the tail the list had when the walk began,
    // until visit returns false.
    template <class Visit>
    void WalkWidgets(Visit visit);
    // A key event offered to the visible widgets in list order until one handles it (or the
    // dispatch is aborted).
    void OfferKey(CInputEvent& event, CMouse* mouse);
    void OfferMouse(CInputEvent& event, CMouse* mouse, float x, float y);
    void UpdateWidgets(CMouse* mouse);
    void GrantFocusRequest();
    void DeleteAbandonedWidgets();
    // The live node of a listed widget, or none.
    SListNode<CGuiObject*>* FindNode(const CGuiObject* widget) const;
    // The first widget from the node toward the head (to newer widgets) that can take the focus.
    CGuiObject* FindFocusable(SListNode<CGuiObject*>* from) const;

    CGraphics& m_graphics;
    CNestedGuiTypes m_types;
    CList<CGuiObject*> m_widgets;
    std::string m_clipboard;
    CGuiObject* m_hovered = nullptr;
    bool m_dispatchAborted = false;
    CGuiObject* m_focus = nullptr;
    CKeyboard* m_keyboard = nullptr;
    void* m_owner;
    C3dScene m_scene;
    SGrammar m_textParameters{0, 0, 0, 1};
    // Dispatches in progress (a handler may dispatch a key of its own), and the widgets that
    // DeleteAllNow took away during one, deleted when the outermost ends.
    int32_t m_dispatchDepth = 0;
    std::vector<CGuiObject*> m_abandoned;
};

// The GUI while one exists, else none.
CGui* GetCurrentGui();
