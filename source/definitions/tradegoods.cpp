// Trade goods: their keys, the monthly supply and demand, the price and the database.
#include "definitions/tradegoods.h"

#include <algorithm>
#include <memory>

#include "base/conversions.h"
#include "definitions/building.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
// a x b / 1000 in 64 bits, truncated toward zero.
int32_t Product(int64_t a, int64_t b) {
    // Both factors are in thousandths, so the product is scaled back once: 2500 and 1200 (2.5 and
    // 1.2) give 3000. A quotient beyond 32 bits is not saturated.
    return static_cast<int32_t>(a * b / 1000);
}

// value += amount, wrapping at 32 bits like the raw numbers.
void Accumulate(CFixedPoint& value, int32_t amount) {
    // The sum is formed unsigned because overflow of signed numbers is undefined in C++.
    value.SetRaw(static_cast<int32_t>(static_cast<uint32_t>(value.GetRaw()) + static_cast<uint32_t>(amount)));
}

void ReadFixed(CReader& reader, CFixedPoint& target) {
    // Starts from the present value, so a read that leaves raw untouched keeps the target as it
    // was.
    int32_t raw = target.GetRaw();
    reader.ReadFixedPoint(raw);
    target.SetRaw(raw);
}
}  // namespace

// The keyword is taken from name before name is moved into m_name, and the later initializers use
// m_name. Members are initialized in the order of their declaration, so that order in the class
// matters here.
CTradeGoods::CTradeGoods(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)),
      m_name(std::move(name)),
      m_localizedName(LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_description(LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "DESC")),
      m_index(index) {}

void CTradeGoods::HandleToken(CReader& reader, int32_t kind) {
    // Any value other than yes turns a flag off.
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    switch (kind) {
        case KEYWORD_COLOR:
            if (ExpectBlockValue(reader)) m_color.Read(reader);
            return;
        case KEYWORD_BASE_PRICE: ReadFixed(reader, m_basePrice); return;
        case KEYWORD_MAX_DEMAND: ReadFixed(reader, m_maximumDemand); return;
        case KEYWORD_MIN_DEMAND: ReadFixed(reader, m_minimumDemand); return;
        case KEYWORD_GOLDTYPE: m_goldType = yes; return;
        case KEYWORD_PLANTATION: m_plantation = yes; return;
        case KEYWORD_PLANTATION_DEMAND: m_plantationDemand = yes; return;
        case KEYWORD_WAR: ReadFixed(reader, m_warDemand); return;
        default: break;
    }
    // A key that is none of the keywords may name a building, and its value is then the demand for
    // each such building in the world. The buildings must be loaded before the goods, or these
    // keys end up as unknown commands. A building named twice counts with both values.
    if (const CBuilding* building = CBuildingDatabase::GetInstance().FindBuilding(reader.GetKey().GetText())) {
        CFixedPoint value;
        ReadFixed(reader, value);
        m_buildingDemands.push_back({building, value});
        return;
    }
    LOG(LOG_ERROR) << "unknown trade-goods command '" << reader.GetKey().GetText() << "' in file "
                   << reader.GetFileName() << std::endl;
    reader.SkipValue();
}

// Supply lowers the price and demand multiplies it. A base price of 10.000 with a supply factor of
// 0.500 gives 10.000 * (2.000 - 0.500) = 15.000, and a demand of 1.200 makes it 18.000. The supply
// factor's limit of 1.750 keeps the supply multiplier at 0.250 or more.
CFixedPoint CTradeGoods::GetPrice() const {
    const int32_t scarcity = Product(m_basePrice.GetRaw(), 2000 - static_cast<int64_t>(m_supplyFactor.GetRaw()));
    return CFixedPoint::FromRaw(Product(scarcity, m_demand.GetRaw()));
}

void CTradeGoods::AddSupply(CFixedPoint amount) {
    Accumulate(m_supplyTotal, amount.GetRaw());
}

// The supply of all goods must have been added before the first of these calls, because plantation
// demand reads the totals of other goods. The total itself is not reset here.
void CTradeGoods::UpdateDemandAndSupply() {
    const CCurrentGameState* game = PeekCurrentGameState();
    const int32_t activeWarCount = game ? game->GetActiveWars().GetCount() : 0;
    // The factor is a hundredth of the total supply: 80.000 gives 0.800. The limits 0.010 and
    // 1.750 are reached at totals of 1.000 and 175.000.
    int32_t factor = Product(m_supplyTotal.GetRaw(), 10);
    factor = std::min(factor, 1750);
    factor = std::max(factor, 10);
    m_supplyFactor = CFixedPoint::FromRaw(factor);

    m_demand = m_minimumDemand;
    // The count is multiplied by 1000 to make it a raw value: 12 buildings at 0.050 add 12000 * 50
    // / 1000 = 600, that is 0.600.
    for (const SBuildingDemand& demand : m_buildingDemands)
        Accumulate(m_demand,
                   Product(static_cast<int64_t>(demand.building->GetWorldCount()) * 1000, demand.value.GetRaw()));
    Accumulate(m_demand, Product(static_cast<int64_t>(activeWarCount) * 1000, m_warDemand.GetRaw()));
    if (m_plantationDemand) {
        const CTradeGoodsDatabase& database = CTradeGoodsDatabase::GetInstance();
        // Each plantation good adds a hundredth of its supply, this one included if it is one
        // itself. Entry 0 is left out.
        for (int32_t i = 1; i < database.GetCount(); ++i) {
            const CTradeGoods& goods = database.GetTradeGoods(i);
            if (goods.IsPlantation()) Accumulate(m_demand, Product(goods.GetSupplyTotal().GetRaw(), 10));
        }
    }
    // The minimum is applied last, so it wins over a smaller maximum.
    if (m_demand > m_maximumDemand) m_demand = m_maximumDemand;
    if (m_demand < m_minimumDemand) m_demand = m_minimumDemand;
}

CNullTradeGoods& CNullTradeGoods::GetInstance() {
    static CNullTradeGoods instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CTradeGoodsDatabase> g_tradeGoodsDatabase;
}  // namespace

CTradeGoodsDatabase& CTradeGoodsDatabase::GetInstance() {
    if (!g_tradeGoodsDatabase) g_tradeGoodsDatabase.reset(new CTradeGoodsDatabase);
    return *g_tradeGoodsDatabase;
}

void CTradeGoodsDatabase::Release() {
    // References obtained from GetInstance are invalid after this; the next GetInstance creates a
    // new, unloaded database.
    g_tradeGoodsDatabase.reset();
}

void CTradeGoodsDatabase::Load(CReader& reader) {
    m_table.Load(reader, &CNullTradeGoods::GetInstance());
    for (const CTradeGoods* goods : m_table.GetEntries()) {
        LOG(LOG_SETUP) << "TradeGoods #" << goods->GetIndex() << " tag = " << goods->GetTag()
                       << " name = " << goods->GetLocalizedName()
                       << " base_price = " << FixedToStringGeneral(goods->GetBasePrice().GetRaw()) << std::endl;
    }
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    // Goods look up buildings by name while they are read, so the buildings come first, and their
    // own link to goods has to wait until the table is filled.
    for (int32_t i = 0; i < buildings.GetCount(); ++i) buildings.GetBuilding(i).ResolveManufactoryGoods();
}
