// Native types: their keys, the assignment to province templates, the database and the uprising ids.
#include "definitions/nativetype.h"

#include <memory>

#include "log/logstream.h"
#include "map/listreading.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
// Reads the native types, hands each one to the province templates it lists, and numbers native
// uprisings. Load fills the table first and only then walks the finished types, so assignment and
// logging see complete province lists. Graphics and unit point at null objects until a known name
// replaces them. The uprising counter stands apart from the database, so Release does not reset
// it.
constexpr uint32_t NativeUprisingIdType = 40;

uint32_t& UprisingCounter() {
    static uint32_t counter = 1;
    return counter;
}
}  // namespace

// The later initialisers read m_name because name has been moved from by then. The getters
// dereference m_graphics and m_unit unchecked, so both must start at a null object.
CNativeType::CNativeType(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)),
      m_name(std::move(name)),
      m_localizedName(LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_index(index),
      m_graphics(&CNullGraphicalCultureType::GetInstance()),
      m_unit(&CNullSubUnitDefinition::GetInstance()) {}

void CNativeType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_GRAPHICS: {
            // A name that no type has keeps the null type, so the graphics are never missing.
            const CGraphicalCultureType* type =
                CGraphicalCultureTypeDatabase::GetInstance().FindByName(reader.GetValue().GetText());
            m_graphics = type ? type : &CNullGraphicalCultureType::GetInstance();
            break;
        }
        case KEYWORD_UNIT: ReadUnit(reader); break;
        // Returns instead of breaking, so the list does not reach the SkipValue that the
        // single-value keys share.
        case KEYWORD_PROVINCES: ReadIntList(reader, [this](int32_t id) { m_provinces.AddTail(id); }); return;
        default: break;
    }
    reader.SkipValue();
}

void CNativeType::ReadUnit(CReader& reader) {
    const std::string name = reader.GetValue().GetText();
    if (const CSubUnitDefinition* unit = FindSubUnitDefinition(name)) {
        m_unit = unit;
        return;
    }
    // The natives then raise the null unit type; no one reads a missing type.
    LOG(LOG_ERROR) << "unknown unit '" << name << "' of native type '" << m_name << "' in file " << reader.GetFileName()
                   << std::endl;
    m_unit = &CNullSubUnitDefinition::GetInstance();
}

CNullNativeType::CNullNativeType() : CNativeType("noNativeType", 0) {}

CNullNativeType& CNullNativeType::GetInstance() {
    static CNullNativeType instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CNativeTypeDatabase> g_nativeTypeDatabase;
}  // namespace

CNativeTypeDatabase& CNativeTypeDatabase::GetInstance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!g_nativeTypeDatabase) g_nativeTypeDatabase.reset(new CNativeTypeDatabase);
    return *g_nativeTypeDatabase;
}

void CNativeTypeDatabase::Release() {
    g_nativeTypeDatabase.reset();
}

void CNativeTypeDatabase::Load(CReader& reader, TNativeTypeTarget& target) {
    m_table.Load(reader, &CNullNativeType::GetInstance());
    const int32_t templateCount = target.GetProvinceTemplateCount();
    for (const CNativeType* type : m_table.GetEntries()) {
        for (int32_t id : type->GetProvinces()) {
            // With 3 templates the ids 0 to 2 pass; a bad id costs only itself, and the type's
            // other provinces are still assigned.
            if (id >= 0 && id < templateCount)
                target.SetProvinceNativeType(id, *type);
            else
                LOG(LOG_ERROR) << "Province id " << id << " of native type '" << type->GetTag()
                               << "' is no province of the map in file " << reader.GetFileName() << std::endl;
        }
    }
    for (const CNativeType* type : m_table.GetEntries()) {
        LOG(LOG_SETUP) << "NativeType #" << type->GetIndex() << " tag = " << type->GetTag()
                       << " name = " << type->GetLocalizedName() << " provinces = " << type->GetProvinces().GetCount()
                       << std::endl;
    }
}

SObjectId NewNativeUprisingId() {
    return SObjectId{NativeUprisingIdType, UprisingCounter()++};
}

// This is the next number to be given, not the last one: after ids 1 and 2 it returns 3, and
// setting 3 on loading continues without a duplicate.
uint32_t GetNativeUprisingCounter() {
    return UprisingCounter();
}

void SetNativeUprisingCounter(uint32_t counter) {
    UprisingCounter() = counter;
}
