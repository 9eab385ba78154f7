/*
 * Builds small layout pieces, such as titles, star rows, the rental sign and stock changes, and
 * looks up names that are numbered in the text table. Labels made here go through one helper,
 * which gives them the common font and black text. Functions that receive a node to decorate
 * mostly add their pieces to it, while getSprite, makeLayoutRare and makeRoomRunner return a loose
 * node that the caller must add. Pictures may be missing, so pointers are checked before use.
 */
#include "System/HbdCommnUtility.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// addLayoutBuyItemStock finds its window by this tag, so the window must already hang under the
// parent with it.
constexpr int kBuyStockWindowTag = 1500003;

std::string text(const std::string& key)
{
    return Localization::getInstance()->getString(key, "");
}

engine::Label* makeLabel(const std::string& content, float size)
{
    engine::Label* label = engine::Label::createWithSystemFont(content, CmUtil::kFont, size);
    label->setTextColor(engine::Color4B::BLACK);
    return label;
}

// Joins prefix and number into a text key: "hero_class_no" with 3 looks up "hero_class_no3". Zero
// and negative numbers mean no entry and give an empty text without a lookup.
std::string keyed(const char* prefix, int n)
{
    return n > 0 ? text(prefix + std::to_string(n)) : std::string();
}

} // namespace

// Asks the loaded atlas frames first and then tries the name as a picture file. The result can be
// null when neither exists.
engine::Sprite* CmUtil::getSprite(const std::string& name)
{
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name))
        return engine::Sprite::createWithSpriteFrameName(name);
    return engine::Sprite::create(name);
}

// With isKey the title is a text key, otherwise it is shown as it stands. The returned label
// already belongs to the node and must not be added again.
engine::Label* CmUtil::setWindowTitleLabel(engine::Node* node, const std::string& title, bool isKey)
{
    if (node == nullptr)
        return nullptr;
    engine::Label* label = makeLabel(isKey ? text(title) : title, 25);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setPosition(85, node->getContentSize().height / 2);
    node->addChild(label);
    return label;
}

// Gives an existing label the look of setWindowTitleLabel; change size 25 and offset 85 in both
// places. The label is not added to the title here, so that is up to the caller.
void CmUtil::makeLayoutTitle(engine::Node* titleSprite, engine::Label* label)
{
    if (titleSprite == nullptr || label == nullptr)
        return;
    label->setSystemFontName(kFont);
    label->setSystemFontSize(25);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setPosition(85, titleSprite->getContentSize().height / 2);
    label->setTextColor(engine::Color4B::BLACK);
}

// Rarity 3 of 5 gives yellow stars at x 0, 30 and 60 and grey ones at 90 and 120. A rarity below 1
// or above the maximum gives null instead of a row.
engine::Node* CmUtil::makeLayoutRare(int rarity, int maximum)
{
    if (rarity < 1 || rarity > maximum)
        return nullptr;
    engine::Node* row = engine::Node::create();
    row->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    for (int place = 0; place < maximum; ++place) {
        engine::Sprite* star = getSprite(place < rarity ? "commn_icon_staryellow.png" : "commn_icon_stargray.png");
        // Position and tag come from the place, so a missing picture leaves a gap and the other
        // stars do not move.
        if (star == nullptr)
            continue;
        star->setPosition(30.0f * static_cast<float>(place), 0);
        row->addChild(star, 0, place);
    }
    return row;
}

void CmUtil::makeLayoutIsRentalWindow(engine::Node* heroPicture)
{
    if (heroPicture == nullptr)
        return;
    // The rectangle marks the middle part that stretches, so the borders keep their thickness when
    // the window grows to 300 by 60. If the atlas frame is missing, the picture file is tried
    // next.
    engine::Scale9Sprite* window =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    if (window == nullptr)
        window = engine::Scale9Sprite::create("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    if (window == nullptr) {
        KPLOG("no rental window picture");
        return;
    }
    const engine::Size size = heroPicture->getContentSize();
    window->setContentSize(engine::Size(300, 60));
    window->setColor(engine::Color3B::YELLOW);
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(size.width / 4, size.height / 4);
    heroPicture->addChild(window);
    engine::Label* label = makeLabel(text("word_rental"), 25);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Half of the 300 by 60 window size set above; change the two together to keep the label
    // centred.
    label->setPosition(150, 30);
    window->addChild(label);
}

// Does nothing when the window is missing. Labels from an earlier call are not removed, so a
// repeated call on the same window draws over them.
void CmUtil::addLayoutBuyItemStock(engine::Node* parent, const std::string& key, int before, int after)
{
    engine::Node* window = parent != nullptr ? parent->getChildByTag(kBuyStockWindowTag) : nullptr;
    if (window == nullptr)
        return;
    engine::Label* title = makeLabel(text(key), 18);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(110, 50);
    window->addChild(title);
    engine::Label* change = makeLabel(std::to_string(before) + " ⇒ " + std::to_string(after), 18);
    change->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    change->setPosition(110, 25);
    window->addChild(change);
}

engine::Sprite* CmUtil::makeRoomRunner()
{
    engine::Sprite* runner = getSprite("home_roomrunnner_seq1.png");
    if (runner == nullptr)
        return nullptr;
    // Three frames of 0.3 seconds make a loop of 0.9 seconds, which runs until the runner is
    // removed or its actions are stopped.
    engine::Animation* animation = engine::Animation::create(
        {"home_roomrunnner_seq1.png", "home_roomrunnner_seq2.png", "home_roomrunnner_seq3.png"}, 0.3f);
    runner->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return runner;
}

std::string CmUtil::getStrHeroClass(int n)
{
    return keyed("hero_class_no", n);
}

std::string CmUtil::getStrHeroType(int n)
{
    return keyed("hero_type_no", n);
}

std::string CmUtil::getStrEnemyCategory(int n)
{
    return keyed("enemy_category_no", n);
}

std::string CmUtil::getStrWeaponType(int n)
{
    return keyed("weapon_type_no", n);
}

std::string CmUtil::getStrArmorType(int n)
{
    return keyed("armor_type_no", n);
}
