// The icon type's keys and its icon.
#include "gui/icontype.h"

#include "gui/icon.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"

#include <cstring>

namespace {
// The text lexer takes a word that starts with a digit for a number: "3dposition" arrives as a number
// key with that text, never as its keyword.
bool Is3dPositionKey(CReader& reader, int32_t kind) {
    return kind == KEYWORD_3DPOSITION ||
           (kind == TOKEN_NUMBER && std::strcmp(reader.GetKey().GetText(), "3dposition") == 0);
}
}  // namespace

void CIconType::HandleToken(CReader& reader, int32_t kind) {
    if (Is3dPositionKey(reader, kind)) {
        if (reader.ReadVector3(m_position3d[0], m_position3d[1], m_position3d[2])) m_has2dPosition = false;
        return;
    }
    switch (kind) {
    case KEYWORD_SPRITE_TYPE:
    case KEYWORD_BUTTON_MESH: reader.ReadString(m_spriteType); break;
    case KEYWORD_POSITION:
        if (reader.ReadPoint(m_position.x, m_position.y)) m_has2dPosition = true;
        break;
    case KEYWORD_SCALE: reader.ReadFloat(m_scale); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    case KEYWORD_FRAME: reader.ReadInt(m_frame); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

CIcon* CIconType::BuildIcon(CGraphics& graphics, CGui& gui, C3dScene* scene, CGraphicalObject* parent, int32_t width,
                            int32_t height) const {
    if (m_has2dPosition) {
        auto* icon = new CIcon(this, graphics, gui, m_spriteType, scene, static_cast<float>(m_position.x),
                               static_cast<float>(m_position.y), 0.0f, true, parent, m_scale, m_orientation, width, height);
        icon->SetFrame(m_frame);
        return icon;
    }
    return new CIcon(this, graphics, gui, m_spriteType, scene, m_position3d[0], m_position3d[1], m_position3d[2], false,
                     parent, m_scale, ORIENTATION_UPPER_LEFT, 0, 0);
}
