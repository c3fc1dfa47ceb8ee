// The dialog base: every in-game dialog that asks the player to agree or decline (confirmations, the
// quit dialog, proposals, message popups) is a CZAMDialog. A dialog is an updateable that the idler
// keeps until it reports that it is finished; it owns one dialog window (CZAMDialogGui) made by the
// game's GUI from a `zamdialogtype` block, connects the window's "AgreeButton" and "DeclineButton" to
// its accept and decline (on the button's click: the release after a press on it, or its shortcut),
// forwards placement, visibility and texts to the window and shows two country shields by name
// ("LeftShield", "RightShield"). A dialog never deletes itself: Close sets its closed flag, and the
// idler deletes it at its next frame; its window and shields go at the GUI's next input pass after.
//
// CZAMDialogGui is the fixed window of such a type with its shield icons, found by name without
// regard to case; a press of the left button on its background raises it and its shields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/point.h"
#include "gui/fixedwindow.h"
#include "gui/observerglue.h"
#include "gui/ternary.h"
#include "gui/updateable.h"

class C3dScene;
class CCountryTag;
class CGraphics;
class CGui;
class CIcon;
class CZAMDialogGuiType;
class CZAMIdler;

class CZAMDialogGui : public CFixedWindow {
public:
    // The fixed window of the type with one shown icon per shield type, in the type's order; the
    // background, sized to the type, raises the window when pressed.
    CZAMDialogGui(const CZAMDialogGuiType& type, CGraphics& graphics, CGui& gui, C3dScene* scene, SPoint referenceSize);
    ~CZAMDialogGui() override;

    // The text box "Title" (or "Description") gets the text.
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    // The button "AgreeButton" (or "DeclineButton") gets the text; nothing when it has none.
    void SetAgreeText(const std::string& text);
    void SetDeclineText(const std::string& text);
    // The shield icon shows the country's shield.
    void SetLeftShield(const CCountryTag& country);
    void SetRightShield(const CCountryTag& country);

    // The fixed window's operations with every shield icon, in the order of the shield names.
    void Show() override;
    void Hide() override;
    void BringToFront() override;
    void Kill();
    // The window beneath the screen's other 2D objects, its children at the end of the GUI's list.
    void SendToBack();

    CIcon* GetShield(const std::string& name) const { return m_shields.Find(name); }
    const std::vector<std::string>& GetShieldNames() const { return m_shieldNames; }

private:
    void SetShield(const char* name, const CCountryTag& country);
    template <class Visit>
    void ForEachShield(Visit visit) const;

    CTernary<CIcon*, 0> m_shields;
    std::vector<std::string> m_shieldNames;
    CButtonObserverGlue<CZAMDialogGui> m_backgroundGlue;
};

class CZAMDialog : public CUpdateable {
public:
    // The window of the dialog type made through the idler's GUI with its scene and shown at once, the
    // agree and decline buttons connected. An unknown type (logged by the GUI), or a screen without a
    // GUI, leaves the dialog without a window: it still closes like any other.
    CZAMDialog(CZAMIdler& idler, const std::string& typeName);
    // The glues taken off the buttons, the window and its shields marked for deletion.
    ~CZAMDialog() override;
    CZAMDialog(const CZAMDialog&) = delete;
    CZAMDialog& operator=(const CZAMDialog&) = delete;

    // OnUpdate first, on every call; false when it answered false or the dialog is closed.
    bool Update() override;
    // The base's accept and decline close the dialog.
    virtual void Accept() { Close(); }
    virtual void Decline() { Close(); }
    void Close() { m_closed = true; }
    bool IsClosed() const { return m_closed; }
    // The per-frame hook; the base answers true.
    virtual bool OnUpdate() { return true; }

    // The window's placement (two signed 16-bit coordinates).
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void BringToFront();
    virtual void SendToBack();
    // The window's position as its 2D object holds it, to be shifted and handed back to SetPosition.
    virtual SPoint GetPosition() const;
    virtual void Show();
    virtual void Hide();
    virtual void SetTitle(const std::string& text);
    virtual void SetDescription(const std::string& text);
    void SetLeftShield(const CCountryTag& country);
    void SetRightShield(const CCountryTag& country);
    // The window's "AgreeButton"; none when it has none.
    TButton* GetAgreeButton() const;

    // The window; none without one, and none once the GUI it was made in has gone (with its widgets).
    CZAMDialogGui* GetWindow() const { return m_guiLifetime.expired() ? nullptr : m_window; }
    CZAMIdler& GetIdler() const { return m_idler; }
    const std::string& GetTypeName() const { return m_typeName; }

private:
    TButton* FindButton(const char* name) const;

    CZAMDialogGui* m_window = nullptr;
    std::weak_ptr<const bool> m_guiLifetime;
    CZAMIdler& m_idler;
    std::string m_typeName;
    CButtonObserverGlue<CZAMDialog> m_agreeGlue;
    CButtonObserverGlue<CZAMDialog> m_declineGlue;
    bool m_closed = false;
};

// A notice of the type "DefaultInfoDialog" with the title and the description, handed to the idler's
// updateables.
void ShowInfoDialog(CZAMIdler& idler, const std::string& title, const std::string& description);
