// The window type's keys, nested child types, inheritance and its makers of windows and children.
#include "gui/windowtype.h"

#include "base/point.h"
#include "graphics/graphics.h"
#include "gui/3dbuttontype.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/editboxtype.h"
#include "gui/fixedwindow.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/icontype.h"
#include "gui/instanttextboxtype.h"
#include "gui/listbox.h"
#include "gui/listboxtype.h"
#include "gui/scrollbar.h"
#include "gui/scrollbartype.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textbutton.h"
#include "gui/tooltipbutton.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// Taken from the parent window type while unset, in this order.
constexpr int32_t InheritedKeys[] = {KEYWORD_SIZE, KEYWORD_POSITION, KEYWORD_BACKGROUND, KEYWORD_VERTICAL_BORDER,
                                     KEYWORD_HORIZONTAL_BORDER};
}  // namespace

CWindowType::CWindowType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, InheritedKeys) {}

CWindowType::CWindowType() : CGuiType(InheritedKeys) {}

namespace {
// A child of a kind whose type class comes later (3D areas, overlapping boxes): its block gives the
// name the window keeps, the rest is skipped.
class CPendingChildType final : public CGuiType {
public:
    using CGuiType::CGuiType;
    // Nothing is inherited here: the block's other keys were not kept, and the empty parent name
    // ties the type to no other.
    void Resolve(const TGuiTypeMap&) override {}
    std::string GetParentName() const override { return {}; }
};
}  // namespace

// The name is copied before the move, since the pointer is empty afterwards. When the block is not
// read, the type is destroyed on return and the table stays as it was.
std::string CWindowType::ReadUnlistedChild(CReader& reader, std::unique_ptr<CGuiType> type) {
    if (!reader.ReadBlock(*type)) return std::string();
    std::string name = type->GetName();
    m_childTypes.Add(std::move(type));
    return name;
}

// Keeps the type in m_childTypes, where FindChildType looks it up by name, and lists the name by
// kind so that CreateChild can later pick the maker. A block that fails to read leaves no trace in
// either place.
void CWindowType::ReadChild(CReader& reader, std::unique_ptr<CGuiType> type, int32_t kind) {
    if (!reader.ReadBlock(*type)) return;
    const std::string name = type->GetName();
    m_childTypes.Add(std::move(type));
    // The background's button is a type only; multi-sprite buttons are no child of the final placing.
    if ((kind == CHILD_BUTTON || kind == CHILD_MULTI_SPRITE_BUTTON) && name == m_background) return;
    if (kind == CHILD_3D_GUI) {
        m_allChildren.push_back(name);
        m_names[kind].push_back(name);
        return;
    }
    m_names[kind].push_back(name);
    // A multi-sprite button is listed under its kind but left out of m_allChildren; the other
    // kinds that get here go into both lists, in declaration order.
    if (kind != CHILD_MULTI_SPRITE_BUTTON) m_allChildren.push_back(name);
}

