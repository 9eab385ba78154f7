// The player rules: stamina with its recovery, today's gold, the caps of gold, gems, places,
// volumes and the SP gauge, experience with level-ups and the sale price of a hero.

#include "System/HbdPlaydata.h"

#include "System/HbdCommnUtility.h"
#include "System/MasterLookup.h"
#include "System/Network/NetTimeSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Callers widen to 64 bits before adding, so a sum below zero or above the cap is still visible
// here. It is cut to the range before narrowing: 50 gold minus 80 gives -30 and becomes 0.
uint32_t clampMoney(int64_t value)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, Playdata::kMoneyMax));
}

// Server seconds as the 32-bit dates of the records keep them.
int32_t toDate(long long seconds)
{
    return static_cast<int32_t>(seconds);
}

// Compares calendar dates in the device's local time zone, not a span of 24 hours: 23:59 and 00:01
// are different days. A time that cannot be converted counts as another day.
bool sameLocalDay(long long a, long long b)
{
    const time_t ta = static_cast<time_t>(a);
    const time_t tb = static_cast<time_t>(b);
    std::tm da{};
    std::tm db{};
    if (localtime_r(&ta, &da) == nullptr || localtime_r(&tb, &db) == nullptr)
        return false;
    return da.tm_year == db.tm_year && da.tm_mon == db.tm_mon && da.tm_mday == db.tm_mday;
}

struct LevelClimb {
    bool rose = false;
    int64_t used = 0; // the part of the amount that counts toward the total
};

// Raises a level while the amount, with the experience already inside the level, reaches the
// level's need; at a level without a next one the rest is dropped. The user and the heroes climb
// alike, each by its own table. Each round raises the level, and every table ends (the user's by
// level 99, a hero's by level 998), so the climb is bounded.
template <typename NeedAt>
LevelClimb climbLevels(int32_t& level, int64_t& inside, unsigned amount, NeedAt needAt)
{
    // With 30 inside, a need of 100 and a gain of 100, 70 fills the level and 30 goes on. If the
    // next need is 200, inside ends at 30 and used is 100; if there is no next level, the 30 is
    // dropped and used is 70.
    LevelClimb climb;
    int64_t left = amount;
    int64_t dropped = 0;
    while (left > 0) {
        const int64_t need = needAt(level);
        if (left + inside < need) {
            inside += left;
            break;
        }
        left -= need - inside;
        ++level;
        inside = 0;
        climb.rose = true;
        // Must be checked before the next round: a need of zero or less would count as reached and
        // the level would keep rising. The starting level is checked by the callers.
        if (needAt(level) <= 0) {
            dropped = std::max<int64_t>(left, 0);
            break;
        }
    }
    // Experience inside a level beyond its need (the table changed since it was gathered) still
    // carries over, but it is not part of this gain: what is dropped never exceeds the amount, so
    // a gain never lowers the total.
    climb.used = static_cast<int64_t>(amount) - std::min<int64_t>(dropped, amount);
    return climb;
}

} // namespace

// ---- Stamina ----

int Playdata::getValStaminaMax() const
{
    // Level 1 reads entry 0. Without settings, or with a level outside the table, the maximum is
    // 10.
    const auto* settings = MasterLookup::current().settings();
    if (m_User.level < 1 || settings == nullptr || static_cast<size_t>(m_User.level - 1) >= settings->users.size())
        return 10;
    return settings->users[static_cast<size_t>(m_User.level - 1)].stamina;
}

// The result stays between 0 and the maximum. The date is stamped even when the clamp leaves the
// stamina as it was, and updateStamina relies on that stamp.
void Playdata::addValStamina(int delta)
{
    if (delta == 0)
        return;
    const int64_t max = getValStaminaMax();
    int64_t stamina = static_cast<int64_t>(m_User.stamina) + delta;
    if (stamina < 0)
        stamina = 0;
    if (stamina > max)
        stamina = max;
    m_User.stamina = static_cast<int32_t>(stamina);
    // With a stopped clock the old date stays, so recovery can still count from it later.
    const long long now = netTimeNowSec();
    if (now > 0)
        m_User.staminaDate = toDate(now);
    saveSetFlag();
}

void Playdata::setValStamina(int value)
{
    // An unchanged value returns early so that it does not restart the running recovery period.
    if (value < 0 || value == m_User.stamina)
        return;
    const int max = getValStaminaMax();
    m_User.stamina = value >= max ? max : value;
    // A stopped clock leaves a date of zero or less here; updateStamina takes that as no date and
    // starts counting from its own first call with a running clock.
    m_User.staminaDate = toDate(netTimeNowSec());
    saveSetFlag();
}

