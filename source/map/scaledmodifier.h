// A source that a province or a country fills itself for its combined modifier: a copy of a built-in
// static modifier, scaled by a factor of the owner's (a count, a share, a size). The rebuilds run every
// month for every province and twice for every country, most of them with the factor of the rebuild
// before: the source's fill remembers the built-in at its stamp and the factor it holds, and the
// source is filled again only when one of them changed. A built-in's stamp moves with every change of
// its values (one edited in place, or another read at the same address), so the same built-in at the
// same stamp and factor gives the same values; a source changed otherwise is forgotten first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/staticmodifier.h"

// What a scaled source holds: the built-in at its stamp (none: unknown), scaled by the factor when
// scaled. The holder keeps these side by side for all its sources, apart from the sources' values, so
// that a rebuild that finds every source as it was reads a few lines.
struct SScaledFill {
    const CStaticModifier* builtin = nullptr;
    uint64_t builtinVersion = 0;
    int32_t factor = 0;
    bool scaled = false;

    CFixedPoint GetFactor() const { return CFixedPoint::FromRaw(factor); }
    // True when the source holds the built-in's values as they are now (scaled or not).
    bool Holds(const CStaticModifier& held) const { return builtin == &held && builtinVersion == held.GetVersion(); }
};

template <size_t Count>
class CScaledSources;

class CScaledModifier final : public CStaticModifier {
public:
    CScaledModifier() = default;
    explicit CScaledModifier(std::string name) : CStaticModifier(std::move(name)) {}

private:
    template <size_t Count>
    friend class CScaledSources;

    // This := the built-in (its name and values), scaled by the factor when one is given; nothing when
    // the fill says it holds that already. The fill is this source's, and says what it holds after.
    void Fill(SScaledFill& held, const CStaticModifier& builtin, const CFixedPoint* factor) {
        const bool scaled = factor != nullptr;
        const int32_t raw = scaled ? factor->GetRaw() : 0;
        const bool same = held.Holds(builtin);
        if (same && held.scaled == scaled && held.factor == raw) return;
        // The same built-in at another factor: its name and marks are held already, the values are
        // made again from the built-in's.
        if (same && held.scaled && scaled) {
            RescaleFrom(builtin, *factor);
            held.factor = raw;
            return;
        }
        CStaticModifier::operator=(builtin);
        if (scaled) Scale(*factor);
        held = {&builtin, builtin.GetVersion(), raw, scaled};
    }
};

// A holder's scaled sources by slot, each with its fill: the fills lie together, before the sources.
template <size_t Count>
class CScaledSources {
public:
    // The slot's source filled from the built-in (CScaledModifier::Fill).
    CScaledModifier& Fill(size_t slot, const CStaticModifier& builtin, const CFixedPoint* factor) {
        m_sources[slot].Fill(m_fills[slot], builtin, factor);
        return m_sources[slot];
    }
    // As Fill at the factor, except that a factor that scales every value of the built-in as the factor
    // the slot holds it at does is made that factor first: the source, and a total that adds the
    // built-in at the factor named, hold the same values at either, and the slot is left as it is (a
    // city's population moves its factor every month, and its small values seldom).
    CScaledModifier& FillAlike(size_t slot, const CStaticModifier& builtin, CFixedPoint& factor) {
        const SScaledFill& held = m_fills[slot];
        if (held.scaled && held.factor != factor.GetRaw() && held.Holds(builtin) &&
            builtin.ScalesAlike(held.GetFactor(), factor))
            factor = held.GetFactor();
        return Fill(slot, builtin, &factor);
    }
    const CScaledModifier& operator[](size_t slot) const { return m_sources[slot]; }
    const SScaledFill& GetFill(size_t slot) const { return m_fills[slot]; }
    // The slot's source scales its own values by the factor, and so holds no built-in's any more.
    CScaledModifier& ScaleHeld(size_t slot, CFixedPoint factor) {
        m_fills[slot].builtin = nullptr;
        m_sources[slot].Scale(factor);
        return m_sources[slot];
    }
    // No source holds a built-in's values any more: the next fill of each fills it afresh.
    void ForgetAll() {
        for (SScaledFill& fill : m_fills) fill.builtin = nullptr;
    }
    // The fill of the source when it is one of these; none otherwise.
    const SScaledFill* FindFill(const CModifier& source) const {
        for (size_t slot = 0; slot < Count; ++slot)
            if (&m_sources[slot] == &source) return &m_fills[slot];
        return nullptr;
    }
    // The fills, for a look-ahead.
    const std::array<SScaledFill, Count>& GetFills() const { return m_fills; }

private:
    std::array<SScaledFill, Count> m_fills;
    std::array<CScaledModifier, Count> m_sources;
};
