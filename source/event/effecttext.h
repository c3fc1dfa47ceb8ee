// The localised line of an effect's description: a key filled with named parameters and formatted
// with the settings' language options.
#pragma once

#include <initializer_list>
#include <string>

#include "text/localisedtext.h"

// One named parameter: a text stands for itself; a key is looked up in the text database (the text of
// "GAIN", "LOSE").
struct SEffectParameter {
    const char* name;
    std::string value;
    bool isKey = false;
};

// The localised text of the key, to which an effect adds its parameters.
CLocalizedText EffectText(const char* key);
// Adds the parameter as the localised text of `text`: a name or number that is no key stands for itself.
void AddEffectTextParameter(CLocalizedText& text, const char* name, const std::string& value);
// The text formatted with the settings' language options.
std::string FormatEffectText(const CLocalizedText& text);
// The localised text of the key with the parameters, formatted.
std::string FormatEffectText(const char* key, std::initializer_list<SEffectParameter> parameters);
// The key "LOSE" for a loss (below 0), else "GAIN": the DIRECTION of a change.
SEffectParameter Direction(bool loss);
