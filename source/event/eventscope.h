// The scope in which triggers are evaluated and effects executed: a country, a province, the "from"
// country and province, the scope in which the whole evaluation began (its root, which data files
// call "this"), the date, and a random generator of the scope's own.
//
// Scopes are values. A new scope is its own root; a copy keeps the root of the scope it copies, so
// that "this" means the same at every depth of a tree. A copy must therefore not outlive its root: a
// scope kept beyond the evaluation that made it (the one an event option carries) is made its own
// root with MakeRoot, and a scope read from its persistent form is its own root. Every new scope
// starts its generator from the same seed (41, the first draw of a generator at seed 1), so random
// picks made in scopes come out alike on every machine.
//
// SScopeChange is a scope word of a data block ("owner", "capital_scope", a country tag, a province
// number ...), made once from the key as it is read; Derive turns a scope into the one the word names.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"
#include "persist/token.h"
#include "random/random.h"

class CProvince;

class CEventScope : public CPersistent {
public:
    // The null country and from-country, no province and no from-province, valid and recognised,
    // the seed 41 with the generator at it, the default date; its own root.
    CEventScope();
    // The same with the country, and the province id.
    explicit CEventScope(const CCountryTag& country, int32_t provinceId = 0);
    // Copies every field: the root, the seed, the generator's state and the date included.
    CEventScope(const CEventScope& other) = default;
    CEventScope& operator=(const CEventScope& other) = default;

    // The scope's own country and province (province id 0: none).
    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    int32_t GetProvinceId() const { return m_province; }
    void SetProvinceId(int32_t id) { m_province = id; }
    // The province of the id from the map; none for id 0 or without a map. An id outside the map is
    // logged by the map, which answers with its province 0.
    CProvince* GetProvince() const;
    // The province's id; none sets 0.
    void SetProvince(const CProvince* province);
    const CZAMDate& GetDate() const { return m_date; }
    void SetDate(const CZAMDate& date) { m_date = date; }

    // False when a scope word found nothing to name: the triggers of such a scope fail.
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    // True when the word that made the scope is no scope word at all.
    bool IsUnrecognised() const { return m_unrecognised; }
    void SetUnrecognised(bool unrecognised) { m_unrecognised = unrecognised; }

    CCountryTag GetFromCountryTag() const { return m_fromCountry; }
    void SetFromCountry(const CCountryTag& country) { m_fromCountry = country; }
    int32_t GetFromProvince() const { return m_fromProvince; }
    void SetFromProvince(int32_t id) { m_fromProvince = id; }

    // The scope in which the evaluation began.
    const CEventScope& GetRoot() const { return *m_root; }
    // Makes the scope its own root (a copy kept beyond the scope it was copied from).
    void MakeRoot() { m_root = this; }
    // The country that "this" stands for: the root's country, or, when that is empty (index 0 or
    // "XXX") and the root has a province, the owner of that province.
    CCountryTag GetCountryTag() const;

    // The seed from which the generator restarts, and the generator.
    int32_t GetSeed() const { return m_seed; }
    CRandom& GetRandom() { return m_random; }
    // Restarts the generator from the seed, so that every machine draws the same numbers.
    void ResetRandom() { m_random.SetSeed(m_seed); }
    // A new seed, with the generator restarted from it.
    void SetSeed(int32_t seed) {
        m_seed = seed;
        ResetRandom();
    }

    // The persistent form, in this order: "country" and "from_country" (three letters, when not
    // empty), "province" and "from_province" (when not 0), and "seed" always. Root, date, flags and
    // the generator's state are not written.
    void WriteContents(CWriter& writer) const override;
    // Reads the form as a scope of its own root. Reading the seed does not restart the generator.
    void Read(CReader& reader) override;
    // The five keys; tags through the country database (a text that names no country gives the null
    // tag). A province outside the map reads as 0, logged, so that no later lookup reaches past the
    // map. Other keys are passed over with their whole value.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // An id of the map's provinces as it is; any other is logged and becomes 0.
    static int32_t CheckedProvince(const CReader& reader, int32_t id);

    CCountryTag m_country;
    int32_t m_province = 0;
    CRandom m_random;
    CZAMDate m_date;
    bool m_valid = true;
    bool m_unrecognised = false;
    int32_t m_seed = 0;
    const CEventScope* m_root = this;
    CCountryTag m_fromCountry;
    int32_t m_fromProvince = 0;
};

// A scope word as read: the key token, the number at the start of its text (0 when none), and, for a
// plain word (neither keyword nor number), the country whose tag its first three letters are.
struct SScopeChange {
    explicit SScopeChange(const CToken& key);

    // The scope the word names, derived from a copy of `in` (same root, seed, generator state, date
    // and from fields): a country tag changes the country and keeps the province; the words set what
    // they name (see eventscope.cpp). "ally" and "local_enemy" pick at random with `in`'s generator:
    // they draw one number when there is a candidate (the derived scope keeps the state from before
    // the draw) and none when there is not (the scope is then invalid). Any other word gives an
    // invalid and unrecognised scope.
    CEventScope Derive(CEventScope& in) const;

    CToken token;
    int32_t province = 0;
    CCountryTag country;
};
