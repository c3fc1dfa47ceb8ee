// The value families: reading the value token, and the value description of the number and yes/no
// families.
#include "event/valueeffect.h"

#include <cmath>
#include <limits>

#include "base/conversions.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/settings.h"
#include "definitions/staticmodifier.h"
#include "event/eventscope.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// The localised text of the key with the value (none for yes/no), its direction and the scope's
// province. The number is passed as it is written: it stands for itself.
std::string DescribeValue(CEventScope& scope, const char* key, const std::string* value, bool gain) {
    CTextDatabase& texts = GetTextDatabase();
    CLocalizedText text = texts.GetText(OSTREL_TEXT_SOURCE, key);
    // Yes/no families pass a null value, so "VALUE" is not set at all for their texts.
    if (value) text.AddStringParameter("VALUE", *value);
    text.AddTextParameter("DIRECTION", texts.GetText(OSTREL_TEXT_SOURCE, gain ? "GAIN" : "LOSE"));
    const CProvince* province = scope.GetProvince();
    // Without a province "WHERE" is still set, to an empty name.
    text.AddStringParameter("WHERE", province ? province->GetName() : std::string());
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// The whole number times 1000, held at the int32 bounds.
int32_t Thousandths(int32_t whole) {
    // The product is formed in 64 bits because an int32 overflow would be undefined. 2147483 still
    // fits as 2147483000, while 2147484 is held at 2147483647.
    const int64_t product = static_cast<int64_t>(whole) * 1000;
    if (product > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (product < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

}  // namespace

void CIntEffect::SetValue(const CToken& value) {
    // With "this" or "from" the number is not read and m_value keeps what it had.
    if (TakeThisOrFrom(value)) return;
    m_value = Thousandths(value.ToInt());
}

std::string CIntEffect::GetValueDescription(CEventScope& scope, const char* key) const {
    // The sign stays in the number and also picks the direction: -2000 gives "-2" with the text of
    // "LOSE". Zero counts as a gain.
    const std::string number = FixedToStringGeneral(m_value);
    return DescribeValue(scope, key, &number, m_value >= 0);
}

void CAddSubUnitEffect::SetValue(const CToken& value) {
    // "current" is caught before the base class could convert the word to a number. Everything
    // else, "this" and "from" included, is left to the base.
    if (value.IsKind(KEYWORD_CURRENT)) m_valueIsCurrent = true;
    else CIntEffect::SetValue(value);
}

void CValueEffect::SetValue(const CToken& value) {
    if (TakeThisOrFrom(value)) return;
    int32_t raw = 0;
    // A token that does not parse as a fixed-point number leaves m_value unchanged, and nothing is
    // logged here.
    if (value.ParseFixed(raw)) m_value = CFixedPoint::FromRaw(raw);
}

std::string CValueEffect::GetValueDescription(CEventScope& scope, const char* key) const {
    // The raw value counts thousandths. The sign is dropped here and shows only in the direction,
    // unlike in CIntEffect: raw -25500 becomes "25.50" with "LOSE".
    const float magnitude = std::fabs(static_cast<float>(m_value.GetRaw()) / 1000.0f);
    const std::string number = FloatToString(magnitude, 2);
    return DescribeValue(scope, key, &number, m_value.GetRaw() >= 0);
}

void CBoolEffect::SetValue(const CToken& value) {
    if (TakeThisOrFrom(value)) return;
    // Any other word gives false without a log line, so a misspelt "yes" reads as a "no".
    m_value = value.IsKind(KEYWORD_YES);
}

std::string CBoolEffect::GetValueDescription(CEventScope& scope, const char* key) const {
    return DescribeValue(scope, key, nullptr, m_value);
}

void CStringEffect::SetValue(const CToken& value) {
    // The result is ignored because the text is wanted even when a flag was set.
    TakeThisOrFrom(value);
    m_value = value.GetText();
}

std::string CStringEffect::GetValueDescription(CEventScope&, const char*) const { return "DON'T CALL THIS ONE"; }

// TakeThisOrFrom is not asked, so a flag called "this" is an ordinary name.
void CFlagEffect::SetValue(const CToken& value) { m_flag = value.GetText(); }

void CDiplomaticEffect::SetValue(const CToken& value) {
    if (TakeThisOrFrom(value)) return;
    // "emperor" sets only its flag and skips the tag lookup, so m_target stays as it was.
    if (value.IsKind(KEYWORD_EMPEROR)) m_valueIsEmperor = true;
    else m_target = CCountryDatabase::GetInstance().FindTag(value.GetText());
}

void CCultureEffect::SetValue(const CToken& value) {
    // Only "this" is offered to TakeThisOrFrom; "from" is looked up as a culture name like any
    // other word. The assignment inside the next condition leaves m_culture null when the lookup
    // fails.
    if (value.IsKind(KEYWORD_THIS)) TakeThisOrFrom(value);
    else if (!(m_culture = CCultureDatabase::GetInstance().FindCulture(value.GetText())))
        LOG(LOG_ERROR) << "Unknown culture '" << value.GetText() << "' in an effect" << std::endl;
}

void CBuildingEffect::SetValue(const CToken& value) {
    // The result is stored before it is tested, so an unknown name leaves m_building null and
    // users of GetBuilding must allow for that.
    m_building = CBuildingDatabase::GetInstance().FindBuilding(value.GetText());
    if (!m_building) LOG(LOG_ERROR) << "Unknown building '" << value.GetText() << "' in an effect" << std::endl;
}

void CMerchantEffect::SetValue(const CToken& value) {
    // Other words set no flag and are not logged.
    if (!TakeThisOrFrom(value) && value.IsKind(KEYWORD_RANDOM)) m_valueIsRandom = true;
}

namespace {

// The static modifier of the name; a name that none has is logged.
const CStaticModifier* FindModifierLogged(const std::string& name) {
    const CStaticModifier* modifier = CStaticModifierDatabase::GetInstance().FindModifier(name);
    // The miss is only logged; the null goes on to the caller, which stores it.
    if (!modifier) LOG(LOG_ERROR) << "Unknown modifier-type '" << name << "'." << std::endl;
    return modifier;
}

}  // namespace

void CRemoveModifierEffect::SetValue(const CToken& value) {
    m_modifier = FindModifierLogged(value.GetText());
}

void CLeaderEffect::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_NAME: reader.ReadString(m_name); break;
        case KEYWORD_FIRE: reader.ReadInt(m_fire); break;
        case KEYWORD_SHOCK: reader.ReadInt(m_shock); break;
        case KEYWORD_MANUEVER: reader.ReadInt(m_maneuver); break;
        case KEYWORD_SIEGE: reader.ReadInt(m_siege); break;
        // Keys not handled above must reach the base class, which records them as unexpected.
        default: CPersistent::HandleToken(reader, kind);
    }
}

void CAddModifierEffect::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) {
        // The lookup runs only after a successful read. m_modifierName is kept even when no
        // modifier has it, while m_modifier is then null.
        if (reader.ReadString(m_modifierName)) m_modifier = FindModifierLogged(m_modifierName);
    } else if (kind == KEYWORD_DURATION) {
        reader.ReadInt(m_duration);
    } else {
        CPersistent::HandleToken(reader, kind);
    }
}