void CWindowType::HandleToken(CReader& reader, int32_t kind) {
    kind = GuiKeyKind(reader, kind);
    // The child types below are constructed from references to both objects, so without them no
    // nested block can be read. Skipping the value moves the reader past it to the next key.
    if (m_graphics == nullptr || m_gui == nullptr) {
        // A type made without a GUI reads its own keys only.
        if (kind == KEYWORD_NAME) CGuiType::HandleToken(reader, kind);
        else reader.SkipValue();
        return;
    }
    CGraphics& graphics = *m_graphics;
    CGui& gui = *m_gui;
    switch (kind) {
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_BACKGROUND: reader.ReadString(m_background); break;
    case KEYWORD_VERTICAL_SCROLLBAR: reader.ReadString(m_verticalScrollbar); break;
    case KEYWORD_HORIZONTAL_SCROLLBAR: reader.ReadString(m_horizontalScrollbar); break;
    case KEYWORD_HORIZONTAL_BORDER: reader.ReadString(m_horizontalBorder); break;
    case KEYWORD_VERTICAL_BORDER: reader.ReadString(m_verticalBorder); break;
    case KEYWORD_UPSOUND: reader.ReadString(m_upSound); break;
    case KEYWORD_DOWNSOUND: reader.ReadString(m_downSound); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    case KEYWORD_MOVEABLE: reader.ReadInt(m_moveable); break;
    case KEYWORD_FULL_SCREEN: reader.ReadBool(m_fullScreen); break;
    case KEYWORD_ORIENTATION: {
        std::string text;
        // An unreadable value leaves the orientation as it was, which is ORIENTATION_UPPER_LEFT
        // unless an earlier key set it.
        if (reader.ReadString(text)) m_orientation = ParseOrientation(text);
        break;
    }
    case KEYWORD_GUI_BUTTON_TYPE: ReadChild(reader, std::make_unique<CButtonType>(graphics, gui), CHILD_BUTTON); break;
    case KEYWORD_MULTI_SPRITE_BUTTON_TYPE:
        ReadChild(reader, std::make_unique<CButtonType>(graphics, gui), CHILD_MULTI_SPRITE_BUTTON);
        break;
    // Check boxes, plain buttons and multi-sprite buttons share CButtonType; the kind passed along
    // is what tells them apart when CreateChild chooses a maker.
    case KEYWORD_CHECKBOX_TYPE: ReadChild(reader, std::make_unique<CButtonType>(graphics, gui), CHILD_CHECK_BOX); break;
    case KEYWORD_3D_BUTTON_TYPE: ReadChild(reader, std::make_unique<C3dButtonType>(graphics, gui), CHILD_3D_BUTTON); break;
    case KEYWORD_TEXT_BOX_TYPE: ReadChild(reader, std::make_unique<CTextBoxType>(graphics, gui), CHILD_TEXT_BOX); break;
    case KEYWORD_INSTANT_TEXT_BOX_TYPE:
        ReadChild(reader, std::make_unique<CInstantTextBoxType>(graphics, gui), CHILD_INSTANT_TEXT_BOX);
        break;
    case KEYWORD_SCROLLBAR_TYPE: ReadChild(reader, std::make_unique<CScrollbarType>(graphics, gui), CHILD_SCROLLBAR); break;
    case KEYWORD_EDIT_BOX_TYPE: ReadChild(reader, std::make_unique<CEditBoxType>(graphics, gui), CHILD_EDIT_BOX); break;
    case KEYWORD_ICON_TYPE: ReadChild(reader, std::make_unique<CIconType>(graphics, gui), CHILD_ICON); break;
    case KEYWORD_WINDOW_TYPE: {
        // A top-level type has nesting 0 and each window type inside adds one. At MaxNesting 32 a
        // type at nesting 30 may still hold a child at 31, but for one at 31 the sum is 32 and its
        // nested block is skipped as a whole.
        if (m_nesting + 1 >= MaxNesting) {
            LOG(LOG_OSTREL_ERROR) << "Window type " << m_name << ": a window type nested more than " << MaxNesting - 1
                                  << " levels deep is skipped." << std::endl;
            reader.SkipValue();
            break;
        }
        auto nested = std::make_unique<CWindowType>(graphics, gui);
        // Set before the block is read, because reading it runs this same method on the nested
        // type, which tests its own nesting against the limit.
        nested->m_nesting = m_nesting + 1;
        ReadChild(reader, std::move(nested), CHILD_WINDOW);
        break;
    }
    case KEYWORD_LIST_BOX_TYPE: ReadChild(reader, std::make_unique<CListBoxType>(graphics, gui), CHILD_LIST_BOX); break;
    case KEYWORD_THREE_DGUI_TYPE:
        ReadChild(reader, std::make_unique<CPendingChildType>(graphics, gui), CHILD_3D_GUI);
        break;
    case KEYWORD_OVERLAPPING_ELEMENTS_BOX_TYPE:
        ReadChild(reader, std::make_unique<CPendingChildType>(graphics, gui), CHILD_OVERLAPPING_BOX);
        break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

// The children are resolved against their own table, not the one passed in, so a nested type finds
// its parent among its siblings.
void CWindowType::Resolve(const TGuiTypeMap& types) {
    m_childTypes.ResolveAll();
    InheritFromAncestors(types);
    // Comes after inheritance, which may fill in m_size from a parent; a full-screen window takes
    // the screen's size whatever its own or its parent's block said.
    if (m_fullScreen && m_graphics != nullptr) m_size = m_graphics->GetScreenSize();
}

// Hands the base class the address of the member behind a key, so that inheritance can work on it
// without knowing this class. The cases mirror InheritedKeys: a key added there needs a case here
// too, or it has no storage. Other keys give the empty value.
CGuiType::TAttributeStorage CWindowType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_SIZE: return &m_size;
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_BACKGROUND: return &m_background;
    case KEYWORD_VERTICAL_BORDER: return &m_verticalBorder;
    case KEYWORD_HORIZONTAL_BORDER: return &m_horizontalBorder;
    default: return {};
    }
}

// An own child hides one of the same name in the parent type. The fallback goes one level up and
// looks in the parent's own table, not through the parent's FindChildType, so children of a
// grandparent are not found and parents that name each other cannot cause endless recursion.
const CGuiType* CWindowType::FindChildType(const std::string& name) const {
    if (const CGuiType* own = m_childTypes.Find(name)) return own;
    if (m_parent.empty() || m_gui == nullptr) return nullptr;
    const auto* parent = dynamic_cast<const CWindowType*>(m_gui->GetType(m_parent));
    // The cast gives null both for an unknown parent and for one that is no window type. A type
    // that names itself as parent has already been searched above.
    return parent != nullptr && parent != this ? parent->m_childTypes.Find(name) : nullptr;
}

