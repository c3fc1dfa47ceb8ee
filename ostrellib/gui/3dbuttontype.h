// C3dButtonType, the `3dButtonType` definitions: a button shown as a mesh of the 3D interface, with
// its caption and tooltip. A type with a parent takes the values it left unset from its ancestors; a
// chain that ends without tooltip values gives the defaults. A 3D button type has no orientation.
#pragma once

#include <array>
#include <string>

#include "gui/guitype.h"

class C3dButtonType : public CGuiType {
public:
    C3dButtonType(CGraphics& graphics, CGui& gui);
    C3dButtonType();

    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap& types) override { InheritFromAncestors(types); }
    std::string GetParentName() const override { return m_parent; }

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetButtonMesh() const { return m_buttonMesh; }
    const std::string& GetTooltip() const { return m_tooltip; }
    // The keys as read and resolved.
    const std::string& GetTooltipTextKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipTextKey() const { return m_delayedTooltipText; }
    const std::string& GetButtonTextKey() const { return m_buttonText; }
    const std::string& GetButtonFont() const { return m_buttonFont; }
    SPoint GetPosition() const { return m_position; }
    const std::array<float, 3>& Get3dPosition() const { return m_position3d; }
    // The texts as shown, looked up when a widget is made with the GUI's text parameters, an empty key
    // included.
    std::string GetTooltipText(const CGui& gui) const;
    std::string GetDelayedTooltipText(const CGui& gui) const;
    std::string GetButtonText(const CGui& gui) const;

    // The position counts as set while both coordinates are 0 or more; the 3D position always.
    bool IsAttributeSet(int32_t keyword) const override;

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;
    bool EndsWithTooltipDefaults() const override { return true; }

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
    // A block that gives none places the button at the scene's origin.
    std::array<float, 3> m_position3d = {};
};
