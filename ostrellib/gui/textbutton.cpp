// The text button: its picture, sounds, frames by state, tooltip and shortcut.
#include "gui/textbutton.h"

#include "graphics/graphics.h"
#include "graphics/textsprite.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "sound/sound.h"

// Builds one picture from a button's look and keeps its frame, sounds and tooltip in step with the
// button's state. The constructor makes the picture either as a text object or through MakeSprite,
// and registers the button as its collision observer. After that UpdateGraphic picks an Enter
// method from m_state, and that method compares m_currentFrame with its own frame to tell a fresh
// entry from a repeat. m_picture and m_object point to the same object and change together. The
// picture may be null, so the code checks it before use.
void PlaceWidgetPicture(CGraphicalObject* picture, int32_t orientation, SPoint position, int32_t parentWidth,
                        int32_t parentHeight) {
    if (picture == nullptr) return;
    const SPoint placed = PlaceByOrientation(orientation, position, parentWidth, parentHeight);
    picture->SetPosition(SPoint{static_cast<int16_t>(placed.x), static_cast<int16_t>(placed.y)});
}

// SetFrame reaches every kind of picture; the cast yields null for anything but a text sprite, so
// only those go on to SetState.
void ShowWidgetFrame(CGraphicalObject* picture, int16_t frame) {
    if (picture == nullptr) return;
    picture->SetFrame(frame);
    // A text sprite of several frames shows the state by its frame, as a sprite does; one of a single
    // frame through its technique.
    if (const auto* text = dynamic_cast<CTextSprite*>(picture); text != nullptr && !text->HasFrames()) {
        // The state number is the frame number itself: hovering passes 3 to both SetFrame and
        // SetState.
        picture->SetState(static_cast<uint16_t>(frame));
    }
}

void PlayWidgetSound(int32_t id) {
    if (id != -1) GetSound()->Play(id);
}

namespace {
// An unnamed sound is not looked up; it becomes -1, the id PlayWidgetSound skips.
int32_t SoundIdOf(const std::string& name) { return name.empty() ? -1 : FindSoundId(name, true); }
}  // namespace

// The type is kept by reference and read again whenever a caption is built, so it must outlive the
// button.
CTextButton::CTextButton(const CButtonType& type, CGraphics& graphics, CGui& gui, const SButtonLook& look)
    : CButton(&type, gui),
      m_graphics(graphics),
      m_position(look.position),
      m_initialPosition(look.position),
      m_text(look.text),
      m_parent(look.parent),
      m_orientation(look.orientation),
      m_parentWidth(look.parentWidth),
      m_parentHeight(look.parentHeight),
      m_size{look.width, look.height},
      m_buttonType(type) {
    if (!type.GetShortcut().empty()) {
        m_shortcut = gui.GetKeyboard() != nullptr ? gui.GetKeyboard()->KeyFromName(type.GetShortcut())
                                                  : KeyFromName(type.GetShortcut());
    }
    // The font has to be set before the picture is made, because MakeSprite reads m_font to choose
    // between a captioned and a plain sprite.
    if (!look.fontName.empty()) m_font = graphics.GetFont(look.fontName);
    if (!look.text.empty() && !look.fontName.empty() && look.spriteName.empty()) {
        // Only a look with text and font but no sprite name comes here; text with a sprite name
        // goes through MakeSprite, which does its own placing.
        m_picture = graphics.CreateTextObject(type.GetName(), look.text, look.fontName, std::string(), look.width,
                                              look.height, 0, 0, look.parent, type.GetFormat(), false);
        if (m_picture != nullptr) PlaceWidgetPicture(m_picture, m_orientation, m_position, m_parentWidth, m_parentHeight);
    } else {
        m_picture = MakeSprite(look.spriteName);
    }
    m_object = m_picture;
    if (m_picture != nullptr) {
        graphics.AddCollisionObserver(m_picture, this);
        // ShowFrame would do nothing here: m_currentFrame already starts at 1, so frame 1 has to
        // be given to the picture directly.
        ShowWidgetFrame(m_picture, 1);
    }
    m_hoverSound = SoundIdOf(type.GetOverSound());
    m_releaseSound = SoundIdOf(type.GetUpSound());
    m_pressSound = SoundIdOf(type.GetDownSound());
    m_clickSound = SoundIdOf(type.GetClickSound());
    // The picture's own click sound is a fallback for a type that names none, which is why this
    // follows the making of the picture.
    if (type.GetClickSound().empty() && m_picture != nullptr) m_clickSound = SoundIdOf(m_picture->GetClickSound());
    if (!look.tooltipType.empty() && look.tooltipType != "NOTOOLTIP") {
        m_tooltip.MakeBox(gui, look.tooltipType, m_position, look.tooltipText, look.delayedTooltipText);
    }
}

