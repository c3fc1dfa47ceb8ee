// The group types: CRadioButtonGroupType (`radioButtonGroupType`, nested button types and the names
// of its radio buttons) and CScrollbarGroupType (`scrollbargroupType`, nested scroll bar types and the
// names of its member bars). Each keeps its nested types in its own table and takes only its priority
// from the type its parent names, when its own is 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/guitype.h"

class CGroupType : public CGuiType {
public:
    using CGuiType::CGuiType;

    // The nested types first, with the own table; then the priority.
    void Resolve(const TGuiTypeMap& types) override;
    // Groups name no parent to the outside, although they read one.
    std::string GetParentName() const override { return std::string(); }

    const CNestedGuiTypes& GetNestedTypes() const { return m_nestedTypes; }
    uint16_t GetPriority() const { return m_priority; }
    const std::vector<std::string>& GetMemberNames() const { return m_memberNames; }

protected:
    // The keys of both groups: the nested keyword and the member keyword given.
    void HandleGroupToken(CReader& reader, int32_t kind, int32_t nestedKind, int32_t memberKind);
    virtual std::unique_ptr<CGuiType> MakeNested() const = 0;

    CNestedGuiTypes m_nestedTypes;
    std::string m_parent;
    uint16_t m_priority = 0;
    std::vector<std::string> m_memberNames;
};

class CRadioButtonGroupType : public CGroupType {
public:
    using CGroupType::CGroupType;
    void HandleToken(CReader& reader, int32_t kind) override;

protected:
    std::unique_ptr<CGuiType> MakeNested() const override;
};

class CScrollbarGroupType : public CGroupType {
public:
    using CGroupType::CGroupType;
    void HandleToken(CReader& reader, int32_t kind) override;

protected:
    std::unique_ptr<CGuiType> MakeNested() const override;
};
