/*
 * Forwards the four touch phases to the quest manager, fetching the singleton at each event so
 * that the listener itself holds no state.
 */
#include "Scene/QuestTouchListener.h"

#include "System/HbdQuestManager.h"

#include "engine/EventListenerTouch.h"

namespace velorin {

engine::EventListenerTouchOneByOne* makeQuestTouchListener()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch* touch, engine::Event*) {
        // The result decides the rest of the touch: with true the listener receives its move, end
        // and cancel, with false it gets none of them.
        return QuestManager::getInstance()->onTouchBegan(touch);
    };
    listener->onTouchMoved = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchMoved(touch);
    };
    listener->onTouchEnded = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchEnded(touch);
    };
    listener->onTouchCancelled = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchCancelled(touch);
    };
    return listener;
}

} // namespace velorin
