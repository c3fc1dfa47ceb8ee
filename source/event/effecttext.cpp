// The localised line of an effect's description.
#include "event/effecttext.h"

#include "definitions/settings.h"
#include "text/textdatabase.h"

// Turns a text key and its named parameters into the finished line of an effect's description. The
// key is looked up first, the parameters are then added to that text in the order given, and
// FormatEffectText makes the string last, with the settings' parameters.
CLocalizedText EffectText(const char* key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
}

void AddEffectTextParameter(CLocalizedText& text, const char* name, const std::string& value) {
    text.AddTextParameter(name, GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, value));
}

std::string FormatEffectText(const CLocalizedText& text) {
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

std::string FormatEffectText(const char* key, std::initializer_list<SEffectParameter> parameters) {
    CLocalizedText text = EffectText(key);
    for (const SEffectParameter& parameter : parameters) {
        // The parameter from Direction comes with isKey set, so a loss shows the text of "LOSE"
        // and not the bare word.
        if (parameter.isKey) AddEffectTextParameter(text, parameter.name, parameter.value);
        else text.AddStringParameter(parameter.name, parameter.value);
    }
    return FormatEffectText(text);
}

SEffectParameter Direction(bool loss) {
    return {"DIRECTION", loss ? "LOSE" : "GAIN", true};
}
