/*
 * Gives battle code one replaceable route to the player state, the sound player and the engine
 * clock. Callers fetch the object through current(), which yields the instance installed with
 * setCurrent or else a built-in default, and then call its virtual methods. The defaults keep no
 * state of their own: apart from the cosmetic draw and the clock reading, which add a little
 * arithmetic, they pass calls straight to the Playdata or Sound singleton.
 */
#include "System/Battle/HbdBattleServices.h"

#include "System/HbdPlaydata.h"
#include "engine/Clock.h"
#include "engine/Random.h"

namespace {
// Not owned: whoever installs services keeps them alive until another pointer or null replaces
// them here.
BattleServices* s_current = nullptr;

Playdata& playdata()
{
    return *Playdata::getInstance();
}
} // namespace

BattleServices& BattleServices::current()
{
    // Built on the first call and kept until the program ends, so a reference to it stays valid
    // even when other services are installed later.
    static BattleServices fallback;
    return s_current != nullptr ? *s_current : fallback;
}

void BattleServices::setCurrent(BattleServices* services)
{
    s_current = services;
}

bool BattleServices::isSpecialAttackRunning()
{
    return playdata().getspAtk();
}

void BattleServices::setSpecialAttackRunning(bool on)
{
    playdata().setspAtk(on);
}

const SPlaydataHero* BattleServices::questHero(int index)
{
    return playdata().getDataQuestHero(index);
}

float BattleServices::getSpGauge()
{
    return playdata().getSpGaugeValue();
}

void BattleServices::addSpGauge(float delta)
{
    playdata().addSpGaugeValue(delta);
}

int64_t BattleServices::getGold()
{
    return playdata().getValGold();
}

void BattleServices::addGold(int delta)
{
    playdata().addValGold(delta);
}

void BattleServices::playSe(ESoundSe se)
{
    Sound::getInstance()->playSe(se);
}

void BattleServices::playBgm(ESoundBgm bgm)
{
    Sound::getInstance()->playBgm(bgm);
}

void BattleServices::stopBgm()
{
    Sound::getInstance()->stopBgm();
}

void BattleServices::stopBgmFadeOut(float seconds)
{
    Sound::getInstance()->stopBgmFadeOut(seconds);
}

ESoundBgm BattleServices::getPlayingBgm()
{
    return Sound::getInstance()->getPlayingBgm();
}

int BattleServices::cosmeticInt(int bound)
{
    // Tested before the cast to unsigned: a bound of -1 would otherwise become 4294967295 and give
    // huge draws, and 0 would ask for a draw from an empty range.
    if (bound < 1)
        return 0;
    return static_cast<int>(engine::Random::cosmetic().uniform(static_cast<uint32_t>(bound)));
}

int64_t BattleServices::nowMillis()
{
    // Integer division drops the part of a millisecond: 1,999 microseconds give 1.
    return engine::Clock::shared().nowMicros() / 1000;
}

const SPlaydataQuest* BattleServices::questRecord()
{
    return playdata().getDataQuest();
}

void BattleServices::setQuestDistance(float meters)
{
    playdata().setQuestDistance(meters);
}

int BattleServices::getKillCount()
{
    return playdata().getEnemyKillCnt();
}

void BattleServices::addKill(int enemyNo)
{
    playdata().addEnemyKillCnt(enemyNo);
}

bool BattleServices::addQuestHeroExp(int place, unsigned exp)
{
    return playdata().addDataQuestHeroExp(place, exp);
}

void BattleServices::setDeadHero(const std::string& trnHeroId, bool dead)
{
    playdata().setDeadHero(trnHeroId, dead);
}

void BattleServices::addQuestGold(int delta)
{
    playdata().addValQuestGold(delta);
}

void BattleServices::addQuestCoin(int delta)
{
    playdata().addValQuestCoin(delta);
}

void BattleServices::addQuestMaterial(int no, int count)
{
    playdata().addValQuestItemMaterial(no, count);
}

bool BattleServices::isItemActionOn(int action)
{
    return playdata().getConsumItemAction(action);
}

void BattleServices::setItemActionOn(int action, bool on)
{
    playdata().setConsumItemAction(action, on);
}

int BattleServices::getQuestItemCount(int no)
{
    return playdata().getValQuestUseItemConsum(no);
}

void BattleServices::addQuestItemCount(int no, int count)
{
    playdata().addValQuestUseItemConsum(no, count);
}

bool BattleServices::isTutorialDone(int step)
{
    return playdata().isCompTutorial(step);
}

void BattleServices::setTutorialDone(int step)
{
    playdata().compTutorial(step);
}

void BattleServices::runQuestTutorial()
{
    playdata().runQuestTutorial();
}
