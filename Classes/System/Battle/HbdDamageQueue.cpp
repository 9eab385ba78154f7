/*
 * Hands out queued entries oldest first; take needs a non-empty queue.
 */
#include "System/Battle/HbdDamageQueue.h"

SDamageData DamageQueue::take(int interval)
{
    SDamageData front = m_Queue.front();
    m_Queue.pop_front();
    m_Tick = interval;
    return front;
}
