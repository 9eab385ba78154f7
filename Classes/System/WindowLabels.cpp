/*
 * Fetches localized strings and builds system-font labels, placing each label before it is
 * attached to its parent.
 */
#include "System/WindowLabels.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/Localization.h"

#include "engine/Label.h"

std::string WindowLabels::localized(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

engine::Label* WindowLabels::addLabel(engine::Node* parent, const std::string& text, float size,
                                      const engine::Vec2& anchor, const engine::Vec2& position, int tag, int z)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    // A null parent is allowed: the label is returned unattached, for the caller to add or retain.
    if (parent != nullptr)
        parent->addChild(label, z, tag);
    return label;
}