// Turns the time since staminaDate into whole points and keeps the remainder. With a period of 300
// seconds, 700 elapsed seconds give 2 points and leave 100 seconds toward the next one.
void Playdata::updateStamina()
{
    if (!m_StaminaAutoRecovery)
        return;
    const long long now = netTimeNowSec();
    // While the clock is stopped no point is regained, whatever date a document held.
    if (now <= 0)
        return;
    if (m_User.staminaDate <= 0)
        m_User.staminaDate = toDate(now);
    const long long elapsed = now - m_User.staminaDate;
    // A date ahead of the clock gives no points and is left alone until the clock has passed it.
    if (elapsed <= 0)
        return;
    const long long points = elapsed / kStaminaPeriodSec;
    if (points < 1)
        return;
    addValStamina(static_cast<int>(std::min<long long>(points, INT32_MAX)));
    // Must follow addValStamina, which has just stamped the current time. Moving that stamp back
    // by the remainder keeps the started period; otherwise frequent calls would lose part of it
    // each time.
    const long long rest = elapsed % kStaminaPeriodSec;
    if (rest > 0)
        m_User.staminaDate = toDate(m_User.staminaDate - rest);
}

// Recovers first, so the figure is current. The fraction is cut, not rounded: 7 of 15 gives 46.
int Playdata::getStaminaPercent()
{
    updateStamina();
    const int max = getValStaminaMax();
    if (max <= 0)
        return 0;
    const float percent = static_cast<float>(m_User.stamina) / static_cast<float>(max) * 100.0f;
    return static_cast<int>(std::clamp(std::trunc(percent), 0.0f, 100.0f));
}

std::string Playdata::getStaminaRestTime()
{
    long long rest = 0;
    const long long now = netTimeNowSec();
    if (m_StaminaAutoRecovery && now > 0) {
        updateStamina();
        // Time until the stamina is full, not until the next point. With a period of 300 seconds,
        // 3 missing points and a date 100 seconds old, 800 seconds remain, shown as 00:13:20. Full
        // stamina, recovery switched off or a stopped clock shows zeros.
        const long long deficit = static_cast<long long>(getValStaminaMax()) - m_User.stamina;
        if (deficit > 0)
            rest = std::max(0LL, deficit * kStaminaPeriodSec + m_User.staminaDate - now);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", rest / 3600, (rest % 3600) / 60, rest % 60);
    return text;
}

// ---- Today's gold ----

bool Playdata::checkResetTodayGold() const
{
    // Only reports whether the count is out of date; nothing is cleared here. A missing date asks
    // for a reset, while a negative clock keeps the count.
    if (m_User.todayGoldDate < 1)
        return true;
    const long long now = netTimeNowSec();
    if (now < 0)
        return false;
    return !sameLocalDay(m_User.todayGoldDate, now);
}

void Playdata::addValTodayGold(int amount)
{
    // Must run before the date is stamped below, or gold of an earlier day would be carried into
    // today. The sum stops at the 32-bit maximum instead of wrapping to a small number.
    if (checkResetTodayGold())
        m_User.todayGold = 0;
    if (amount < 0)
        return;
    m_User.todayGold = static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(m_User.todayGold) + static_cast<uint64_t>(amount), UINT32_MAX));
    saveSetFlag();
    // Stamping -1 while the clock is stopped would make the next check wipe today's count.
    const long long now = netTimeNowSec();
    if (now > 0)
        m_User.todayGoldDate = toDate(now);
}

unsigned Playdata::getValTodayGold() const
{
    // A count from another day reads as 0 while the field keeps it until the next addValTodayGold.
    return checkResetTodayGold() ? 0 : m_User.todayGold;
}

// ---- Gold, gems, places ----

void Playdata::addValGold(int delta)
{
    m_User.gold = clampMoney(static_cast<int64_t>(m_User.gold) + delta);
    saveSetFlag();
}

void Playdata::setValGold(unsigned value)
{
    if (value == m_User.gold)
        return;
    m_User.gold = std::min<uint32_t>(value, kMoneyMax);
    saveSetFlag();
}

void Playdata::addValCharge(int delta)
{
    m_User.charge = clampMoney(static_cast<int64_t>(m_User.charge) + delta);
    saveSetFlag();
}

void Playdata::setValCharge(unsigned value)
{
    if (value == m_User.charge)
        return;
    m_User.charge = std::min<uint32_t>(value, kMoneyMax);
    saveSetFlag();
}

void Playdata::addPendingChargeLog(const SPendingChargeLog& log)
{
    // Appended at the end, while removeFirstPendingChargeLog takes from the front, so the logs are
    // handled oldest first.
    m_PendingChargeLogs.push_back(log);
    saveSetFlag();
}

