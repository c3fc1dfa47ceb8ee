// The grammar record that selects the variant of a localised text: language (the column of the
// localisation tables, 0 = none), number, case and gender. Texts set the fields by tag words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SGrammar {
    enum : int32_t { SINGULAR = 0, PLURAL = 1 };
    enum : int32_t { SUBJECT = 0, DIRECT_OBJECT = 1, INDIRECT_OBJECT = 2 };
    enum : int32_t { MASCULINE = 0, FEMININE = 1, NEUTER = 2 };

    SGrammar() = default;
    // The order of the arguments is number, case, gender, language.
    SGrammar(int32_t number, int32_t grammaticalCase, int32_t gender, int32_t language)
        : language(language), number(number), grammaticalCase(grammaticalCase), gender(gender) {}

    bool operator==(const SGrammar&) const = default;

    // Sets the field that the tag word names ("PLURAL", "FEMININE", "DIRECT_OBJECT", ...); a word
    // that is no tag changes nothing.
    void ApplyTag(std::string_view word);
    // The tags of the fields that are not 0, joined by "|" in the order number, gender, case.
    std::string GetTags() const;

    int32_t language = 0;
    int32_t number = 0;
    int32_t grammaticalCase = 0;
    int32_t gender = 0;
};
