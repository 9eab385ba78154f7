/*
 * Keeps a figure's effect records and derives its stat bonuses from them. add files a record under
 * a new id, recompute rebuilds the bonuses from the whole list, and remove drops a record without
 * touching the bonuses, so callers recompute after a removal. Timed invincibility runs beside
 * this: armInvincible ties ids to one shared counter, and tickInvincible, called once a frame,
 * removes them when it has run out.
 */
#include "System/Battle/HbdStatusEffects.h"

#include <algorithm>
#include <climits>

int StatusEffects::add(SStatusEffectData& data)
{
    // Ids stay positive and unique for the figure's life; a wrap would take 2^31 effects.
    m_NextId = m_NextId == INT_MAX ? 1 : m_NextId + 1;
    // Set before the copy is made, so the caller's record and the stored one carry the same id.
    data.id = m_NextId;
    m_Records.push_back(data);
    (isBad(data) ? m_BadKeys : m_PlusKeys).push_back(data.id);
    // Raised at once so that the protection does not wait for the next recompute.
    if (data.kind == StatusEffectInvincible)
        m_Bonus.invincible = true;
    return data.id;
}

// For percents 100 is neutral: 80 is a debuff, 120 a buff. An amount of 0 counts as a buff for
// attack, defence and speed but as a debuff for the critical rate.
bool StatusEffects::isBad(const SStatusEffectData& data)
{
    switch (data.kind) {
    case StatusEffectAttack:
    case StatusEffectDefence:
    case StatusEffectSpeed:
        return (data.unit == StatusUnitInt && data.intValue < 0) ||
               (data.unit == StatusUnitFloat && data.floatValue < 0) ||
               (data.unit == StatusUnitPercent && data.percent < 100);
    case StatusEffectCritical:
        return (data.unit == StatusUnitInt && data.intValue <= 0) ||
               (data.unit == StatusUnitFloat && data.floatValue <= 0) ||
               (data.unit == StatusUnitPercent && data.percent < 100);
    default: return false;
    }
}

bool StatusEffects::remove(long id)
{
    if (id <= 0)
        return false;
    const auto found =
        std::find_if(m_Records.begin(), m_Records.end(), [id](const SStatusEffectData& r) { return r.id == id; });
    const bool removed = found != m_Records.end();
    if (removed)
        m_Records.erase(found);
    // The buff and invincible lists keep the id: the counter empties the latter.
    std::erase(m_BadKeys, static_cast<int>(id));
    return removed;
}

void StatusEffects::recompute(int32_t baseAttack, int32_t baseDefence, float baseCritical)
{
    // Starts from zero so that repeated calls do not pile up. Order matters afterwards: with base
    // 100, +20 then 150 percent gives 20 + 180 - 100 = 100, while the reverse order gives 50 + 20
    // = 70.
    m_Bonus = SStatusBonus();
    for (const SStatusEffectData& r : m_Records) {
        switch (r.kind) {
        case StatusEffectAttack:
        case StatusEffectDefence: {
            int32_t& bonus = r.kind == StatusEffectAttack ? m_Bonus.attack : m_Bonus.defence;
            const int32_t base = r.kind == StatusEffectAttack ? baseAttack : baseDefence;
            if (r.unit == StatusUnitInt) {
                bonus += r.intValue;
            } else if (r.unit == StatusUnitPercent) {
                // The earlier bonus counts twice here; the designers' tables are tuned to it.
                const float raised = static_cast<float>(bonus) + static_cast<float>(base + bonus) * r.percent / 100.0f -
                                     static_cast<float>(base);
                bonus = static_cast<int32_t>(raised);
            }
            break;
        }
        case StatusEffectCritical:
            if (r.unit == StatusUnitFloat) {
                // Replaces the critical bonus gathered so far instead of adding to it.
                m_Bonus.critical = r.floatValue;
            } else if (r.unit == StatusUnitPercent) {
                const float now = baseCritical + m_Bonus.critical;
                // Scales base and bonus together: base 10, bonus 5 and 200 percent give 5 + 30 -
                // 15 = 20, a total of 30.
                m_Bonus.critical = m_Bonus.critical + now * r.percent / 100.0f - now;
            }
            break;
        case StatusEffectInvincible: m_Bonus.invincible = true; break;
        default: break;
        }
    }
}

// A shorter time never cuts a longer one: with 300 frames left, 3 seconds (180 frames) change
// nothing, and the new id lasts the full 300.
void StatusEffects::armInvincible(int id, int seconds)
{
    m_InvincibleKeys.push_back(id);
    const int64_t frames = static_cast<int64_t>(seconds) * 60;
    if (frames > m_InvincibleFrames)
        m_InvincibleFrames = static_cast<int32_t>(std::min<int64_t>(frames, INT_MAX));
}

// The counter is positive while running and -1 once run out. From 60 frames, the 60th call sets -1
// and the 61st drops the effects and returns true; the bonus still says invincible until a
// recompute.
bool StatusEffects::tickInvincible()
{
    // The frame that runs the counter out still counts as invincible; the effects go the next.
    if (m_InvincibleFrames == -1 && !m_InvincibleKeys.empty()) {
        const std::vector<int> keys = std::move(m_InvincibleKeys);
        m_InvincibleKeys.clear();
        for (int id : keys)
            remove(id);
        return true;
    }
    if (m_InvincibleFrames > 0 && --m_InvincibleFrames == 0)
        m_InvincibleFrames = -1;
    return false;
}

bool StatusEffects::has(int32_t kind) const
{
    return std::any_of(
        m_Records.begin(), m_Records.end(), [kind](const SStatusEffectData& r) { return r.kind == kind; });
}
