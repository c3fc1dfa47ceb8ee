// The game's GUI and its dialog window type.
#include "application/zamgui.h"

#include "application/minimap.h"
#include "definitions/directorysettings.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "gui/icontype.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

CZAMDialogGuiType::CZAMDialogGuiType(CGraphics& graphics, CGui& gui) : CWindowType(graphics, gui) {}

void CZAMDialogGuiType::HandleToken(CReader& reader, int32_t kind) {
    kind = GuiKeyKind(reader, kind);
    // An icon type can't be built without graphics and GUI, so in that case even a shield key
    // falls through to the window type.
    if (kind != KEYWORD_SHIELDTYPE || m_graphics == nullptr || m_gui == nullptr) {
        CWindowType::HandleToken(reader, kind);
        return;
    }
    // The reader reports a value that is no block where it stands; the dialog type says what it lost.
    const bool isBlock = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
    const std::string name = ReadUnlistedChild(reader, std::make_unique<CIconType>(*m_graphics, *m_gui));
    // Only a named shield is recorded, since CreateShield finds the icon type by this name. An
    // empty name means nothing usable was read, and isBlock then decides which of the two messages
    // is logged.
    if (!name.empty()) m_shieldNames.push_back(name);
    else if (!isBlock)
        LOG(LOG_OSTREL_ERROR) << "Dialog type " << GetName() << ": a shieldtype that is no block { } is skipped."
                              << std::endl;
    else LOG(LOG_OSTREL_ERROR) << "Dialog type " << GetName() << ": a shield without a name is skipped." << std::endl;
}

CZAMGui::CZAMGui(CGraphics& graphics, void* owner) : CGui(graphics, owner) {}

std::unique_ptr<CPersistent> CZAMGui::CreateObject(CReader& reader, int32_t kind) {
    // The block has to become this derived type here: FindDialogType searches by type as well as
    // by name and would not accept a plain window type.
    if (kind == KEYWORD_ZAMDIALOGTYPE) return std::make_unique<CZAMDialogGuiType>(GetGraphics(), *this);
    return CGui::CreateObject(reader, kind);
}

const CZAMDialogGuiType* CZAMGui::FindDialogType(const std::string& typeName) const {
    return FindTypeOf<CZAMDialogGuiType>(typeName);
}

CZAMMinimap* CZAMGui::CreateMinimap(C3dScene* scene, CMapCamera* camera) {
    const auto* type = FindTypeOf<CIconType>("minimap_pic");
    if (type == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "CreateMinimap: no icon type \"minimap_pic\"." << std::endl;
        return nullptr;
    }
    // Both sizes stay 0 when there is neither a graphical map nor a game map; the minimap is still
    // made. The game map is asked only when there is no graphical one.
    float width = 0.0f, height = 0.0f;
    if (const CGraphicalMap* graphicalMap = GetGraphicalMap()) {
        width = static_cast<float>(graphicalMap->GetMapWidth());
        height = static_cast<float>(graphicalMap->GetMapHeight());
    } else if (const CMap* map = GetMap()) {
        width = static_cast<float>(map->GetWidth());
        height = static_cast<float>(map->GetHeight());
    }
    auto* minimap = new CZAMMinimap(*type, GetGraphics(), *this, scene, camera, width, height);
    // The GUI keeps the widget and deletes it at its own end; the caller gets a pointer to use,
    // not to delete.
    AddWidget(minimap);
    return minimap;
}

void ReadGuiDefinitions(CGui& gui) {
    for (const std::string& path : ListDataFolderFiles(DATA_FOLDER_INTERFACE, "", ".gui")) {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        CallRead(gui, reader);
        // Logged after the read has returned, so a path in the log means that its file has been
        // gone through.
        LOG(LOG_SETUP) << "Loaded GUI Definition File: " << path << std::endl;
    }
    // Runs once after the last file, when the types of the whole folder have been read.
    gui.ResolveTypes();
}
