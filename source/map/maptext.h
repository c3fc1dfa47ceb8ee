// The localised texts of the map (terrain, continent and province names, the loading-screen text):
// looked up in the text database and formatted with the user's language settings.
#pragma once

#include <string>

class CLocalizedText;

std::string LocalizeMapText(const std::string& key);
// The localised text of the key, for the caller to add its parameters to, and the text with its
// parameters formatted as LocalizeMapText formats.
CLocalizedText GetMapText(const std::string& key);
std::string FormatMapText(const CLocalizedText& text);
