// The localised line of an effect's description.
#include "event/effecttext.h"

#include "definitions/settings.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

std::string FormatEffectText(const char* key, std::initializer_list<SEffectParameter> parameters) {
    CTextDatabase& texts = GetTextDatabase();
    CLocalizedText text = texts.GetText(OSTREL_TEXT_SOURCE, key);
    for (const SEffectParameter& parameter : parameters) {
        if (parameter.isKey) text.AddTextParameter(parameter.name, texts.GetText(OSTREL_TEXT_SOURCE, parameter.value));
        else text.AddStringParameter(parameter.name, parameter.value);
    }
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

SEffectParameter Direction(bool loss) {
    return {"DIRECTION", loss ? "LOSE" : "GAIN", true};
}
