// Unit shields.
#include "mappresentation/shield3dobject.h"

#include "country/countrytag.h"
#include "mappresentation/zamgraphics.h"

CShield3dObject::CShield3dObject(CZAMGraphics& graphics) : m_graphics(graphics) {
    // The container learns of this object by reference, so copying is deleted and the destructor
    // must take it out.
    m_graphics.AddShield(*this);
}

CShield3dObject::~CShield3dObject() {
    m_graphics.RemoveShield(*this);
}

void CShield3dObject::SetFlag(const CCountryTag& tag) {
    m_flag = tag.GetCode();
}
