// The GUI manager: the widget list, focus and hover, deletion, and the frame's input dispatch.
#include "gui/gui.h"

#include <algorithm>

#include "graphics/graphics.h"
#include "gui/3dbuttontype.h"
#include "gui/buttontype.h"
#include "gui/editbox.h"
#include "gui/editboxtype.h"
#include "gui/grouptype.h"
#include "gui/guiobject.h"
#include "gui/icon.h"
#include "gui/icontype.h"
#include "gui/instanttextboxtype.h"
#include "gui/layouttype.h"
#include "gui/listboxtype.h"
#include "gui/fixedwindow.h"
#include "gui/scrollbar.h"
#include "gui/scrollbartype.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textbuffer.h"
#include "gui/tooltipbutton.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "platform/input.h"

namespace {
// Owns the live widgets in one list and drives them from HandleInput: events are offered from the
// head of the list or by hit test, then visible widgets get their frame update, then one focus
// request is granted. Handlers may add, move or drop widgets meanwhile, so the loops hold a list
// walk and skip removed nodes, and deletion waits until no dispatch runs. Types come in through
// HandleToken and are looked up by name when a Create function builds a widget and adds it to the
// list.
CGui* g_currentGui = nullptr;

constexpr int32_t KeyTab = 9;
}  // namespace

CGui* GetCurrentGui() { return g_currentGui; }

namespace {
// The text box type of the name: exactly a text box type, not an instant one.
const CTextBoxType* AsTextBoxType(CGuiType* type) {
    // A null type fails the first cast, so an unknown name and a type of another kind both give
    // null.
    auto* textBoxType = dynamic_cast<CTextBoxType*>(type);
    return textBoxType != nullptr && dynamic_cast<CInstantTextBoxType*>(type) == nullptr ? textBoxType : nullptr;
}
}  // namespace

// The GUI constructed last becomes the one GetCurrentGui returns.
CGui::CGui(CGraphics& graphics, void* owner) : m_graphics(graphics), m_owner(owner) {
    m_scene.SetGuiScene(true);
    g_currentGui = this;
}

// Widgets are marked first, while the whole list is still alive, and only then deleted one by one.
CGui::~CGui() {
    for (CGuiObject* widget : m_widgets) widget->Delete();
    // At depth 0 a DeleteAllNow reached from a widget's destructor deletes at once instead of
    // waiting for a dispatch to end.
    m_dispatchDepth = 0;
    DeleteAbandonedWidgets();
    // A widget's destructor may reach the list (ForgetWidget): each leaves it before it is deleted.
    while (!m_widgets.IsEmpty()) {
        CGuiObject* widget = m_widgets.GetHead()->value;
        m_widgets.RemoveHead();
        delete widget;
    }
    m_focus = nullptr;
    m_hovered = nullptr;
    // A GUI constructed later may have taken the place already; its pointer must survive this
    // destructor.
    if (g_currentGui == this) g_currentGui = nullptr;
}

// Compares addresses only, so a widget may call it from its own destructor. OnLoseFocus is not
// called here.
void CGui::ForgetWidget(const CGuiObject* widget) {
    if (m_hovered == widget) m_hovered = nullptr;
    if (m_focus == widget) m_focus = nullptr;
}

// Takes ownership: the list's widgets are deleted by the GUI. New widgets go to the head and so
// are offered keys first; null is ignored, which lets a caller pass on a failed creation.
void CGui::AddWidget(CGuiObject* widget) {
    if (widget != nullptr) m_widgets.AddHead(widget);
}

CGuiType* CGui::GetType(const std::string& typeName) const { return m_types.Find(typeName); }

void CGui::LogMissingType(const std::string& typeName) const {
    LOG(LOG_OSTREL_ERROR) << "No GUI type of the kind asked for: \"" << typeName << "\"." << std::endl;
}

// The first live widget replaces the starting -1 even when its value is lower: -5 and -3 give -3.
// Only a list without live widgets gives -1.
float CGui::GetHighestUserValue() const {
    float highest = -1.0f;
    bool any = false;
    for (const auto* node = m_widgets.GetHead(); node != nullptr; node = node->next) {
        if (node->removed) continue;
        const float value = node->value->GetUserValue();
        if (!any || value > highest) highest = value;
        any = true;
    }
    return highest;
}

