// CGuiType: the base of the type definitions that .gui files declare (a button's sprites and sounds, a
// text box's font and size, ...). A type is read from its block, kept by name, and completed once
// after all files are read (Resolve): types with a parent take the values they left unset from their
// ancestors, and orientation texts become numbers. Widgets are made from the types later.
//
// CNestedGuiTypes is a table of owned types by name: the GUI's, and the nested types of the container
// types (a scroll bar type's buttons, a layout's positions).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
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

// Alignments of texts (`format`): "left" 0, "right" 1, "centre" 2.
enum EFormat : int32_t { FORMAT_LEFT = 0, FORMAT_RIGHT = 1, FORMAT_CENTRE = 2 };
// The value token compared with the keywords left, right and centre; any other value (a quoted string,
// a block) leaves the format unchanged.
void ReadFormat(CReader& reader, int32_t& format);

// Inheritance: an own value that counts as unset takes the ancestor's.
template <class T, class IsSet>
void TakeIfUnset(T& own, const T& ancestor, IsSet isSet) {
    if (!isSet(own)) own = ancestor;
}
inline bool IsTextSet(const std::string& text) { return !text.empty(); }
inline bool IsPointSet(SPoint point) { return point.x != 0 && point.y != 0; }
inline bool IsRealSet(float value) { return value != 0.0f; }

class CGuiType : public CPersistent {
public:
    CGuiType(CGraphics& graphics, CGui& gui) : m_graphics(&graphics), m_gui(&gui) {}
    CGuiType() = default;

    // `name`; any other key is skipped with its value, without a message.
    void HandleToken(CReader& reader, int32_t kind) override;
    const std::string& GetName() const { return m_name; }
    // Completes the type with the table it was read into.
    virtual void Resolve(const TGuiTypeMap& types) = 0;
    // The parent type's name (empty for types that inherit nothing by it).
    virtual std::string GetParentName() const = 0;

protected:
    // The parent whose values are taken; the walk of the ancestors follows this name.
    virtual std::string GetInheritanceParent() const { return std::string(); }
    // Whether some inheritable value is unset.
    virtual bool IsIncomplete() const { return false; }
    // Takes the ancestor's values for the unset inheritable ones; false when the ancestor is of
    // another class (nothing taken).
    virtual bool TakeUnsetFrom(const CGuiType&) { return false; }
    // The values the walk leaves unset once it has ended; nothing here.
    virtual void FillDefaults() {}
    // The walk: from the parent up while the type is incomplete; it stops at a type without parent, at
    // the type's own name, at a name of no type, at a type of another class, or at a type met before.
    void InheritFromAncestors(const TGuiTypeMap& types);
    // The localised text of a key read from the file (empty stays empty, "*" gives empty).
    std::string Localise(const SSourceLocation& requester, const std::string& key) const;

    std::string m_name;
    CGraphics* m_graphics = nullptr;
    CGui* m_gui = nullptr;
};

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