CTextButton::~CTextButton() { DestroyPicture(); }

// Returns the new sprite without touching m_picture, so SetSpriteType can still keep the old
// picture when this gives null.
C2dVisibleObject* CTextButton::MakeSprite(const std::string& spriteName) {
    // A caption needs a sprite that draws text: a plain sprite type lends its picture to one.
    C2dVisibleObject* sprite =
        !m_text.empty() && m_font != nullptr
            ? m_graphics.CreateTextSprite(spriteName, m_text, m_font, m_buttonType.GetFormat(), m_parent)
            : m_graphics.Create2dObject(spriteName, m_parent, false, std::string());
    if (sprite == nullptr) return nullptr;
    PlaceWidgetPicture(sprite, m_orientation, m_position, m_parentWidth, m_parentHeight);
    return sprite;
}

// The observer is removed while the picture still exists. Both pointers are then cleared, which
// makes a second call harmless.
void CTextButton::DestroyPicture() {
    if (m_picture == nullptr) return;
    m_graphics.RemoveCollisionObserver(m_picture, this);
    m_graphics.Destroy2dObject(m_picture, false);
    m_picture = nullptr;
    m_object = nullptr;
}

void CTextButton::ShowFrame(int16_t frame) {
    // Every frame comes here; only a change of frame reaches the picture.
    if (frame == m_currentFrame) return;
    // The frame is recorded even without a picture, so the entry sounds still play once per
    // change.
    m_currentFrame = frame;
    ShowWidgetFrame(m_picture, frame);
}

void CTextButton::UpdateGraphic(CMouse*) {
    switch (m_state) {
    case STATE_PRESSED: EnterPressed(); break;
    case STATE_HOVERED: EnterHover(); break;
    case STATE_DISABLED: EnterDisabled(); break;
    default: EnterNormal(); break;
    }
}

void CTextButton::EnterNormal() {
    // Read before ShowFrame, which overwrites m_currentFrame. Going from 2 to 1 gives true and
    // plays the sound; the next update finds 1 and stays silent. Coming from 3 or 4 counts as
    // well.
    const bool entered = m_currentFrame != 1;
    ShowFrame(1);
    m_tooltip.Restart();
    if (entered) PlayWidgetSound(m_releaseSound);
}

void CTextButton::EnterPressed() {
    const bool entered = m_currentFrame != 2;
    ShowFrame(2);
    m_tooltip.Restart();
    if (entered) PlayWidgetSound(m_pressSound);
}

void CTextButton::EnterHover() {
    // The sound and the event come before ShowFrame, so a handler that asks for the current frame
    // still gets the previous one. Going from pressed, 2 to 3, raises them again.
    if (m_currentFrame != 3) {
        PlayWidgetSound(m_hoverSound);
        RaiseHoverStart();
    }
    ShowFrame(3);
    // Unlike the sound, this runs on every update spent in the hovered state.
    m_tooltip.Rest();
}

void CTextButton::EnterDisabled() {
    ShowFrame(4);
    m_tooltip.Restart();
}

void CTextButton::PlayClickSound() { PlayWidgetSound(m_clickSound); }

// The picture is only detached and hidden here; it stays allocated, and m_picture valid, until the
// destructor destroys it.
void CTextButton::Delete() {
    m_tooltip.Remove();
    if (m_picture != nullptr) {
        m_picture->Detach();
        m_picture->Hide();
    }
    m_deletePending = true;
}

