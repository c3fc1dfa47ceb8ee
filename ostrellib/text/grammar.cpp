// Grammar tags: the words by which a table text sets the number, case and gender of a variant.
#include "text/grammar.h"

namespace {
struct STag {
    const char* word;
    int32_t SGrammar::*field;
    int32_t value;
};

constexpr STag Tags[] = {
    {"SINGULAR", &SGrammar::number, SGrammar::SINGULAR},
    {"PLURAL", &SGrammar::number, SGrammar::PLURAL},
    {"SUBJECT", &SGrammar::grammaticalCase, SGrammar::SUBJECT},
    {"DIRECT_OBJECT", &SGrammar::grammaticalCase, SGrammar::DIRECT_OBJECT},
    {"INDIRECT_OBJECT", &SGrammar::grammaticalCase, SGrammar::INDIRECT_OBJECT},
    {"MASCULINE", &SGrammar::gender, SGrammar::MASCULINE},
    {"FEMININE", &SGrammar::gender, SGrammar::FEMININE},
    {"NEUTER", &SGrammar::gender, SGrammar::NEUTER},
};

// The name of a field's value, for the fields in the order that GetTags writes them.
const char* TagName(int32_t SGrammar::*field, int32_t value) {
    for (const STag& tag : Tags) {
        if (tag.field == field && tag.value == value) return tag.word;
    }
    return nullptr;
}
}  // namespace

void SGrammar::ApplyTag(std::string_view word) {
    for (const STag& tag : Tags) {
        if (word == tag.word) {
            this->*tag.field = tag.value;
            return;
        }
    }
}

std::string SGrammar::GetTags() const {
    std::string tags;
    for (int32_t SGrammar::*field : {&SGrammar::number, &SGrammar::gender, &SGrammar::grammaticalCase}) {
        if (this->*field == 0) continue;
        const char* name = TagName(field, this->*field);
        if (name == nullptr) continue;  // a value no tag sets
        if (!tags.empty()) tags += '|';
        tags += name;
    }
    return tags;
}
