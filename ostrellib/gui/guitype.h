// CGuiType: the base of the type definitions that .gui files declare (a button's sprites and sounds, a
// text box's font and size, ...). A type is read from its block, kept by name, and completed once
// after all files are read (Resolve): types with a parent take the values they left unset from their
// ancestors, and orientation texts become numbers. Widgets are made from the types later.
//
// CNestedGuiTypes is a table of owned types by name: the GUI's, and the nested types of the container
// types (a scroll bar type's buttons, a layout's positions).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/point.h"
#include "gui/ternary.h"
#include "persist/persistent.h"
#include "text/textdatabase.h"

class CGraphics;
class CGui;
class CGuiType;

using TGuiTypeMap = CTernary<CGuiType*>;

// The orientation numbers of widgets: the corner or centre of the area the position counts from.
enum EOrientation : int32_t {
    ORIENTATION_UPPER_LEFT = 0,
    ORIENTATION_UPPER_RIGHT = 1,
    ORIENTATION_LOWER_LEFT = 2,
    ORIENTATION_LOWER_RIGHT = 3,
    ORIENTATION_CENTER = 4,
    ORIENTATION_CENTER_UP = 5,
    ORIENTATION_CENTER_DOWN = 6,
};
// Exact, case-sensitive names; any other text gives 0.
int32_t ParseOrientation(const std::string& text);

// The keyword of a key of a type block. The text lexer takes a word that starts with a digit for a
// number, so "3dButtonType" and "3dposition" arrive as number keys with their text: such a key is taken
// as the keyword of its text. Any other key keeps its kind.
int32_t GuiKeyKind(CReader& reader, int32_t kind);

// Alignments of texts (`format`): "left" 0, "right" 1, "centre" 2.
enum EFormat : int32_t { FORMAT_LEFT = 0, FORMAT_RIGHT = 1, FORMAT_CENTRE = 2 };
// The value token compared with the keywords left, right and centre; any other value (a quoted string,
// a block) leaves the format unchanged.
void ReadFormat(CReader& reader, int32_t& format);

// The value of one attribute as a type hands it to another: a text, a point, a real, an integer or a
// 3D point.
using TGuiAttribute = std::variant<std::monostate, std::string, SPoint, float, int32_t, std::array<float, 3>>;

class CGuiType : public CPersistent {
public:
    CGuiType(CGraphics& graphics, CGui& gui) : m_graphics(&graphics), m_gui(&gui) {}
    CGuiType() = default;
    // A type that inherits the required attributes by its parent.
    CGuiType(CGraphics& graphics, CGui& gui, std::span<const int32_t> required)
        : m_graphics(&graphics), m_gui(&gui), m_requiredAttributes(required) {}
    explicit CGuiType(std::span<const int32_t> required) : m_requiredAttributes(required) {}

    // `name`; any other key is skipped with its value, without a message.
    void HandleToken(CReader& reader, int32_t kind) override;
    virtual const std::string& GetName() const { return m_name; }
    // Completes the type with the table it was read into.
    virtual void Resolve(const TGuiTypeMap& types) = 0;
    // The parent type's name (empty for types that inherit nothing by it).
    virtual std::string GetParentName() const = 0;

    // The attributes a type takes from its ancestors while they are unset, by keyword, in the order
    // of taking; none for the types that inherit nothing.
    std::span<const int32_t> GetRequiredAttributes() const { return m_requiredAttributes; }
    // Whether the attribute holds a value: a text when it is not empty, a real when it is not 0, a point
    // when neither coordinate is 0; a class may count its own attributes otherwise. An attribute the
    // type does not have counts as set.
    virtual bool IsAttributeSet(int32_t keyword) const;
    // A copy of the attribute (nothing for one the type does not have).
    TGuiAttribute GetAttribute(int32_t keyword) const;
    // Stores a value taken from the parent; a value of another form is not stored.
    void SetAttribute(int32_t keyword, const TGuiAttribute& value);
    // Some required attribute is unset.
    bool IsIncomplete() const;
    // Makes the next Resolve take the attributes from the ancestors again (a table does it before it
    // resolves its types).
    void ForgetInheritance() { m_inherited = false; }

protected:
    // Where the attribute is stored in this type; nothing for one it does not have.
    using TAttributeStorage =
        std::variant<std::monostate, std::string*, SPoint*, float*, int32_t*, std::array<float, 3>*>;
    virtual TAttributeStorage FindAttribute(int32_t) { return {}; }
    TAttributeStorage FindAttribute(int32_t keyword) const { return const_cast<CGuiType*>(this)->FindAttribute(keyword); }
    // Whether a chain of parents that ends gives the unset required tooltip attributes their defaults.
    virtual bool EndsWithTooltipDefaults() const { return false; }
    // The walk: from the parent up while the type is incomplete, taking the unset required attributes
    // in list order from each ancestor. It stops at a type without parent, at the type's own name, at a
    // name of no type, at a type of another class, or at a type met before; then the button types fill
    // their unset tooltip attributes with the defaults. Runs once until ForgetInheritance.
    void InheritFromAncestors(const TGuiTypeMap& types);
    // The localised text of a key with the GUI's text parameters ("*" gives empty), reported against
    // the requester when it is missing; an empty key is looked up only when asked to.
    std::string Localise(const SSourceLocation& requester, const std::string& key, const CGui* gui,
                         bool lookUpEmpty = false) const;
    std::string Localise(const SSourceLocation& requester, const std::string& key) const {
        return Localise(requester, key, m_gui);
    }

    std::string m_name;
    CGraphics* m_graphics = nullptr;
    CGui* m_gui = nullptr;
    std::span<const int32_t> m_requiredAttributes;

private:
    // The type of the parent name when the walk goes on to it: a type of this class, not met before.
    CGuiType* FindAncestor(const TGuiTypeMap& types, const std::string& name) const;
    // One walk, which ends at the first ancestor that has walked already.
    void WalkAncestors(const TGuiTypeMap& types);

    // The type has taken from its ancestors since the table last resolved.
    bool m_inherited = false;
};

// The tooltip texts a button type gets when its ancestors give it none.
inline constexpr const char* DefaultTooltip = "NOTOOLTIP";
inline constexpr const char* DefaultTooltipText = "Please add Text";
inline constexpr const char* DefaultDelayedTooltipText = "Please add Text To the delayTooltip";

// Owned types by name. A later type of a name hides the earlier one, which lives on with the table.
class CNestedGuiTypes {
public:
    // Makes the type's block read: the value must be a block; the type is kept under its name.
    void ReadInto(CReader& reader, std::unique_ptr<CGuiType> type);
    void Add(std::unique_ptr<CGuiType> type);
    // A file's types are kept in one batch, which keeps the table shallow. The batch stores its entries
    // in an order of its own: at its end each name it read is stored again with the last type read
    // under it, so that within a file too a later type of a name hides the earlier one.
    void BeginBatch();
    void EndBatch();
    CGuiType* Find(const std::string& name) const { return m_map.Find(name); }
    // Resolve on every type the table finds, in the table's order, with the table.
    void ResolveAll();
    const TGuiTypeMap& GetMap() const { return m_map; }
    TGuiTypeMap& GetMap() { return m_map; }
    size_t GetCount() const { return m_owned.size(); }

private:
    TGuiTypeMap m_map;
    std::vector<std::unique_ptr<CGuiType>> m_owned;
    // The first type of the running batch in m_owned.
    size_t m_batchStart = 0;
};
