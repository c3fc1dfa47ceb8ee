// The game's GUI: the engine's GUI with the game's own window type, the dialog window type of the
// `zamdialogtype` blocks (CZAMDialogGuiType): a window type that also holds shields, `shieldtype`
// blocks read as icon types, kept among the window type's child types and named in file order, which
// the game's dialogs show the countries' flags on ("LeftShield", "RightShield"). The application makes
// the GUI once at start-up, before it reads the interface folder's ".gui" files into it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/windowtype.h"

class C3dScene;
class CGraphicalObject;
class CIcon;
class CZAMDialogGui;

class CZAMDialogGuiType : public CWindowType {
public:
    CZAMDialogGuiType(CGraphics& graphics, CGui& gui);

    // `shieldtype` adds a shield; every other key is the window type's.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The shield names in file order; none for a type without shields.
    const std::vector<std::string>& GetShieldNames() const { return m_shieldNames; }

    // A dialog window of this type (application/zamdialog.h), hidden; the caller adds it to the GUI.
    CZAMDialogGui* CreateWindow(CGraphics& graphics, CGui& gui, C3dScene* scene) const;
    // The icon of the shield type of the name (this type's child, else the child of that name of the
    // type the GUI holds under this type's name), made under the parent with this type's size and
    // added to the GUI's widgets; none, logged, without such an icon type.
    CIcon* CreateShield(const std::string& name, CGraphicalObject* parent, C3dScene* scene) const;

private:
    std::vector<std::string> m_shieldNames;
};

class CMapCamera;
class CZAMMinimap;

class CZAMGui : public CGui {
public:
    // On the graphics object; owner: the application, kept for the game's screens.
    CZAMGui(CGraphics& graphics, void* owner);

    // `zamdialogtype` makes a dialog window type; every other keyword is the engine GUI's.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;

    // The dialog window type of the name; none, with a log line, when no type has the name or the
    // type of the name is of another kind.
    const CZAMDialogGuiType* FindDialogType(const std::string& typeName) const;
    // A dialog window of the dialog type, added to the widgets, hidden; none (logged) for a name of no
    // dialog type.
    CZAMDialogGui* CreateDialogWindow(const std::string& typeName, C3dScene* scene);
    // The in-game screen's minimap (application/minimap.h) of the icon type "minimap_pic" in the scene,
    // moving and following the camera, added to the widgets; the map's size from the graphical map, else
    // from the game map (none: a map of no size). None, logged, without the type.
    CZAMMinimap* CreateMinimap(C3dScene* scene, CMapCamera* camera);

    // Expires as this GUI goes, before its widgets are deleted: whoever keeps widgets of it past its
    // end (a screen, a dialog) asks it before touching them.
    std::weak_ptr<const bool> GetLifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

// Reads the interface folder's ".gui" files into the GUI (the game's that the mod does not bring, then
// the mod's, each by lower-cased name), logging "Loaded GUI Definition File: " with each path under
// "Setup", then resolves its types.
void ReadGuiDefinitions(CGui& gui);
