// The fixed window: its construction from the type, placement, dragging, the children's lookups and the
// operations that reach every child.
#include "gui/fixedwindow.h"

#include <algorithm>

#include "graphics/graphics.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/tooltipbutton.h"
#include "log/logstream.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "sound/sound.h"

namespace {
using TGlue = CButtonObserverGlue<CFixedWindow>;

// The kinds in the order their children are made, and whether their place is checked.
struct SMadeKind {
    int32_t kind;
    bool checked;
};
// This order decides only when children are made; the constructor's final placing decides how they
// hang under the container. Sub-windows are missing because the constructor makes them itself,
// later.
constexpr SMadeKind MadeKinds[] = {{CHILD_ICON, true},           {CHILD_SCROLLBAR, true},
                                   {CHILD_LIST_BOX, true},       {CHILD_OVERLAPPING_BOX, true},
                                   {CHILD_3D_GUI, false},        {CHILD_BUTTON, true},
                                   {CHILD_MULTI_SPRITE_BUTTON, true}, {CHILD_TEXT_BOX, true},
                                   {CHILD_INSTANT_TEXT_BOX, true}, {CHILD_3D_BUTTON, true},
                                   {CHILD_EDIT_BOX, true},       {CHILD_CHECK_BOX, false}};

// The kinds the final placing looks a name up in, in order (sub-windows and dynamic children apart).
constexpr int32_t PlacingOrder[] = {CHILD_SCROLLBAR, CHILD_BUTTON,  CHILD_TEXT_BOX, CHILD_INSTANT_TEXT_BOX,
                                    CHILD_3D_BUTTON, CHILD_EDIT_BOX, CHILD_ICON,    CHILD_CHECK_BOX,
                                    CHILD_LIST_BOX,  CHILD_3D_GUI,   CHILD_OVERLAPPING_BOX};

// The kinds the propagating operations reach, with the columns show, hide, delete, name, sound.
struct SReach {
    int32_t kind;
    // Indexed by the column number that ForEachChild is given, 0 for show up to 4 for sound, so
    // the order of the cells must match its callers.
    bool columns[5];
};
// A false cell makes ForEachChild pass over the kind. Multi-sprite buttons, for example, are
// hidden and deleted with the window, but Show leaves them alone.
constexpr SReach Reaches[] = {
    {CHILD_SCROLLBAR, {true, true, true, true, true}},
    {CHILD_BUTTON, {true, true, true, true, true}},
    {CHILD_MULTI_SPRITE_BUTTON, {false, true, true, false, false}},
    {CHILD_TEXT_BOX, {true, true, true, true, true}},
    {CHILD_INSTANT_TEXT_BOX, {true, true, true, true, true}},
    {CHILD_3D_BUTTON, {true, true, true, true, true}},
    {CHILD_EDIT_BOX, {true, true, true, true, true}},
    {CHILD_LIST_BOX, {true, true, true, true, true}},
    {CHILD_OVERLAPPING_BOX, {true, true, true, true, true}},
    {CHILD_ICON, {true, true, true, true, true}},
    {CHILD_CHECK_BOX, {true, true, true, true, true}},
    {CHILD_3D_GUI, {true, true, true, false, false}},
};

// The share of the area that an orientation adds to a position.
SPoint OrientationShare(int32_t orientation, SPoint area) {
    // Halves are whole-number divisions, so a width of 801 adds 400. An orientation without a case
    // here adds nothing.
    switch (orientation) {
    case ORIENTATION_UPPER_RIGHT: return SPoint{area.x, 0};
    case ORIENTATION_LOWER_LEFT: return SPoint{0, area.y};
    case ORIENTATION_LOWER_RIGHT: return area;
    case ORIENTATION_CENTER: return SPoint{area.x / 2, area.y / 2};
    case ORIENTATION_CENTER_UP: return SPoint{area.x / 2, 0};
    case ORIENTATION_CENTER_DOWN: return SPoint{area.x / 2, area.y};
    default: return SPoint{};
    }
}
}  // namespace