void CTextButton::Show() {
    m_visible = true;
    if (m_picture != nullptr) m_picture->Show();
    m_tooltip.Reveal();
}

void CTextButton::Hide() {
    m_visible = false;
    if (m_picture != nullptr) m_picture->Hide();
    m_tooltip.Hide();
}

uint32_t CTextButton::GetSize() const {
    if (m_picture == nullptr) return 0;
    const SSize16 size = m_picture->GetSize();
    return PackPoint(size.width, size.height);
}

void CTextButton::SetParent(CGraphicalObject* parent) {
    m_parent = parent;
    if (m_picture != nullptr) m_graphics.Reparent2dObject(m_picture, parent);
}

void CTextButton::BringToFront() {
    if (m_picture != nullptr) m_graphics.Reparent2dObject(m_picture, m_parent);
    m_gui.MoveToFront(this);
}

void CTextButton::MoveToTopLayer() {
    if (m_picture != nullptr) m_graphics.Reparent2dObjectToLayer(m_picture, m_parent);
    m_gui.MoveToBack(this);
}

void CTextButton::SetBlockingInput(bool blocks) {
    m_blocksInput = blocks;
    if (m_picture != nullptr) m_picture->SetAlwaysHit(blocks);
}

// m_position keeps the coordinates as given, before orientation, and GetPosition returns those.
// The placed result goes only to the picture.
void CTextButton::SetPosition(int16_t x, int16_t y) {
    m_position = SPoint{x, y};
    PlaceWidgetPicture(m_picture, m_orientation, m_position, m_parentWidth, m_parentHeight);
}

uint32_t CTextButton::GetScreenPosition() const {
    if (m_picture == nullptr) return 0;
    const SFloatPoint at = m_picture->GetAbsolutePosition();
    return PackPoint(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
}

void CTextButton::SetText(const std::string& text, CFont* font) {
    m_text = text;
    // A font passed in serves this call only. m_font is unchanged, and a later SetSpriteType
    // builds its caption with that one.
    CFont* used = font != nullptr ? font : m_font;
    if (used != nullptr && m_picture != nullptr) m_picture->SetTextWithFont(m_graphics, text, used, m_buttonType.GetFormat());
}

bool CTextButton::SetSpriteType(const std::string& spriteName) {
    if (m_graphics.GetSpriteType(spriteName) == nullptr) return false;
    // The new picture is made before the old one is destroyed, so a failure returns with the old
    // look intact.
    C2dVisibleObject* made = MakeSprite(spriteName);
    if (made == nullptr) return false;
    // Read before DestroyPicture, since the picture holds its own visibility; m_visible stands in
    // only when there is no picture.
    const bool shown = m_picture != nullptr ? m_picture->IsVisible() : m_visible;
    DestroyPicture();
    m_picture = made;
    m_object = made;
    m_graphics.AddCollisionObserver(m_picture, this);
    // The new picture takes over the current frame directly, as ShowFrame would see no change and
    // return. No entry sound plays.
    ShowWidgetFrame(m_picture, m_currentFrame);
    m_picture->SetSecondFrame(m_secondFrame);
    if (shown) m_picture->Show();
    else m_picture->Hide();
    return true;
}

void CTextButton::SetSecondFrame(int16_t frame) {
    m_secondFrame = frame;
    if (m_picture != nullptr) m_picture->SetSecondFrame(frame);
}

int16_t CTextButton::GetSecondFrame() const { return m_picture != nullptr ? m_picture->GetSecondFrame() : -1; }

void CTextButton::SetCountry(int32_t countryIndex) {
    if (m_picture != nullptr) m_picture->SetCountryIndex(countryIndex);
}

int32_t CTextButton::GetCountry() const { return m_picture != nullptr ? m_picture->GetCountryIndex() : -1; }

void CTextButton::Animate() {
    if (m_picture != nullptr) m_picture->Animate();
}

void CTextButton::Clip(int32_t right, int32_t bottom, int32_t left, int32_t top) {
    if (m_picture == nullptr) return;
    m_picture->SetCropRightBottom(right, bottom);
    m_picture->SetCropLeftTop(left, top);
}