CFixedWindow* CWindowType::BuildWindow(CGraphics& graphics, CGui& gui, C3dScene* scene, int32_t referenceWidth,
                                       int32_t referenceHeight, CGraphicalObject* parent) const {
    return new CFixedWindow(*this, graphics, gui, scene, SPoint{referenceWidth, referenceHeight}, parent);
}

CGuiObject* CWindowType::CreateBackground(CGraphics& graphics, CGui& gui, CGraphicalObject* container) const {
    // The cast gives null for a missing type and for a type of another class, so both end in the
    // same message and a window without a background.
    const auto* type = dynamic_cast<const CButtonType*>(FindChildType(m_background));
    if (type == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Window type " << m_name << ": no button type \"" << m_background
                              << "\" for its background." << std::endl;
        return nullptr;
    }
    CTooltipButton* background = type->CreateSpriteButton(graphics, gui, 0);
    if (background == nullptr) return nullptr;
    gui.AddWidget(background);
    background->SetParent(container);
    return background;
}

namespace {
template <class T>
const T* As(const CGuiType* type) {
    // A null type stays null through the cast, so the makers below need one test for a missing
    // type and for one of the wrong class.
    return dynamic_cast<const T*>(type);
}
}  // namespace

// Looks the type up by name, lets the kind choose the maker, then adds the result to the GUI and
// puts it under the container. The kind has to match the class of the type found: a name listed as
// an icon whose type is a text box yields no child. The caller must be ready for null.
CGuiObject* CWindowType::CreateChild(int32_t kind, const std::string& name, CGraphics& graphics, CGui& gui,
                                     C3dScene* scene, CGraphicalObject* container) const {
    const CGuiType* type = FindChildType(name);
    // The area the children are placed in, held as the window holds its own size.
    const int32_t w = HeldTo16Bits(m_size.x);
    const int32_t h = HeldTo16Bits(m_size.y);
    CGuiObject* child = nullptr;
    bool known = type != nullptr;
    switch (kind) {
    case CHILD_BUTTON:
        if (const auto* button = As<CButtonType>(type)) child = button->CreateTextButton(graphics, gui, container, w, h);
        break;
    case CHILD_CHECK_BOX:
        if (const auto* box = As<CButtonType>(type)) child = box->CreateCheckBox(graphics, gui, container, w, h);
        break;
    case CHILD_TEXT_BOX:
        // This maker is not given the container; the shared SetParent call at the end attaches the
        // child.
        if (const auto* box = As<CTextBoxType>(type)) child = box->CreateTextBox(graphics, gui, 0, w, h);
        break;
    case CHILD_INSTANT_TEXT_BOX:
        if (const auto* box = As<CInstantTextBoxType>(type)) child = box->CreateInstantTextBox(gui, 0, w, h);
        break;
    case CHILD_EDIT_BOX:
        if (const auto* box = As<CEditBoxType>(type)) child = box->CreateEditBox(graphics, gui, 0, w, h);
        break;
    case CHILD_ICON:
        if (const auto* icon = As<CIconType>(type)) child = icon->BuildIcon(graphics, gui, scene, container, w, h);
        break;
    case CHILD_SCROLLBAR:
        if (const auto* bar = As<CScrollbarType>(type)) child = bar->CreateScrollbar(graphics, gui);
        break;
    case CHILD_LIST_BOX:
        // The list box adds itself to the GUI.
        if (const auto* box = As<CListBoxType>(type)) {
            CGuiObject* list = CreateListbox<CStandardlistboxItem>(*box, graphics, gui);
            list->SetParent(container);
            // Returns here because the shared ending would add the list box to the GUI a second
            // time.
            return list;
        }
        break;
    case CHILD_WINDOW:
        // Creates the nested window with this type's size as its reference area: inside a 400 by
        // 300 window type, a child window is placed relative to 400 by 300, not to the screen.
        if (const auto* window = As<CWindowType>(type)) child = window->BuildWindow(graphics, gui, scene, w, h, container);
        break;
    default:
        // 3D buttons, multi-sprite buttons, 3D areas and overlapping boxes have no maker yet.
        LOG(LOG_OSTREL_ERROR) << "Window type " << m_name << ": the child \"" << name
                              << "\" is of a kind windows do not make yet; skipped." << std::endl;
        return nullptr;
    }
    if (child == nullptr) {
        if (!known)
            LOG(LOG_OSTREL_ERROR) << "Window type " << m_name << ": no child type \"" << name << "\"." << std::endl;
        return nullptr;
    }
    gui.AddWidget(child);
    // A nested window is left out because BuildWindow already received the container as its
    // parent.
    if (kind != CHILD_WINDOW) child->SetParent(container);
    return child;
}
