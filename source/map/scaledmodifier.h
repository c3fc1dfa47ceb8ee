// A source that a province or a country fills itself for its combined modifier: a copy of a built-in
// static modifier, scaled by a factor of the owner's (a count, a share, a size). The rebuilds run every
// month for every province and twice for every country, most of them with the factor of the rebuild
// before: the source remembers the built-in at its stamp and the factor it holds and is filled again
// only when one of them changed. A built-in's stamp moves with every change of its values (one edited
// in place, or another read at the same address), so the same built-in at the same stamp and factor
// gives the same values; a source changed otherwise is forgotten first.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/staticmodifier.h"

class CScaledModifier final : public CStaticModifier {
public:
    CScaledModifier() = default;
    explicit CScaledModifier(std::string name) : CStaticModifier(std::move(name)) {}

    // This := the built-in (its name and values), scaled by the factor when one is given; nothing when
    // it holds that already.
    void Fill(const CStaticModifier& builtin, const CFixedPoint* factor) {
        const bool scaled = factor != nullptr;
        const int32_t raw = scaled ? factor->GetRaw() : 0;
        const bool same = m_builtin == &builtin && m_builtinVersion == builtin.GetVersion();
        if (same && m_scaled == scaled && m_factor == raw) return;
        // The same built-in at another factor: its name and marks are held already, the values are
        // made again from the built-in's.
        if (same && m_scaled && scaled) {
            RescaleFrom(builtin, *factor);
            m_factor = raw;
            return;
        }
        CStaticModifier::operator=(builtin);
        if (scaled) Scale(*factor);
        m_builtin = &builtin;
        m_builtinVersion = builtin.GetVersion();
        m_scaled = scaled;
        m_factor = raw;
    }
    // What the source holds is no built-in's any more (the caller changes it otherwise).
    void Forget() { m_builtin = nullptr; }
    // The built-in it holds (none: unknown), scaled by the factor when IsScaled.
    const CStaticModifier* GetBuiltin() const { return m_builtin; }
    bool IsScaled() const { return m_scaled; }
    CFixedPoint GetFactor() const { return CFixedPoint::FromRaw(m_factor); }

private:
    const CStaticModifier* m_builtin = nullptr;
    uint64_t m_builtinVersion = 0;
    bool m_scaled = false;
    int32_t m_factor = 0;
};
