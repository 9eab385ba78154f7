/*
 * Gives battle code one place to reach the special attack flag, quest heroes, gauge, gold, sounds,
 * random draws and clock. The methods here are the defaults and pass on to the shared player data,
 * sound player and engine; an installed host can override each of them.
 */
#include "System/Battle/HbdBattleHost.h"

#include "System/HbdPlaydata.h"
#include "engine/Clock.h"
#include "engine/Random.h"

namespace {
// Borrowed, not owned: whoever installs a host must reset this before the host is destroyed.
BattleHost* s_current = nullptr;
}

BattleHost& BattleHost::current()
{
    // Built on the first call and kept until the program ends.
    static BattleHost fallback;
    return s_current != nullptr ? *s_current : fallback;
}

void BattleHost::setCurrent(BattleHost* host)
{
    s_current = host;
}

bool BattleHost::isSpecialAttackRunning()
{
    return Playdata::getInstance()->getspAtk();
}

const SPlaydataHero* BattleHost::questHero(int index)
{
    return Playdata::getInstance()->getDataQuestHero(index);
}

float BattleHost::getSpGauge()
{
    return Playdata::getInstance()->getSpGaugeValue();
}

void BattleHost::addSpGauge(float delta)
{
    Playdata::getInstance()->addSpGaugeValue(delta);
}

int64_t BattleHost::getGold()
{
    return Playdata::getInstance()->getValGold();
}

void BattleHost::addGold(int delta)
{
    Playdata::getInstance()->addValGold(delta);
}

void BattleHost::playSe(ESoundSe se)
{
    Sound::getInstance()->playSe(se);
}

int BattleHost::cosmeticInt(int bound)
{
    // Comes before the cast, which would turn -1 into 4294967295.
    if (bound < 1) {
        return 0;
    }
    return static_cast<int>(engine::Random::cosmetic().uniform(static_cast<uint32_t>(bound)));
}

int64_t BattleHost::nowMillis()
{
    // Whole milliseconds, rounded down: 1999 microseconds give 1.
    return engine::Clock::shared().nowMicros() / 1000;
}