// The pointer leads into the list itself: do not hold it across setPendingPurchase or
// removePendingPurchase, which may move or erase the entry. Null means no entry for that product.
const SPendingPurchase* Playdata::findPendingPurchase(const std::string& sku) const
{
    for (const auto& purchase : m_PendingPurchases)
        if (purchase.sku == sku)
            return &purchase;
    return nullptr;
}

// Keeps one entry per sku: a known one is overwritten in place, a new one is appended.
void Playdata::setPendingPurchase(const SPendingPurchase& purchase)
{
    for (auto& kept : m_PendingPurchases) {
        if (kept.sku == purchase.sku) {
            kept = purchase;
            saveSetFlag();
            return;
        }
    }
    m_PendingPurchases.push_back(purchase);
    saveSetFlag();
}

void Playdata::removePendingPurchase(const std::string& sku)
{
    // An sku without an entry is no error; the save flag is raised all the same.
    std::erase_if(m_PendingPurchases, [&sku](const SPendingPurchase& purchase) { return purchase.sku == sku; });
    saveSetFlag();
}

std::string Playdata::getStorePrice(const std::string& sku) const
{
    const auto found = m_StorePrices.find(sku);
    return found == m_StorePrices.end() ? std::string() : found->second;
}

void Playdata::setKeptReports(std::vector<SKeptReport> reports)
{
    m_KeptReports = std::move(reports);
    saveSetFlag();
}

void Playdata::removeFirstKeptReport()
{
    // Erasing from an empty vector is undefined, so this check has to stay.
    if (m_KeptReports.empty())
        return;
    m_KeptReports.erase(m_KeptReports.begin());
    saveSetFlag();
}

void Playdata::removeFirstPendingChargeLog()
{
    if (m_PendingChargeLogs.empty())
        return;
    m_PendingChargeLogs.erase(m_PendingChargeLogs.begin());
    saveSetFlag();
}

void Playdata::addValStockHeroEx(int delta)
{
    // The field holds only the places added to the base, which getValStockHero adds back under the
    // overall cap.
    m_User.stockHeroEx =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_User.stockHeroEx) + delta, 0, kStockHeroExMax));
    saveSetFlag();
}

void Playdata::setValStockHeroEx(int value)
{
    // A negative value is ignored, whereas one above the limit is cut to it.
    if (value < 0 || value == m_User.stockHeroEx)
        return;
    m_User.stockHeroEx = std::min(value, kStockHeroExMax);
    saveSetFlag();
}

int Playdata::getValStockHero() const
{
    return std::min(kStockHeroBase + m_User.stockHeroEx, kStockMax);
}

void Playdata::addValStockMaterialEx(int delta)
{
    m_User.stockMaterialEx = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_User.stockMaterialEx) + delta, 0, kStockMaterialExMax));
    saveSetFlag();
}

void Playdata::setValStockMaterialEx(int value)
{
    if (value < 0 || value == m_User.stockMaterialEx)
        return;
    m_User.stockMaterialEx = std::min(value, kStockMaterialExMax);
    saveSetFlag();
}

int Playdata::getValStockMaterial() const
{
    return std::min(kStockMaterialBase + m_User.stockMaterialEx, kStockMax);
}

// ---- Level and experience ----

void Playdata::addValLevel(int delta)
{
    // Only raises the level; the experience fields are not adjusted to match.
    if (delta <= 0)
        return;
    m_User.level = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(m_User.level) + delta, INT32_MAX));
    saveSetFlag();
}

void Playdata::setValLevel(int value)
{
    if (value <= 0)
        return;
    m_User.level = value;
    saveSetFlag();
}

void Playdata::addValTotalExp(int delta)
{
    if (delta <= 0)
        return;
    m_User.totalExp += static_cast<uint32_t>(delta);
    saveSetFlag();
}

void Playdata::setValTotalExp(unsigned value)
{
    // Zero is ignored, so this setter cannot clear the total.
    if (value == 0)
        return;
    m_User.totalExp = value;
    saveSetFlag();
}

// nextExp is the experience gathered inside the current level, not the amount still missing.
// Adding here raises no level; the next addDataUserExp counts it in.
void Playdata::addValNextExp(int delta)
{
    if (delta <= 0)
        return;
    m_User.nextExp += static_cast<uint32_t>(delta);
    saveSetFlag();
}

void Playdata::setValNextExp(unsigned value)
{
    if (value == 0)
        return;
    m_User.nextExp = value;
    saveSetFlag();
}