std::unique_ptr<CTextBuffer> CGui::NewTextBuffer() {
    return std::make_unique<CTextBuffer>(&m_clipboard, m_graphics.GetFont("fps"));
}

// Only marks. The widgets go when the next outermost HandleInput runs DeleteMarkedWidgets, so
// handlers may call this on their own widget.
void CGui::MarkAllForDeletion() {
    for (CGuiObject* widget : m_widgets) widget->Delete();
}

bool CGui::HasObject(const CGuiObject* widget) const { return FindNode(widget) != nullptr; }

// Searches by address without touching the widget, so a pointer that may be stale can be asked
// about. Nodes already removed, but still linked for a running walk, do not count.
SListNode<CGuiObject*>* CGui::FindNode(const CGuiObject* widget) const {
    for (auto* node = m_widgets.GetHead(); node != nullptr; node = node->next) {
        if (!node->removed && node->value == widget) return node;
    }
    return nullptr;
}

// The widget gets a new node at the head. A walk that has not reached it yet passes it over this
// time, because the new node lies behind the walk.
void CGui::MoveToFront(CGuiObject* widget) {
    auto* node = FindNode(widget);
    if (node == nullptr) return;
    m_widgets.Remove(node);
    m_widgets.AddHead(widget);
}

void CGui::MoveToBack(CGuiObject* widget) {
    auto* node = FindNode(widget);
    if (node == nullptr) return;
    m_widgets.Remove(node);
    m_widgets.AddTail(widget);
}

// The old holder is told before the new one. Null just takes the focus away; giving it to the
// present holder calls both handlers on that widget.
void CGui::SetFocus(CGuiObject* widget) {
    if (m_focus != nullptr) m_focus->OnLoseFocus();
    m_focus = widget;
    if (m_focus != nullptr) m_focus->OnGainFocus();
}

void CGui::DeleteAllNow() {
    // The collision observers go first, so that later hit lists do not lead to widgets about to be
    // deleted.
    m_graphics.Clear2dCollisionObservers();
    m_graphics.Clear3dCollisionObservers();
    // Makes the loops of a running dispatch stop before they call another widget. The outermost
    // HandleInput resets it.
    m_dispatchAborted = true;
    m_focus = nullptr;
    m_hovered = nullptr;
    // Every widget leaves the list now; while a dispatch runs (a handler called this) they are deleted
    // once it has ended, since the running handler belongs to one of them.
    {
        CListWalk<CGuiObject*> walk(m_widgets);
        for (auto* node = m_widgets.GetHead(); node != nullptr; node = node->next) {
            if (node->removed) continue;
            m_abandoned.push_back(node->value);
            m_widgets.Remove(node);
        }
    }
    // Outside a dispatch nothing is left to stop: the next one runs whole.
    if (m_dispatchDepth == 0) {
        m_dispatchAborted = false;
        DeleteAbandonedWidgets();
    }
}

void CGui::DeleteAbandonedWidgets() {
    // Swapped out before deleting: a destructor that causes more widgets to be abandoned then
    // appends to the fresh member, not to the vector being iterated.
    std::vector<CGuiObject*> abandoned;
    abandoned.swap(m_abandoned);
    for (CGuiObject* widget : abandoned) delete widget;
}

void CGui::DeleteMarkedWidgets() {
    // The walk keeps removed nodes linked, since the loop still reads node->next after Remove, and
    // a destructor may remove further nodes.
    CListWalk<CGuiObject*> walk(m_widgets);
    for (auto* node = m_widgets.GetHead(); node != nullptr; node = node->next) {
        if (node->removed || !node->value->IsDeletePending()) continue;
        CGuiObject* widget = node->value;
        if (m_focus == widget) m_focus = nullptr;
        // The node leaves the list before the delete, so code run by the destructor no longer
        // finds the widget there.
        m_widgets.Remove(node);
        delete widget;
    }
}

// Runs a full HandleInput with a single event, so frame updates and focus requests are handled
// too, not just the key.
void CGui::HandleKey(CMouse* mouse, CKeyboard* keyboard, int32_t key, int32_t message) {
    CList<CInputEvent> events;
    CInputEvent event;
    event.InitKey(key, message);
    events.AddTail(event);
    HandleInput(mouse, keyboard, events);
}

