// The texts of events: FormatEventText fills an event's title, description or option name with the
// names of the scope it fired in. The event window, the option command's messages and the description
// of the event-firing effects share it.
#pragma once

#include <string>

class CEventScope;

// The localised text of the key with the parameters of the scope: for the subject country (the
// scope's country, else the controller of its province) "COUNTRY", "MONARCH", "CAPITAL",
// "COUNTRY_RELIGION" and one parameter per advisor of a known type ("THEOLOGIAN" ... "DIPLOMAT", the
// advisor's name as it is; the first advisor of a type counts); "YEAR" of the game date; for a scope
// with a province "PROVINCENAME" and "PROVINCECULTURE". The other values are looked up like keys. A
// text that formats to "*" gives the empty text.
std::string FormatEventText(const CEventScope& scope, const std::string& key);
