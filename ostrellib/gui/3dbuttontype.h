// C3dButtonType, the `3dButtonType` definitions: a button shown as a mesh of the 3D interface, with
// its caption and tooltip. A type with a parent takes the values it left unset from its ancestors; a
// chain that ends without tooltip values gives the defaults.
#pragma once

#include <string>

#include "gui/guitype.h"

class C3dButtonType : public CGuiType {
public:
    using CGuiType::CGuiType;

    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap& types) override { InheritFromAncestors(types); }
    std::string GetParentName() const override { return m_parent; }

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetButtonMesh() const { return m_buttonMesh; }
    const std::string& GetTooltip() const { return m_tooltip; }
    const std::string& GetTooltipText() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipText() const { return m_delayedTooltipText; }
    const std::string& GetButtonText() const { return m_buttonText; }
    const std::string& GetButtonFont() const { return m_buttonFont; }
    SPoint GetPosition() const { return m_position; }
    const float* Get3dPosition() const { return m_position3d; }

protected:
    std::string GetInheritanceParent() const override { return m_parent; }
    bool IsIncomplete() const override;
    bool TakeUnsetFrom(const CGuiType& ancestor) override;
    void FillDefaults() override;

private:
    std::string m_textureFile;
    std::string m_parent;
    std::string m_tooltip;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_buttonMesh;
    std::string m_buttonText;
    std::string m_buttonFont;
    SPoint m_position;
    float m_position3d[3] = {};
};
