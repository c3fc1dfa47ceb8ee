// The defaults of the factory interface: a key it does not create.
#include "persist/factory.h"

#include "persist/persistent.h"
#include "persist/reader.h"

std::unique_ptr<CPersistent> CFactory::CreateFromToken(CReader& reader, const CToken&, const CToken&) {
    reader.ReportUnexpected();
    return nullptr;
}

std::unique_ptr<CPersistent> CFactory::CreateObject(CReader& reader, int32_t) {
    reader.ReportUnexpected();
    return nullptr;
}
