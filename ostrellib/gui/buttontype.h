// CButtonType, the `guiButtonType` definitions: a button's size, sprites, caption, tooltip, sounds
// and shortcut. A type with a parent takes its quad-texture sprite and tooltip texts from its
// ancestors, never its position; a chain that ends without tooltip texts gives the defaults.
#pragma once

#include <string>

#include "gui/guitype.h"

class CButtonType : public CGuiType {
public:
    using CGuiType::CGuiType;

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
    const std::string& GetTooltipText() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipText() const { return m_delayedTooltipText; }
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
    // The tooltip texts as shown: localised when a widget is made.
    std::string GetLocalisedTooltipText() const { return Localise(OSTREL_TEXT_SOURCE, m_tooltipText); }
    std::string GetLocalisedDelayedTooltipText() const { return Localise(OSTREL_TEXT_SOURCE, m_delayedTooltipText); }

protected:
    std::string GetInheritanceParent() const override { return m_parent; }
    bool IsIncomplete() const override;
    bool TakeUnsetFrom(const CGuiType& ancestor) override;
    void FillDefaults() override;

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

// The tooltip texts a button type gets when its ancestors give it none.
inline constexpr const char* DefaultTooltip = "NOTOOLTIP";
inline constexpr const char* DefaultTooltipText = "Please add Text";
inline constexpr const char* DefaultDelayedTooltipText = "Please add Text To the delayTooltip";
