// Localised map texts.
#include "map/maptext.h"

#include "definitions/settings.h"
#include "text/textdatabase.h"

std::string LocalizeMapText(const std::string& key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key).Format(CSettings::GetInstance().GetTextParameters());
}
