// Localised map texts.
#include "map/maptext.h"

#include "definitions/settings.h"
#include "text/textdatabase.h"

// Splits the work into a lookup and a formatting step, so that a caller can add its own parameters
// between the two.
std::string LocalizeMapText(const std::string& key) {
    return FormatMapText(GetMapText(key));
}

CLocalizedText GetMapText(const std::string& key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
}

std::string FormatMapText(const CLocalizedText& text) {
    return text.Format(CSettings::GetInstance().GetTextParameters());
}