void CGui::HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events) {
    m_keyboard = keyboard;
    // Only the outermost call deletes. In a nested call, made from a handler, the marked widget
    // may be the one whose code is running.
    if (m_dispatchDepth == 0) DeleteMarkedWidgets();
    ++m_dispatchDepth;
    const SPoint cursor = mouse != nullptr ? mouse->GetCursorPosition() : SPoint{};
    const float x = static_cast<float>(cursor.x);
    const float y = static_cast<float>(cursor.y);
    m_hovered = nullptr;
    m_graphics.GetHitList(x, y);

    {
        CListWalk<CInputEvent> eventWalk(events);
        for (auto* node = events.GetHead(); node != nullptr; node = node->next) {
            if (node->removed) continue;
            if (node->value.IsKey()) OfferKey(node->value, mouse);
            else OfferMouse(node->value, mouse, x, y);
            // Handled events leave the caller's list; what remains after the call was wanted by
            // nobody here.
            if (node->value.IsHandled()) events.Remove(node);
        }
        // A second pass, after the widgets have been offered the events: Tab moves the focus only
        // when no widget used the key itself.
        for (auto* node = events.GetHead(); node != nullptr; node = node->next) {
            if (node->removed) continue;
            HandleUnhandledEvent(node->value);
            if (node->value.IsHandled()) events.Remove(node);
        }
    }
    UpdateWidgets(mouse);
    // Comes after the updates, so a request made in a handler or in FrameUpdate is granted in the
    // same call.
    GrantFocusRequest();
    // Abandoned widgets die only when the outermost call ends, as a nested one may still have
    // their handlers below it on the stack.
    if (--m_dispatchDepth == 0) {
        m_dispatchAborted = false;
        DeleteAbandonedWidgets();
    }
}

// Calls visit on live widgets from head to tail until it returns false. In a list A, B, C where B
// moves itself to the back, B's new node follows C and the walk ends at C.
template <class Visit>
void CGui::WalkWidgets(Visit visit) {
    CListWalk<CGuiObject*> walk(m_widgets);
    // A widget moved to the tail during the walk (MoveToBack) gets a node beyond the walk's last one:
    // each widget is visited once.
    const auto* last = m_widgets.GetTail();
    for (auto* node = m_widgets.GetHead(); node != nullptr; node = node->next) {
        if (!node->removed && !visit(node->value)) return;
        // Tested for removed nodes too: if the last widget itself moved, its old node still marks
        // the end.
        if (node == last) return;
    }
}

// Keys are not reserved for the focused widget: visible widgets get them in list order until one
// marks the event handled.
void CGui::OfferKey(CInputEvent& event, CMouse* mouse) {
    WalkWidgets([&](CGuiObject* widget) {
        if (event.IsHandled() || m_dispatchAborted) return false;
        if (widget->IsVisible()) widget->HandleEvent(event, mouse);
        return true;
    });
}

void CGui::OfferMouse(CInputEvent& event, CMouse* mouse, float x, float y) {
    // The widgets hit, copied: a handler may ask for a hit list of its own.
    std::vector<CGuiObject*> hit;
    for (const SCollisionEntry& entry : m_graphics.GetHitList(x, y)) {
        // Collision observers that are not widgets are filtered out by the cast.
        if (auto* widget = dynamic_cast<CGuiObject*>(entry.observer)) hit.push_back(widget);
    }
    // No widget is deleted while a dispatch runs (DeleteAllNow stops it), so every one hit is alive.
    CListWalk<CGuiObject*> walk(m_widgets);
    for (CGuiObject* widget : hit) {
        if (m_dispatchAborted || event.IsHandled()) return;
        if (widget->IsVisible()) widget->HandleEvent(event, mouse);
    }
}

void CGui::UpdateWidgets(CMouse* mouse) {
    WalkWidgets([&](CGuiObject* widget) {
        if (m_dispatchAborted) return false;
        if (widget->IsVisible()) widget->FrameUpdate(mouse);
        return true;
    });
}

// Does not stop at the first request: visible widgets are asked in turn and the last one that says
// yes wins, the one nearest the tail.
void CGui::GrantFocusRequest() {
    CGuiObject* winner = nullptr;
    WalkWidgets([&](CGuiObject* widget) {
        if (m_dispatchAborted) return false;
        if (widget->IsVisible() && widget->TakeFocusRequest()) winner = widget;
        return true;
    });
    if (winner == nullptr || m_dispatchAborted || winner->IsDeletePending()) return;
    // A holder may refuse to give up the focus. The winner is not remembered for a later frame.
    if (m_focus != nullptr && m_focus->HoldsFocus()) return;
    SetFocus(winner);
}