// Builds the window in a fixed order: names and container, background, children, sub-windows, and
// then the placing of them all. Each step uses what the earlier ones stored, so the order matters.
// The sizes are held to 16 bits because they travel as packed pairs.
CFixedWindow::CFixedWindow(const CWindowType& type, CGraphics& graphics, CGui& gui, C3dScene* scene,
                           SPoint referenceSize, CGraphicalObject* parent)
    : TWindow(&type, gui),
      m_graphics(graphics),
      m_windowType(type),
      m_backgroundName(type.GetBackground()),
      m_dragMoveGlue(this, &CFixedWindow::OnDragMove, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr),
      m_dragStartGlue(this, nullptr, &CFixedWindow::OnDragStart, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr),
      m_hideGlue(this, &CFixedWindow::OnHideClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr),
      m_helpGlue(this, &CFixedWindow::OnHelpClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr),
      m_moveable(type.GetMoveable() != 0),
      m_orientation(type.GetOrientation()),
      m_scene(scene),
      m_size(HeldTo16Bits(type.GetSize())),
      m_referenceSize(HeldTo16Bits(referenceSize)) {
    CGuiObject::SetName(type.GetName());
    // The names are copied before any child is made, because MakeChildren and ForEachChild both
    // walk these lists.
    for (int32_t kind = 0; kind < CHILD_KIND_COUNT; ++kind) m_names[kind] = type.GetNames(kind);
    const SPoint screen = graphics.GetScreenSize();
    m_container = std::make_unique<C2dObject>(PackPoint(screen.x, screen.y));
    if (!type.GetUpSound().empty()) m_upSound = FindSoundId(type.GetUpSound(), true);
    if (!type.GetDownSound().empty()) m_downSound = FindSoundId(type.GetDownSound(), true);
    m_container->SetFirstChild(nullptr);
    // The container hangs under the root for now; a parent, if one is given, takes it over further
    // down.
    graphics.AttachToRoot(m_container.get());
    m_position = HeldTo16Bits(type.GetPosition());
    if (!m_backgroundName.empty()) {
        // A background of another class leaves the pointer null. The window then has no dragging
        // through it and no bounds check of its children.
        m_background = dynamic_cast<CTooltipButton*>(type.CreateBackground(graphics, gui, m_container.get()));
        if (m_background != nullptr) m_background->SetSize(PackPoint(m_size.x, m_size.y));
    }
    // Must follow the background's SetSize, since CheckChildBounds measures children against the
    // background's size.
    MakeChildren(graphics, scene);
    if (m_background != nullptr) {
        // Two glues on one button: one reports the start of a drag, the other its movement.
        m_background->AddObserver(&m_dragMoveGlue);
        m_background->AddObserver(&m_dragStartGlue);
        m_background->SetWindowBackground(true, this);
    }
    for (const std::string& name : m_names[CHILD_WINDOW]) {
        auto* window = dynamic_cast<CFixedWindow*>(
            type.CreateChild(CHILD_WINDOW, name, graphics, gui, scene, m_container.get()));
        if (window != nullptr) m_subWindows.emplace_back(name, window);
    }
    // With a reference size of 800 by 600 and the centre orientation, a type position of (10, 20)
    // becomes (410, 320).
    const SPoint share = OrientationShare(m_orientation, m_referenceSize);
    m_position = SPoint{m_position.x + share.x, m_position.y + share.y};
    m_container->SetPosition(SPoint{m_position.x + screen.x / 2, m_position.y + screen.y / 2});
    // The container is taken from the root before it goes under the parent.
    if (parent != nullptr) {
        m_container->Detach();
        m_container->AttachTo(parent);
    }
    // The final placing: the children hang under the container in declaration order, later names above.
    for (const std::string& name : type.GetAllChildren()) {
        CGuiObject* found = nullptr;
        // When one name exists in several kinds, the first kind in PlacingOrder wins and the
        // others are not placed.
        for (int32_t kind : PlacingOrder) {
            if ((found = FindIn(kind, name)) != nullptr) break;
        }
        if (found != nullptr) {
            found->SetParent(m_container.get());
            m_drawList.push_back(found);
            continue;
        }
        // Reached only when no child of the listed kinds has the name; the first sub-window of
        // that name is taken.
        for (const auto& [subName, window] : m_subWindows) {
            if (subName != name) continue;
            window->SetParent(m_container.get());
            m_drawList.push_back(window);
            break;
        }
    }
    m_container->SetHitSize(static_cast<int16_t>(m_size.x), static_cast<int16_t>(m_size.y));
}

