// CTextButton: the standard button of the `.gui` files. Its picture is a sprite of four frames (normal,
// pressed, hovered, disabled), the sprite with a caption in a font, or a caption alone; it plays its
// hover, press, release and click sounds as its state changes, raises OnHoverStart when the pointer
// comes onto it, shows its two-stage tooltip while the pointer rests on it and answers its shortcut key.
// Made by CButtonType::CreateTextButton.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "graphics/graphicalobject.h"
#include "gui/button.h"
#include "gui/restingtooltip.h"

class C2dVisibleObject;
class CButtonType;
class CClock;
class CFont;
class CGraphics;
class CTextBox;

// What a text button or check box is made of, as its type's maker hands it over.
struct SButtonLook {
    std::string spriteName;
    SPoint position;
    std::string tooltipType;
    std::string tooltipText;
    std::string delayedTooltipText;
    CGraphicalObject* parent = nullptr;
    std::string text;
    std::string fontName;
    int32_t orientation = 0;
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CTextButton : public CButton {
public:
    // The look needs a sprite, or a text and a font (the maker refuses a type with neither).
    CTextButton(const CButtonType& type, CGraphics& graphics, CGui& gui, const SButtonLook& look);
    ~CTextButton() override;

    // The tooltip hidden and flagged for deletion, the picture detached and hidden, the button flagged.
    void Delete() override;
    // The picture shown, and the tooltip's until the next update hides it unless the pointer rests here.
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackPoint(m_position.x, m_position.y); }
    // The picture's size.
    uint32_t GetSize() const override;
    std::string GetText() const override { return m_text; }
    // The picture moved under the parent.
    void SetParent(CGraphicalObject* parent) override;
    // The picture under its parent again (the root without one), the button first in the GUI's list.
    void BringToFront() override;
    // The picture under the top layer of its parent, the button last in the GUI's list.
    void MoveToTopLayer() override;
    // The flag, and the picture hit wherever the mouse is while it is set.
    void SetBlockingInput(bool blocks) override;
    void PlayClickSound() override;
    // By state: EnterNormal, EnterPressed, EnterHover or EnterDisabled.
    void UpdateGraphic(CMouse* mouse) override;

    // Frame 1; the release sound when the frame was another; the tooltip restarted.
    virtual void EnterNormal();
    // Frame 2; the press sound when the frame was another; the tooltip restarted.
    virtual void EnterPressed();
    // The hover sound and OnHoverStart when the frame was not 3; frame 3; the tooltip rests.
    virtual void EnterHover();
    // Frame 4; the tooltip restarted.
    virtual void EnterDisabled();

    // Stores the position (as given) and places the picture by the orientation in the parent's area.
    void SetPosition(int16_t x, int16_t y);
    // The picture's screen position, truncated to 16-bit integers.
    uint32_t GetScreenPosition() const;
    // The caption; without a font the button's own. The picture rebuilds its text when a font results.
    void SetText(const std::string& text, CFont* font = nullptr);
    CFont* GetFont() const { return m_font; }
    // A new picture of the sprite type, with the caption when there are a text and a font; false, the
    // look kept, when no sprite type has the name.
    bool SetSpriteType(const std::string& spriteName);
    // Stored and given to the picture (a new picture of SetSpriteType gets it too).
    void SetSecondFrame(int16_t frame);
    // The picture's second frame; -1 without a picture.
    int16_t GetSecondFrame() const;
    // The country a shield picture shows, by its index in the country database; the other pictures
    // show none (-1).
    void SetCountry(int32_t countryIndex);
    int32_t GetCountry() const;
    void Animate();
    // The amounts by which the button sticks out of a scrolling window.
    void Clip(int32_t right, int32_t bottom, int32_t left, int32_t top);
    // The hover timer; tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

    C2dVisibleObject* GetGraphic() const { return m_picture; }
    // The tooltip's box once it has shown.
    CTextBox* GetTooltipBox() const { return m_tooltip.GetBox(); }
    bool HasTooltip() const { return m_tooltip.HasTooltip(); }
    const std::string& GetTooltipText() const { return m_tooltip.GetText(); }
    const std::string& GetDelayedTooltipText() const { return m_tooltip.GetDelayedText(); }
    int16_t GetCurrentFrame() const { return m_currentFrame; }
    int32_t GetHoverSound() const { return m_hoverSound; }
    int32_t GetPressSound() const { return m_pressSound; }
    int32_t GetReleaseSound() const { return m_releaseSound; }
    int32_t GetClickSoundId() const { return m_clickSound; }

private:
    // A sprite of the name (with the caption when there are text and font), under the parent.
    C2dVisibleObject* MakeSprite(const std::string& spriteName);
    void ShowFrame(int16_t frame);
    void DestroyPicture();

    CGraphics& m_graphics;
    SPoint m_position;
    SPoint m_initialPosition;
    C2dVisibleObject* m_picture = nullptr;
    CRestingTooltip m_tooltip;
    std::string m_text;
    CFont* m_font = nullptr;
    CGraphicalObject* m_parent;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    int32_t m_hoverSound = -1;
    int32_t m_pressSound = -1;
    int32_t m_releaseSound = -1;
    int32_t m_clickSound = -1;
    int16_t m_currentFrame = 1;
    int16_t m_secondFrame = 1;
    SPoint m_size;
    const CButtonType& m_buttonType;
};

// Places a widget's picture: the position by the orientation in the parent's area, 16-bit results.
void PlaceWidgetPicture(CGraphicalObject* picture, int32_t orientation, SPoint position, int32_t parentWidth,
                        int32_t parentHeight);
// Shows a widget's frame (1 to 4): a text sprite of one frame shows it as its state.
void ShowWidgetFrame(CGraphicalObject* picture, int16_t frame);
// Plays a sound id unless it is -1.
void PlayWidgetSound(int32_t id);
