/*
 * Takes a popup layer out of its parent, immediately or after a closing action.
 */
#include "Layer/PopupRemoval.h"

#include "System/HbdCommnUtility.h"

#include "engine/Node.h"

namespace velorin {

void removePopupLayer(engine::Node* layer, engine::Node* window, bool animated, bool& closing)
{
    if (!animated) {
        layer->removeFromParentAndCleanup(true);
        return;
    }
    if (window == nullptr || closing)
        return;
    // Set before the action starts, so a second animated call stops above.
    closing = true;
    CmUtil::runClosePopupWindowAction(window, [layer] { layer->removeFromParentAndCleanup(true); });
}

} // namespace velorin