// Gets only events no widget handled. With the left button down, such a mouse event takes the
// focus from its holder; without a device or a focus nothing happens.
void CGui::HandleUnhandledEvent(CInputEvent& event) {
    if (!event.IsKey()) {
        if (m_focus != nullptr && event.GetDevice() != nullptr && event.GetDevice()->IsLeftDown()) {
            m_focus->OnLoseFocus();
            m_focus = nullptr;
        }
        return;
    }
    // Tab counts as handled only when the focus really moved; otherwise the event stays in the
    // list for the caller.
    if (event.GetKey() == KeyTab && FocusNext()) event.SetHandled();
}

// Searches from the given node towards the head and passes over the present holder, so starting at
// its own node is fine. A null start gives null.
CGuiObject* CGui::FindFocusable(SListNode<CGuiObject*>* from) const {
    for (auto* node = from; node != nullptr; node = node->previous) {
        CGuiObject* widget = node->value;
        if (!node->removed && widget != m_focus && widget->CanTakeFocus() && widget->IsVisible()) return widget;
    }
    return nullptr;
}

// Moves towards the head and wraps to the tail. With A, B, C all focusable and B focused, Tab goes
// to A, then to C, then to B. When the holder is the only candidate, it keeps the focus and the
// result is false.
bool CGui::FocusNext() {
    if (m_dispatchAborted) return false;
    CGuiObject* next = nullptr;
    if (m_focus != nullptr) {
        if (auto* node = FindNode(m_focus)) next = FindFocusable(node);
    }
    if (next == nullptr) next = FindFocusable(m_widgets.GetTail());
    if (next == nullptr) return false;
    SetFocus(next);
    return true;
}

void CGui::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_GUITYPES) {
        CPersistent::HandleToken(reader, kind);
        return;
    }
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // Opened only after the brace check, so the early returns above leave no batch open.
    m_types.BeginBatch();
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        std::unique_ptr<CPersistent> made = CreateObject(reader, GuiKeyKind(reader, reader.GetKey().GetKind()));
        // A key that yields no object is skipped and reading goes on with the next.
        if (made == nullptr) continue;
        auto* type = dynamic_cast<CGuiType*>(made.get());
        if (type == nullptr) {
            reader.ReportUnexpected();
            continue;
        }
        // Ownership passes to a pointer of the derived type; without the release both would delete
        // the object.
        made.release();
        m_types.ReadInto(reader, std::unique_ptr<CGuiType>(type));
    }
    m_types.EndBatch();
    reader.Advance();
}

// Types that build widgets get the graphics and this GUI; position and layout types need neither.
// Other kinds go to the base factory, whose result HandleToken refuses unless it is a GUI type.
std::unique_ptr<CPersistent> CGui::CreateObject(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_GUI_BUTTON_TYPE: return std::make_unique<CButtonType>(m_graphics, *this);
    case KEYWORD_TEXT_BOX_TYPE: return std::make_unique<CTextBoxType>(m_graphics, *this);
    case KEYWORD_SCROLLBAR_TYPE: return std::make_unique<CScrollbarType>(m_graphics, *this);
    case KEYWORD_RADIO_BUTTON_GROUP_TYPE: return std::make_unique<CRadioButtonGroupType>(m_graphics, *this);
    case KEYWORD_SCROLLBARGROUP_TYPE: return std::make_unique<CScrollbarGroupType>(m_graphics, *this);
    case KEYWORD_LIST_BOX_TYPE: return std::make_unique<CListBoxType>(m_graphics, *this);
    case KEYWORD_EDIT_BOX_TYPE: return std::make_unique<CEditBoxType>(m_graphics, *this);
    case KEYWORD_3D_BUTTON_TYPE: return std::make_unique<C3dButtonType>(m_graphics, *this);
    case KEYWORD_POSITION_TYPE: return std::make_unique<CPositionType>();
    case KEYWORD_LAYOUT: return std::make_unique<CLayoutType>();
    case KEYWORD_DROP_DOWN_MENU_TYPE: return std::make_unique<CDropDownMenuType>(m_graphics, *this);
    case KEYWORD_INSTANT_TEXT_BOX_TYPE: return std::make_unique<CInstantTextBoxType>(m_graphics, *this);
    case KEYWORD_ICON_TYPE: return std::make_unique<CIconType>(m_graphics, *this);
    case KEYWORD_WINDOW_TYPE: return std::make_unique<CWindowType>(m_graphics, *this);
    default: return CFactory::CreateObject(reader, kind);
    }
}

