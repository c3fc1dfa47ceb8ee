// CButtonType, the `guiButtonType` definitions (inside windows also `checkboxType` and
// `multiSpriteButtonType`): a button's size, sprites, caption, tooltip, sounds and shortcut. A type
// with a parent takes its quad-texture sprite and tooltip texts from its ancestors, never its
// position; a chain that ends without tooltip texts gives the defaults. The widgets are made by the
// type's makers, which hand each its values.
#pragma once

#include <cstdint>
#include <string>

#include "gui/guitype.h"

class CCheckBox;
class CGraphicalObject;
class CTextButton;
class CTooltipButton;
struct SButtonLook;

class CButtonType : public CGuiType {
public:
    CButtonType(CGraphics& graphics, CGui& gui);
    CButtonType();

    // The sprite button: the quad-texture sprite at the type's position, with the caller's value. The
    // caller adds it to the GUI.
    CTooltipButton* CreateSpriteButton(CGraphics& graphics, CGui& gui, int32_t value) const;
    // The text button of the type's sprite, caption, font, sounds and shortcut at its position, placed by
    // its orientation in the parent's area; none (the type's name logged) for a type with neither a
    // sprite nor a caption and font. The caller adds it to the GUI.
    CTextButton* CreateTextButton(CGraphics& graphics, CGui& gui, CGraphicalObject* parent, int32_t areaWidth,
                                  int32_t areaHeight) const;
    // The check box of the type's sprite with the caption as its label; none (logged) as for the text
    // button, and for a type without a sprite. The caller adds it to the GUI.
    CCheckBox* CreateCheckBox(CGraphics& graphics, CGui& gui, CGraphicalObject* parent, int32_t areaWidth,
                              int32_t areaHeight) const;

    void HandleToken(CReader& reader, int32_t kind) override;
    // Inheritance, then the orientation's number.
    void Resolve(const TGuiTypeMap& types) override;
    std::string GetParentName() const override { return m_parent; }

    // A tooltip box is made unless the tooltip is empty or "NOTOOLTIP".
    bool HasTooltipBox() const { return !m_tooltip.empty() && m_tooltip != "NOTOOLTIP"; }
    SPoint GetSize() const { return m_size; }
    SPoint GetPosition() const { return m_position; }
    const std::string& GetUpSprite() const { return m_upSprite; }
    const std::string& GetDownSprite() const { return m_downSprite; }
    const std::string& GetOverSprite() const { return m_overSprite; }
    const std::string& GetDisableSprite() const { return m_disableSprite; }
    const std::string& GetQuadTextureSprite() const { return m_quadTextureSprite; }
    const std::string& GetTooltip() const { return m_tooltip; }
    // The tooltip keys as read and resolved.
    const std::string& GetTooltipTextKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipTextKey() const { return m_delayedTooltipText; }
    const std::string& GetButtonText() const { return m_buttonText; }
    const std::string& GetButtonFont() const { return m_buttonFont; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetOrientation() const { return m_orientation; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    const std::string& GetOverSound() const { return m_overSound; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetShortcut() const { return m_shortcut; }
    const std::string& GetLuaFunction() const { return m_luaFunction; }
    // The tooltip texts as shown, looked up when a widget is made with the GUI's text parameters;
    // empty for an empty key.
    std::string GetTooltipText(const CGui& gui) const;
    std::string GetDelayedTooltipText(const CGui& gui) const;

    // The position always counts as set.
    bool IsAttributeSet(int32_t keyword) const override;

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;
    bool EndsWithTooltipDefaults() const override { return true; }

    SPoint m_size;
    SPoint m_position;
    std::string m_upSprite;
    std::string m_downSprite;
    std::string m_overSprite;
    std::string m_disableSprite;
    std::string m_quadTextureSprite;
    std::string m_parent;
    std::string m_tooltip;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_buttonText;
    std::string m_buttonFont;
    int32_t m_format = FORMAT_CENTRE;
    std::string m_orientationText = "UPPER_LEFT";
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    std::string m_upSound;
    std::string m_downSound;
    std::string m_overSound;
    std::string m_clickSound;
    std::string m_shortcut;
    std::string m_luaFunction;
};
