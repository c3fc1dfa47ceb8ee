// CWindowType, the `windowType` definitions: a window's placement and look (position, size,
// orientation, background button, borders, sounds, moveable) and the types of its children, nested
// blocks it owns, with their names kept by kind in declaration order. Unset size, position, background
// and borders come from the parent window type (a walk that ends at a missing parent or a loop, keeping
// what it gathered); a nested window type finds its parent among its container's children. BuildWindow
// makes a CFixedWindow of the type; the child creators make each child from its type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/guitype.h"

class C3dScene;
class CFixedWindow;
class CGraphicalObject;
class CGuiObject;

// The kinds of a window's children, in the order of the type's name lists.
enum EWindowChildKind : int32_t {
    CHILD_BUTTON = 0,
    CHILD_MULTI_SPRITE_BUTTON,
    CHILD_3D_BUTTON,
    CHILD_TEXT_BOX,
    CHILD_INSTANT_TEXT_BOX,
    CHILD_SCROLLBAR,
    CHILD_EDIT_BOX,
    CHILD_ICON,
    CHILD_CHECK_BOX,
    CHILD_WINDOW,
    CHILD_LIST_BOX,
    CHILD_3D_GUI,
    CHILD_OVERLAPPING_BOX,
    CHILD_KIND_COUNT
};

class CWindowType : public CGuiType {
public:
    // Window types nested deeper than this inside one another are skipped (logged), so that a file of
    // endlessly nested blocks is read, resolved and built within a bounded depth.
    static constexpr int32_t MaxNesting = 32;

    CWindowType(CGraphics& graphics, CGui& gui);
    CWindowType();

    void HandleToken(CReader& reader, int32_t kind) override;
    // The child types first (with the own table), then inheritance, then the full screen's size.
    void Resolve(const TGuiTypeMap& types) override;
    std::string GetParentName() const override { return m_parent; }

    // A window of this type, hidden, placed in the reference area, its container under the parent
    // object when one is given; the caller adds it to the GUI.
    CFixedWindow* BuildWindow(CGraphics& graphics, CGui& gui, C3dScene* scene, int32_t referenceWidth,
                              int32_t referenceHeight, CGraphicalObject* parent) const;
    // The child of the kind and name made from its type (this type's children, else its parent type's),
    // added to the GUI; none, logged, when no child type of that name and kind is found or the kind has
    // no maker yet. Windows are made with this type's size as their reference area.
    CGuiObject* CreateChild(int32_t kind, const std::string& name, CGraphics& graphics, CGui& gui, C3dScene* scene,
                            CGraphicalObject* container) const;
    // The window's background: the sprite button of the button type named by `background`.
    CGuiObject* CreateBackground(CGraphics& graphics, CGui& gui, CGraphicalObject* container) const;
    // The child type of the name: this type's, else its parent window type's.
    const CGuiType* FindChildType(const std::string& name) const;

    const std::vector<std::string>& GetNames(int32_t kind) const { return m_names[kind]; }
    const std::vector<std::string>& GetAllChildren() const { return m_allChildren; }
    const CNestedGuiTypes& GetChildTypes() const { return m_childTypes; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetSize() const { return m_size; }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetVerticalBorder() const { return m_verticalBorder; }
    const std::string& GetHorizontalBorder() const { return m_horizontalBorder; }
    const std::string& GetVerticalScrollbar() const { return m_verticalScrollbar; }
    const std::string& GetHorizontalScrollbar() const { return m_horizontalScrollbar; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    float GetPriority() const { return m_priority; }
    int32_t GetMoveable() const { return m_moveable; }
    int32_t GetOrientation() const { return m_orientation; }
    bool IsFullScreen() const { return m_fullScreen; }

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;
    // Reads a nested type's block and keeps it among the child types (found by name) without listing it
    // among the children the window makes; the type's name, or empty when its block was not read. A
    // window type of the game makes those children itself.
    std::string ReadUnlistedChild(CReader& reader, std::unique_ptr<CGuiType> type);

private:
    // Reads a nested type's block, keeps the type and records its name by kind.
    void ReadChild(CReader& reader, std::unique_ptr<CGuiType> type, int32_t kind);

    std::string m_parent;
    std::string m_background;
    SPoint m_position;
    SPoint m_size;
    std::string m_verticalScrollbar;
    std::string m_horizontalScrollbar;
    std::string m_horizontalBorder;
    std::string m_verticalBorder;
    float m_priority = 0.0f;
    int32_t m_moveable = 1;
    CNestedGuiTypes m_childTypes;
    std::vector<std::string> m_names[CHILD_KIND_COUNT];
    bool m_fullScreen = false;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    std::vector<std::string> m_allChildren;
    std::string m_upSound;
    std::string m_downSound;
    // 0 for a type of the file's top level, one more for each window type around it.
    int32_t m_nesting = 0;
};
