// The localised texts of the map (terrain, continent and province names, the loading-screen text):
// looked up in the text database and formatted with the user's language settings.
#pragma once

#include <string>

std::string LocalizeMapText(const std::string& key);
