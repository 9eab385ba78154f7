/*
 * Looks up localized text and builds popup labels in the system font, returning each label so the
 * caller can adjust it further.
 */
#include "Layer/PopupLabel.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/Localization.h"

#include "engine/Label.h"
#include "engine/Node.h"

namespace velorin {

std::string popupText(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

engine::Label* addPopupLabel(engine::Node* parent, const std::string& text, float size, const engine::Vec2& anchor,
                             const engine::Vec2& position)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    // Without a parent the label is still made and returned, attached to nothing.
    if (parent != nullptr)
        parent->addChild(label, 1);
    return label;
}

} // namespace velorin
