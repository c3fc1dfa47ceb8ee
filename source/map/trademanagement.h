// The trade management in its least form: attaching a province to a centre of trade. The list of
// centres, their founding, the merchants and the scores of the attachment come with the trade; until
// then a province that is attached leaves its old centre for the null centre.
#pragma once

class CProvince;

class CTradeManagement {
public:
    // Nothing for a province without owner, or for the location of its own centre; otherwise the
    // province leaves its centre's members and is attached to the best centre (so far none: the null
    // centre).
    void AttachProvince(CProvince& province);
};
