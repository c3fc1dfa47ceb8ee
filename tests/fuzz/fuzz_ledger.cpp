// Fuzzes the saved ledger and loan blocks (first byte: even a ledger, odd a loan). A ledger that was read
// takes bookings under categories drawn from the bytes (outside the tables too) through month and year
// changes; both are written, read into a fresh object and written again, and the two texts must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "country/countrydatabase.h"
#include "country/ledger.h"
#include "country/loan.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "id/id.h"
#include "log/logstream.h"

namespace {
// The object's text, read into a fresh one and written again.
template <class T>
std::string ReadBack(const std::string& text) {
    T copy;
    FuzzReadText(text, [&copy](CReader& reader) { copy.Read(reader); });
    return FuzzWriteBack(copy);
}

bool SetUpWorld() {
    SetLogOutput(new CSilentLog());
    InitIdRegistry(0, 0);
    CCountryDatabase::GetInstance().AddCountry("MER");
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        CLedger ledger;
        FuzzReadText(text, [&ledger](CReader& reader) { ledger.Read(reader); });
        if (ReadBack<CLedger>(FuzzWriteBack(ledger)) != FuzzWriteBack(ledger)) std::abort();
        // Bookings from the first bytes: a signed category and an amount each.
        for (size_t i = 1; i + 1 < size && i < 64; i += 2) {
            const int32_t category = static_cast<int8_t>(data[i]);
            const CFixedPoint amount = CFixedPoint::FromRaw(static_cast<int32_t>(data[i + 1]) * 997 - 50'000);
            if (data[i] & 1) ledger.AddIncome(category, amount);
            else ledger.AddExpense(category, amount);
            if (data[i + 1] % 7 == 0) ledger.NewMonth();
            if (data[i + 1] % 31 == 0) ledger.NewYear();
        }
        CFixedPoint total;
        (void)ledger.GetThisYearIncomeTotal(total);
        (void)ledger.GetThisYearExpenseTotal(total);
        if (ReadBack<CLedger>(FuzzWriteBack(ledger)) != FuzzWriteBack(ledger)) std::abort();
    } else {
        CLoan loan;
        FuzzReadText(text, [&loan](CReader& reader) { loan.Read(reader); });
        (void)loan.IsBankLoan();
        // The first write may settle what was read (a clamped number, an unknown lender); from then on
        // the text stands.
        const std::string second = ReadBack<CLoan>(FuzzWriteBack(loan));
        if (ReadBack<CLoan>(second) != second) std::abort();
    }
    return 0;
}
