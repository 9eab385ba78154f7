#include "Tutorial/System/HbdTutorialManager.h"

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
