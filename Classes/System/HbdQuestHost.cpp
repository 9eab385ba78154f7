/*
 * By default the special attack is armed from a gauge of 100; without a run, pressing does
 * nothing.
 */
#include "System/HbdQuestHost.h"

#include "System/Battle/HbdBattleCore.h"
#include "System/Battle/HbdBattleServices.h"

bool QuestHost::isSpAtkArmed()
{
    return m_Played != nullptr && m_Played->services().getSpGauge() >= 100.0f;
}

void QuestHost::spAtkButtonCb()
{
    if (isSpAtkArmed())
        m_Played->startSpAttack();
}