// Returns whether the level rose, not whether experience was added. At a level without a next one
// the whole gain is dropped and nothing changes.
bool Playdata::addDataUserExp(unsigned amount)
{
    if (CmUtil::getUserNextLevelExp(m_User.level) <= 0)
        return false;
    int64_t inside = m_User.nextExp;
    const LevelClimb climb =
        climbLevels(m_User.level, inside, amount, [](int level) { return CmUtil::getUserNextLevelExp(level); });
    m_User.nextExp = static_cast<uint32_t>(inside);
    // Only the counted part is added, so experience dropped at the last level does not swell the
    // total.
    m_User.totalExp += static_cast<uint32_t>(climb.used);
    if (amount != 0)
        saveSetFlag();
    return climb.rose;
}

// Works like addDataUserExp with the hero's own table, but does not raise the save flag; the save
// document holds no heroes.
bool Playdata::addHeroExpTo(SPlaydataHero& hero, unsigned amount)
{
    if (CmUtil::getHeroNextLevelExp(hero.heroId, hero.lv) <= 0)
        return false;
    int64_t inside = hero.restExp;
    const LevelClimb climb = climbLevels(
        hero.lv, inside, amount, [&hero](int level) { return CmUtil::getHeroNextLevelExp(hero.heroId, level); });
    hero.restExp = static_cast<int32_t>(inside);
    hero.exp =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(hero.exp) + climb.used, INT32_MIN, INT32_MAX));
    return climb.rose;
}

bool Playdata::addDataHeroExp(SPlaydataHero* hero, unsigned amount)
{
    // The lookups by id and by quest index both end here, so a null hero simply gives false.
    return hero != nullptr && addHeroExpTo(*hero, amount);
}

bool Playdata::addDataHeroExp(const std::string& trnHeroId, unsigned amount)
{
    return addDataHeroExp(getDataHero(trnHeroId), amount);
}

bool Playdata::addDataQuestHeroExp(int index, unsigned amount)
{
    return addDataHeroExp(getDataQuestHero(index), amount);
}

// ---- Sale price ----

unsigned Playdata::getHeroSalePrice(const SPlaydataHero* hero) const
{
    if (hero == nullptr)
        return 0;
    auto& master = MasterLookup::current();
    const auto* info = master.hero(hero->heroId);
    const auto* settings = master.settings();
    if (info == nullptr || settings == nullptr)
        return 0;
    const int rarity = info->rare;
    // Rarity starts at 1 and picks entry rarity - 1; one outside the table has no price.
    if (rarity < 1 || static_cast<size_t>(rarity) > settings->heroSellBase.size())
        return 0;
    const int base = settings->heroSellBase[static_cast<size_t>(rarity - 1)];
    if (base <= 0)
        return 0;
    // Single precision on purpose: the prices players know are the ones a float gives.
    const float scaled = static_cast<float>(static_cast<int64_t>(base) * rarity);
    // Each level adds a thousandth of base times rarity. Base 100, rarity 3 and level 25 give 300
    // * 1.025 = 307.5, cut to 307.
    const float factor = static_cast<float>(hero->lv) * 0.001f + 1.0f;
    const float price = std::trunc(scaled * factor);
    if (!(price > 0.0f))
        return 0;
    // Converting a float beyond the unsigned range is undefined, so such a price becomes the
    // maximum before the cast.
    return price >= 4294967295.0f ? UINT32_MAX : static_cast<unsigned>(price);
}

unsigned Playdata::getHeroSalePrice(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Heroes.size())
        return 0;
    return getHeroSalePrice(&m_Heroes[static_cast<size_t>(index)]);
}

// ---- Volumes, message speed, SP gauge ----

namespace {

// Out-of-range values are refused, not clamped. True means the field really changed, so the
// callers raise the save flag only then.
bool setPercent(int32_t& field, int value)
{
    if (value < 0 || value > 100 || value == field)
        return false;
    field = value;
    return true;
}

} // namespace

void Playdata::setBgmVol(int v)
{
    if (setPercent(m_BgmVol, v))
        saveSetFlag();
}

void Playdata::setSeVol(int v)
{
    if (setPercent(m_SeVol, v))
        saveSetFlag();
}

void Playdata::setMsgSpeed(int v)
{
    if (setPercent(m_MsgSpeed, v))
        saveSetFlag();
}

void Playdata::addSpGaugeValue(float delta)
{
    setSpGaugeValue(m_SpGauge + delta);
}

void Playdata::setSpGaugeValue(float value)
{
    // std::clamp would let NaN through, and every later addSpGaugeValue would then stay NaN. The
    // gauge is not part of the save document, so no flag is raised.
    if (std::isnan(value))
        value = 0.0f;
    m_SpGauge = std::clamp(value, 0.0f, 100.0f);
}