// A child that could not be made is skipped and its name stays in m_names, which is why
// ForEachChild tests each lookup for null.
void CFixedWindow::MakeChildren(CGraphics& graphics, C3dScene* scene) {
    for (const SMadeKind& made : MadeKinds) {
        for (const std::string& name : m_names[made.kind]) {
            CGuiObject* child = m_windowType.CreateChild(made.kind, name, graphics, m_gui, scene, m_container.get());
            if (child == nullptr) continue;
            const bool bar = made.kind == CHILD_SCROLLBAR;
            // A scrollbar is visible only while it is checked and entered, and is hidden again
            // afterwards.
            if (bar) child->Show();
            if (made.checked) CheckChildBounds(child);
            m_maps[made.kind].Insert(name, child);
            if (bar) child->Hide();
        }
    }
}

// Takes the container out of the scene before the member that owns it is destroyed. The children
// are held by plain pointers and are not deleted here.
CFixedWindow::~CFixedWindow() {
    if (m_container != nullptr) m_container->Detach();
}

// ---- Placement

void CFixedWindow::SetPosition(uint32_t position) {
    // The stored position leaves out the half screen that the container gets added: on a screen of
    // 800 by 600, (100, 50) puts the container at (500, 350).
    m_position = SPoint{PackedX(position), PackedY(position)};
    const SPoint screen = m_graphics.GetScreenSize();
    m_container->SetPosition(SPoint{m_position.x + screen.x / 2, m_position.y + screen.y / 2});
}

// Adds the share of the reference size, as the constructor does. For a lower right window with a
// reference of 800 by 600, (-50, -40) becomes (750, 560).
void CFixedWindow::SetOrientedPosition(uint32_t position) {
    const SPoint share = OrientationShare(m_orientation, m_referenceSize);
    SetPosition(PackPoint(PackedX(position) + share.x, PackedY(position) + share.y));
}

// Takes the container's own coordinates, so no half screen is added as in SetPosition.
void CFixedWindow::SetContainerPosition(SPoint position) {
    m_position = position;
    m_container->SetPosition(position);
}

// Reads the translation row of the world matrix, so it reports where the container stands with its
// parents counted in. The world's y axis runs the other way, hence the minus sign; fractions are
// cut off.
SPoint CFixedWindow::GetContainerPosition() const {
    const CMatrix& world = m_container->GetWorld();
    return SPoint{static_cast<int32_t>(world.m[3][0]), static_cast<int32_t>(-world.m[3][1])};
}

// A null parent leaves the container detached, and the window's children with it.
void CFixedWindow::SetParent(CGraphicalObject* parent) {
    m_container->Detach();
    if (parent != nullptr) m_container->AttachTo(parent);
}

void CFixedWindow::AttachChild(CGuiObject* widget) {
    if (widget != nullptr) widget->SetParent(m_container.get());
}

void CFixedWindow::RefreshContainer() { m_container->UpdateWorldMatrix(); }

// The background's size takes precedence over the stored one, which serves windows without a
// background.
uint32_t CFixedWindow::GetWindowSize() const {
    if (m_background != nullptr) return m_background->GetSize();
    return PackPoint(m_size.x, m_size.y);
}

void CFixedWindow::SetWindowSize(uint32_t size) {
    if (m_background != nullptr) m_background->SetSize(size);
    m_size = SPoint{PackedX(size), PackedY(size)};
}

// Tests only the child's position against the far edges, and only logs: the child is kept either
// way. In a window of 200 by 100, a child at (200, 100) passes and one at (201, 0) is reported.
void CFixedWindow::CheckChildBounds(const CGuiObject* child) const {
    if (m_background == nullptr || child == nullptr) return;
    const uint32_t size = m_background->GetSize();
    const uint32_t position = child->GetPosition();
    const int16_t w = PackedX(size);
    const int16_t h = PackedY(size);
    const int16_t x = PackedX(position);
    const int16_t y = PackedY(position);
    if (x <= w && y <= h) return;
    // Widens with the sign before the conversion, so -1 is printed as 4294967295.
    const auto unsignedOf = [](int16_t value) { return static_cast<uint32_t>(static_cast<int32_t>(value)); };
    LOG(LOG_SYSTEM_INTERFACE) << " Illegal object boundaries with x: " << unsignedOf(x) << " and y: " << unsignedOf(y)
                              << " in a window with size x: " << unsignedOf(w) << " and y: " << unsignedOf(h)
                              << std::endl;
}

// ---- Dragging

