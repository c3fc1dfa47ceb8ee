// A change whose value is a definition found by name: a culture, a religion, a government, a
// technology group or trade goods, of a country or of a province.
//
// The change refers to its definition (the null one until a name is found) and is written by that
// name. Applied forward it keeps the target's definition that it replaces, then sets its own; undone
// it puts the kept one back, with the target's setter's history flag off. The target's side
// (CCountryChange, CProvinceChange) gives the log line of an unknown name and the written form;
// definitionchange.cpp gives each kind of definition its database look-up and the target's getter and
// setter of it, and instantiates the template for every pair the two histories use.
#pragma once

#include <cstdint>

class CToken;
class CWriter;

template <class Base, class Definition>
class TDefinitionChange : public Base {
public:
    using Target = typename Base::Target;

    // `what` names the kind in the log line of an unknown name. `unapplied` is what undoing a change
    // that was never applied forward puts back; with none it puts back nothing.
    TDefinitionChange(Target& target, int32_t type, const char* what, const Definition* unapplied = nullptr);
    // The definition of that name; an unknown name is logged and keeps the definition held. (A
    // province's factory calls it through CProvinceChange.) It overrides that in a province's change and is
    // a plain member in a country's, so it cannot say override.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    void SetValue(const CToken& value);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

protected:
    const Definition& GetDefinition() const { return *m_definition; }
    void SetDefinition(const Definition& definition) { m_definition = &definition; }

private:
    const char* m_what;
    const Definition* m_definition;
    const Definition* m_saved;
};
