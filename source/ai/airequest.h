// The computer player's resource requests: a plan asks its king for manpower, colonists, diplomats,
// merchants, armies, fleets or a site for a barrack or a port; the king queues the request by the
// plan's priority and serves the queues once a day, granting from its own pools and units and from
// plans of lower priority that hold what is asked (CAIKing::ServeRequests).
#pragma once

#include <cstdint>

class CAIAgent;
class CAIKing;
class CProvince;

constexpr int32_t AI_REQUEST_KIND_COUNT = 8;

enum EAIRequestKind : int32_t {
    AI_REQUEST_MANPOWER = 0,
    AI_REQUEST_COLONIST = 1,
    AI_REQUEST_DIPLOMAT = 2,
    AI_REQUEST_MERCHANT = 3,
    AI_REQUEST_ARMY = 4,
    AI_REQUEST_FLEET = 5,
    AI_REQUEST_BARRACK = 6,
    AI_REQUEST_PORT = 7,
};

class CAIRequest {
public:
    CAIRequest(int32_t kind, CAIAgent* requester) : m_kind(kind), m_requester(requester) {}
    virtual ~CAIRequest() = default;
    CAIRequest(const CAIRequest&) = delete;
    CAIRequest& operator=(const CAIRequest&) = delete;

    int32_t GetKind() const { return m_kind; }
    // The asking plan; none once the request is orphaned.
    CAIAgent* GetRequester() const { return m_requester; }
    void SetRequester(CAIAgent* requester) { m_requester = requester; }

    // The value is at most 0.000001 (a fleet request also wants no more capacity).
    virtual bool IsSatisfied() const { return m_value <= 0.000001f; }
    virtual bool IsUnitRequest() const { return false; }
    virtual void Clear() { m_value = 0.0f; }
    float GetValue() const { return m_value; }
    // The value, 0 for a negative one.
    void SetValue(float value) { m_value = value < 0.0f ? 0.0f : value; }
    // Takes what is missing from the source (pool and site requests).
    virtual void Grant(CAIAgent&) {}
    // Looks for units among the country's (army and fleet requests).
    virtual void OfferUnits(CAIKing&) {}

private:
    int32_t m_kind;
    CAIAgent* m_requester;
    float m_value = 0.0f;
};

// Manpower, colonists, diplomats or merchants: the amount still wanted.
class CAIPoolRequest final : public CAIRequest {
public:
    using CAIRequest::CAIRequest;
    // The smaller of the value and the source's pool moves from the source to the requester; a started
    // plan that gave asks its king for the same amount again.
    void Grant(CAIAgent& source) override;
};

// Armies or fleets: the strength still wanted at a province.
class CAIUnitRequest : public CAIRequest {
public:
    CAIUnitRequest(int32_t kind, CAIAgent* requester, float value, CProvince* province, int32_t extra,
                   int32_t capacity);
    bool IsUnitRequest() const override { return true; }
    CProvince* GetProvince() const { return m_province; }
    int32_t GetExtra() const { return m_extra; }
    int32_t GetCapacity() const { return m_capacity; }
    void SetCapacity(int32_t capacity) { m_capacity = capacity < 0 ? 0 : capacity; }

protected:
    CProvince* m_province;
    int32_t m_extra;
    int32_t m_capacity;
};

class CAIArmyRequest final : public CAIUnitRequest {
public:
    CAIArmyRequest(CAIAgent* requester, float value, CProvince* province, int32_t extra)
        : CAIUnitRequest(AI_REQUEST_ARMY, requester, value, province, extra, 0) {}
    // The nearest fit armies that the requester may take, until the strength is met.
    void OfferUnits(CAIKing& king) override;
};

class CAIFleetRequest final : public CAIUnitRequest {
public:
    CAIFleetRequest(CAIAgent* requester, float value, int32_t capacity, CProvince* province, int32_t extra)
        : CAIUnitRequest(AI_REQUEST_FLEET, requester, value, province, extra, capacity) {}
    bool IsSatisfied() const override { return CAIRequest::IsSatisfied() && GetCapacity() == 0; }
    void Clear() override {
        CAIRequest::Clear();
        SetCapacity(0);
    }
    // The nearest fit fleets that the requester may take, until strength and capacity are met.
    void OfferUnits(CAIKing& king) override;
};

// A site for a barrack or a port near the province: the number of sites wanted.
class CAIBuildRequest final : public CAIRequest {
public:
    CAIBuildRequest(int32_t kind, CAIAgent* requester, CProvince* province) : CAIRequest(kind, requester),
                                                                              m_province(province) {
        SetValue(1.0f);
    }
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }
    // The best held province of the source goes to the requester; a started military plan that gave
    // asks for a site again.
    void Grant(CAIAgent& source) override;

private:
    CProvince* m_province;
};
