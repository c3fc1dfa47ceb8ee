// Centres of trade in their least form: the province a centre lives in, its level and its members;
// the null centre that every province points to until it is first attached. Merchants, income and
// the saved form come with the trade.
#pragma once

#include <cstdint>
#include <vector>

class CProvince;

class CCenterOfTrade {
public:
    // A centre in the province (none for the null centre), level 0, no members.
    explicit CCenterOfTrade(CProvince* location) : m_location(location) {}
    virtual ~CCenterOfTrade() = default;
    CCenterOfTrade(const CCenterOfTrade&) = delete;
    CCenterOfTrade& operator=(const CCenterOfTrade&) = delete;

    virtual bool IsValid() const { return true; }
    CProvince* GetLocation() const { return m_location; }
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }

    // The provinces whose trade the centre gathers, in order of attachment.
    const std::vector<CProvince*>& GetMembers() const { return m_members; }
    // Appends the province (the null centre keeps none).
    void AddMember(CProvince& province);
    // Nothing when the province is no member.
    void RemoveMember(const CProvince& province);

private:
    CProvince* m_location;
    int32_t m_level = 0;
    std::vector<CProvince*> m_members;
};

// The centre of no trade: not valid, no location, never holds members.
class CNullCenter final : public CCenterOfTrade {
public:
    CNullCenter() : CCenterOfTrade(nullptr) {}
    bool IsValid() const override { return false; }
};

// The single null centre, made on first use and kept until exit.
CCenterOfTrade& GetNullCenter();