void CFixedWindow::OnDragStart() {
    // The starting point for OnDragMove, which moves the window by the difference from the last
    // cursor position.
    if (m_mouse != nullptr) m_lastMouse = m_mouse->GetCursorPosition();
}

// Moves the window by the mouse's step since the last call. From (100, 50), a cursor going from
// (300, 200) to (310, 195) gives (110, 45). Neither coordinate goes below 0.
void CFixedWindow::OnDragMove() {
    if (!m_moveable || m_mouse == nullptr) return;
    const SPoint mouse = m_mouse->GetCursorPosition();
    // A last position of (0, 0) counts as not yet set, so that the first step is zero and the
    // window does not jump.
    if (m_lastMouse == SPoint{}) m_lastMouse = mouse;
    SPoint moved{m_position.x + mouse.x - m_lastMouse.x, m_position.y + mouse.y - m_lastMouse.y};
    moved.x = std::max(moved.x, 0);
    moved.y = std::max(moved.y, 0);
    // Stored on every call, even when the window was held at 0, so that the next step is measured
    // from the present cursor.
    m_lastMouse = mouse;
    SetPosition(PackPoint(moved.x, moved.y));
}

// Takes the cursor's present place as the drag's starting point, which HandleEvent does not do
// when it stores the mouse. A null mouse stops dragging.
void CFixedWindow::SetMouse(CMouse* mouse) {
    m_mouse = mouse;
    if (mouse != nullptr) m_lastMouse = mouse->GetCursorPosition();
}

void CFixedWindow::OnHelpClicked() {
    if (CGuiObject* help = GetElement("help")) {
        if (auto* box = dynamic_cast<CTextBox*>(help)) box->SetText("Cool its working");
    }
}

void CFixedWindow::HandleEvent(CInputEvent& event, CMouse* mouse) {
    m_mouse = mouse;
    // A visible window that blocks input takes every event that reaches it, whatever its kind.
    if (m_visible && m_blocksInput) event.SetHandled();
}

// ---- Children

CGuiObject* CFixedWindow::FindIn(int32_t kind, const std::string& name) const { return m_maps[kind].Find(name); }

// Looks through four kinds of children, then the sub-windows, then the dynamic children, and
// returns the first match. An icon, list box or other declared kind is not looked for here; those
// have lookups of their own.
CGuiObject* CFixedWindow::GetElement(const std::string& name) const {
    for (int32_t kind : {CHILD_BUTTON, CHILD_3D_BUTTON, CHILD_TEXT_BOX, CHILD_EDIT_BOX}) {
        if (CGuiObject* found = FindIn(kind, name)) return found;
    }
    for (const auto& [subName, window] : m_subWindows) {
        if (subName == name) return window;
    }
    return m_dynamicMap.Find(name);
}

// Plain buttons come before 3D buttons of the same name.
CGuiObject* CFixedWindow::GetButton(const std::string& name) const {
    if (CGuiObject* button = FindIn(CHILD_BUTTON, name)) return button;
    return FindIn(CHILD_3D_BUTTON, name);
}

// Null both when the name is unknown and when the child is of another class, since the cast passes
// a null through. The typed lookups below work the same way.
CTextBox* CFixedWindow::GetTextBox(const std::string& name) const {
    return dynamic_cast<CTextBox*>(FindIn(CHILD_TEXT_BOX, name));
}

CInstantTextBox* CFixedWindow::GetInstantTextBox(const std::string& name) const {
    return dynamic_cast<CInstantTextBox*>(FindIn(CHILD_INSTANT_TEXT_BOX, name));
}

CEditBox* CFixedWindow::GetEditBox(const std::string& name) const {
    return dynamic_cast<CEditBox*>(FindIn(CHILD_EDIT_BOX, name));
}

CIcon* CFixedWindow::GetIcon(const std::string& name) const { return dynamic_cast<CIcon*>(FindIn(CHILD_ICON, name)); }

CCheckBox* CFixedWindow::GetCheckBox(const std::string& name) const {
    return dynamic_cast<CCheckBox*>(FindIn(CHILD_CHECK_BOX, name));
}

CScrollbar* CFixedWindow::GetScrollbar(const std::string& name) const {
    return dynamic_cast<CScrollbar*>(FindIn(CHILD_SCROLLBAR, name));
}

CGuiObject* CFixedWindow::GetListbox(const std::string& name) const { return FindIn(CHILD_LIST_BOX, name); }

