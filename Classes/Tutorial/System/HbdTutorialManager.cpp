#include "Tutorial/System/HbdTutorialManager.h"

#include "System/Character/HbdHero.h"

namespace {
TutorialManager* g_instance = nullptr;
}

TutorialManager* TutorialManager::getInstance()
{
    if (g_instance == nullptr)
        g_instance = new TutorialManager();
    return g_instance;
}

void TutorialManager::deleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

bool TutorialManager::hasInstance()
{
    return g_instance != nullptr;
}

TutorialManager::TutorialManager() : m_Heros(kHeroCount, nullptr) {}

TutorialManager::~TutorialManager()
{
    for (Hero* hero : m_Heros)
        if (hero != nullptr)
            hero->release();
}

std::vector<Hero*> TutorialManager::getHeros() const
{
    return m_Heros;
}

void TutorialManager::setHero(int index, Hero* hero)
{
    if (index < 0 || index >= kHeroCount || m_Heros[static_cast<size_t>(index)] == hero)
        return;
    if (hero != nullptr)
        hero->retain();
    if (Hero* old = m_Heros[static_cast<size_t>(index)])
        old->release();
    m_Heros[static_cast<size_t>(index)] = hero;
}

void TutorialManager::setEnableGuardFlag(ETutorialGuardType type, bool enable)
{
    if (type >= 1 && type <= kGuardCount)
        m_Guard[static_cast<size_t>(type)] = enable;
}

bool TutorialManager::getEnableGuardFlag(ETutorialGuardType type) const
{
    return type >= 1 && type <= kGuardCount && m_Guard[static_cast<size_t>(type)];
}