void CGui::ResolveTypes() { m_types.ResolveAll(); }

// Unlike the other Create functions, it falls back to a default type, so a wrong name still gives
// a box, with an error text naming the missing type. Null comes back only when the default is
// missing too.
CTextBox* CGui::CreateTextBox(const std::string& typeName) {
    const CTextBoxType* type = AsTextBoxType(GetType(typeName));
    const bool missing = type == nullptr;
    if (missing) {
        type = AsTextBoxType(GetType("defaultTextBox"));
        if (type == nullptr) {
            LOG(LOG_OSTREL_ERROR) << "No text box type \"" << typeName << "\" nor \"defaultTextBox\"." << std::endl;
            return nullptr;
        }
    }
    const SPoint screen = m_graphics.GetScreenSize();
    CTextBox* box = type->CreateTextBox(m_graphics, *this, 0, screen.x, screen.y);
    if (missing) box->SetText("ERROR: The textbox didn't exist" + typeName);
    AddWidget(box);
    return box;
}

CInstantTextBox* CGui::CreateInstantTextBox(const std::string& typeName) {
    const auto* type = FindTypeOf<CInstantTextBoxType>(typeName);
    // Null for a missing type passes through AddWidget, which ignores it.
    CInstantTextBox* box = type != nullptr ? type->CreateInstantTextBox(*this, 0, 0, 0) : nullptr;
    AddWidget(box);
    return box;
}

CEditBox* CGui::CreateEditBox(const std::string& typeName) {
    const auto* type = FindTypeOf<CEditBoxType>(typeName);
    if (type == nullptr) return nullptr;
    const SPoint screen = m_graphics.GetScreenSize();
    CEditBox* box = type->CreateEditBox(m_graphics, *this, 0, screen.x, screen.y);
    AddWidget(box);
    return box;
}

CTooltipButton* CGui::CreateTooltipButton(const std::string& typeName) {
    const auto* type = FindTypeOf<CButtonType>(typeName);
    if (type == nullptr) return nullptr;
    CTooltipButton* button = type->CreateSpriteButton(m_graphics, *this, 0);
    AddWidget(button);
    return button;
}

CScrollbar* CGui::CreateScrollbar(const std::string& typeName) {
    const auto* type = FindTypeOf<CScrollbarType>(typeName);
    if (type == nullptr) return nullptr;
    CScrollbar* bar = type->CreateScrollbar(m_graphics, *this);
    AddWidget(bar);
    return bar;
}

// The parent is handed to the window type; the GUI's list takes the window whether or not there is
// one.
CFixedWindow* CGui::CreateWindow(const std::string& typeName, CGraphicalObject* parent) {
    const auto* type = FindTypeOf<CWindowType>(typeName);
    return type != nullptr ? CreateWindowFromType(*type, parent) : nullptr;
}

// For callers that already hold the type. The screen size serves as the reference area, and the
// window goes to the head of the list.
CFixedWindow* CGui::CreateWindowFromType(const CWindowType& type, CGraphicalObject* parent) {
    const SPoint screen = m_graphics.GetScreenSize();
    CFixedWindow* window = type.BuildWindow(m_graphics, *this, &m_scene, screen.x, screen.y, parent);
    AddWidget(window);
    return window;
}

// The icon is built without a parent, with the screen as its reference area and in the scene given
// by the caller, not the GUI's own.
CIcon* CGui::CreateIcon(const std::string& typeName, C3dScene* scene) {
    const auto* type = FindTypeOf<CIconType>(typeName);
    if (type == nullptr) return nullptr;
    const SPoint screen = m_graphics.GetScreenSize();
    CIcon* icon = type->BuildIcon(m_graphics, *this, scene, nullptr, screen.x, screen.y);
    AddWidget(icon);
    return icon;
}