// Returns the first of several sub-windows with the name. A miss is logged and gives null, so
// callers must test the result.
CFixedWindow* CFixedWindow::GetSubWindow(const std::string& name) const {
    for (const auto& [subName, window] : m_subWindows) {
        if (subName == name) return window;
    }
    LOG(LOG_KERNEL_DEBUG) << "Warning: Atempt to access nonexistant subwindow " << name << " in window 2 "
                          << m_windowType.GetName() << std::endl;
    return nullptr;
}

void CFixedWindow::HideSubWindows() {
    for (const auto& [name, window] : m_subWindows) window->Hide();
}

// Visits the declared children of the kinds whose column is true, then every sub-window and
// dynamic child, whatever the column. The loops walk the window's own lists, so a visit must not
// add or remove children of this window. A name listed twice is visited twice.
template <class Visit>
void CFixedWindow::ForEachChild(int32_t column, Visit visit) const {
    for (const SReach& reach : Reaches) {
        if (!reach.columns[column]) continue;
        for (const std::string& name : m_names[reach.kind]) {
            if (CGuiObject* child = FindIn(reach.kind, name)) visit(*child);
        }
    }
    for (const auto& [name, window] : m_subWindows) visit(*window);
    for (const std::string& name : m_dynamicNames) {
        if (CGuiObject* child = m_dynamicMap.Find(name)) visit(*child);
    }
}

void CFixedWindow::PlaySound(int32_t id) const {
    // An id of -1 stands for no sound.
    if (id != -1 && m_soundEnabled) GetSound()->Play(id);
}

// The flag is set before the children are reached. Sub-windows run their own Show, so each of them
// may play its own sound too.
void CFixedWindow::Show() {
    m_visible = true;
    if (m_background != nullptr) m_background->Show();
    ForEachChild(0, [](CGuiObject& child) { child.Show(); });
    PlaySound(m_upSound);
}

void CFixedWindow::Hide() {
    m_visible = false;
    // The observers hear of it while the children are still shown, but IsVisible-style state is
    // already off.
    NotifyObservers([this](CWindowObserver* observer) { observer->OnWindowHidden(this); });
    if (m_background != nullptr) m_background->Hide();
    ForEachChild(1, [](CGuiObject& child) { child.Hide(); });
    PlaySound(m_downSound);
}

// The flag is set before the children are told, so a second call, even one made during the first,
// does nothing.
void CFixedWindow::DeleteAll() {
    if (m_deletePending) return;
    m_deletePending = true;
    if (m_background != nullptr) m_background->Delete();
    ForEachChild(2, [](CGuiObject& child) { child.Delete(); });
}

// Passes the same name on to the children. The lookups still work afterwards, because the maps are
// keyed by the names from the type.
void CFixedWindow::SetName(const std::string& name) {
    CGuiObject::SetName(name);
    if (m_background != nullptr) m_background->SetName(name);
    ForEachChild(3, [&name](CGuiObject& child) { child.SetName(name); });
}

void CFixedWindow::SetSoundEnabled(bool enabled) {
    CGuiObject::SetSoundEnabled(enabled);
    if (m_background != nullptr) m_background->SetSoundEnabled(enabled);
    ForEachChild(4, [enabled](CGuiObject& child) { child.SetSoundEnabled(enabled); });
}

// The instance name, once set, hides the type's name; AddGraphEntry uses this to tell apart
// windows of one type.
std::string CFixedWindow::GetTypeName() const { return m_instanceName.empty() ? m_windowType.GetName() : m_instanceName; }

// Each child goes to the front in turn, so the last one ends foremost: dynamic children above the
// declared ones, and later names above earlier ones. A child's own children follow right after it.
void CFixedWindow::RaiseChildren() {
    for (const std::vector<CGuiObject*>* list : {&m_drawList, &m_dynamicList}) {
        for (CGuiObject* child : *list) {
            m_gui.MoveToFront(child);
            child->RaiseChildren();
        }
    }
}

// Attaching the container to the root again renews its place there; a window that hung under a
// parent leaves that parent.
void CFixedWindow::RaiseWindow() {
    m_container->Detach();
    m_graphics.AttachToRoot(m_container.get());
    RaiseChildren();
}

// Takes the children in the other order from RaiseChildren, the dynamic ones first, and sends each
// to the back. The container then changes layer without a parent.
void CFixedWindow::MoveWindowToTopLayer() {
    m_container->Detach();
    for (const std::vector<CGuiObject*>* list : {&m_dynamicList, &m_drawList}) {
        for (CGuiObject* child : *list) m_gui.MoveToBack(child);
    }
    m_graphics.Reparent2dObjectToLayer(m_container.get(), nullptr);
}

// Tells whether the widget is the window itself or belongs to it at any depth. The type name only
// finds the candidate; the pointers must match, so a widget of another window with the same name
// does not count.
bool CFixedWindow::Is(const CGuiObject* widget) const {
    if (widget == nullptr) return false;
    if (widget == this) return true;
    const std::string name = widget->GetTypeName();
    for (const CTernary<CGuiObject*>& map : m_maps) {
        if (map.Find(name) == widget) return true;
    }
    if (m_dynamicMap.Find(name) == widget) return true;
    // A list box is asked as well, because its parts are not in this window's maps.
    for (const std::string& box : m_names[CHILD_LIST_BOX]) {
        if (const CGuiObject* list = FindIn(CHILD_LIST_BOX, box); list != nullptr && list->Is(widget)) return true;
    }
    for (const auto& [subName, window] : m_subWindows) {
        // The question goes down into each sub-window in turn.
        if (window == widget || window->Is(widget)) return true;
    }
    return false;
}

// ---- Dynamic children and sub-windows

void CFixedWindow::AddDynamicChild(const std::string& name, CGuiObject* widget) {
    // Names, map and list are filled together: the names drive ForEachChild, the map the lookups,
    // and the list the order of raising.
    if (widget == nullptr) return;
    m_dynamicNames.push_back(name);
    m_dynamicMap.Insert(name, widget);
    m_dynamicList.push_back(widget);
    widget->SetParent(m_container.get());
}

// Works in three steps: gather the pointers, forget the children, then hide and delete them. The
// window therefore no longer lists a child by the time its Hide or Delete runs.
void CFixedWindow::DestroyDynamicChildren() {
    std::vector<CGuiObject*> found;
    for (const std::string& name : m_dynamicNames) {
        if (CGuiObject* child = m_dynamicMap.Find(name)) found.push_back(child);
    }
    ForgetDynamicChildren();
    for (CGuiObject* child : found) {
        // A child may have left the GUI earlier, so its pointer is only compared here before
        // anything is called on it.
        if (!m_gui.HasObject(child)) continue;
        child->Hide();
        child->Delete();
    }
}

// Drops the window's records only; the widgets themselves are neither hidden nor deleted.
void CFixedWindow::ForgetDynamicChildren() {
    m_dynamicNames.clear();
    m_dynamicList.clear();
    m_dynamicMap.Clear();
}

// Moves the child to the end of the dynamic list, where RaiseChildren reaches it last. The old
// entry is erased first so that the child is not listed twice.
void CFixedWindow::RaiseDynamicChild(const std::string& name) {
    CGuiObject* child = GetElement(name);
    if (child == nullptr) return;
    child->SetParent(m_container.get());
    std::erase(m_dynamicList, child);
    m_dynamicList.push_back(child);
}

// The window is filed as a dynamic child, so GetElement finds it by name but GetSubWindow does
// not.
void CFixedWindow::AddChildWindow(const std::string& name, CFixedWindow* window) {
    if (window == nullptr) return;
    AddDynamicChild(name, window);
}

// Every entry is made from the one definition "graph_entry" and filed under the given name, by
// which GetSubWindow and RemoveSubWindow find it. Null when the definition yields no window;
// nothing is filed then.
CFixedWindow* CFixedWindow::AddGraphEntry(const std::string& name) {
    auto* window = dynamic_cast<CFixedWindow*>(
        m_windowType.CreateChild(CHILD_WINDOW, "graph_entry", m_graphics, m_gui, m_scene, m_container.get()));
    if (window == nullptr) return nullptr;
    window->SetInstanceName(name);
    m_subWindows.emplace_back(name, window);
    window->SetParent(m_container.get());
    return window;
}

// Removes only the first entry of the name, and does nothing when there is none. DeleteAll runs
// before the erase, while the entry still holds the pointer.
void CFixedWindow::RemoveSubWindow(const std::string& name) {
    const auto found = std::find_if(m_subWindows.begin(), m_subWindows.end(),
                                    [&name](const auto& entry) { return entry.first == name; });
    if (found == m_subWindows.end()) return;
    found->second->DeleteAll();
    m_subWindows.erase(found);
}
