// The friend list's window, its table of rows and the row content.

#include "Layer/HbdLayerFriend.h"

#include "System/HbdCommnUtility.h"
#include "System/MasterLookup.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using velorinengine::VleIF;
using velorinengine::VleManager;

namespace velorin {

namespace {

constexpr float kRowLabelSize = 24;

// A frame of a loaded sheet, else the picture file.
engine::TextureResType resTypeOf(const std::string& picture)
{
    return engine::SpriteFrameCache::getInstance()->hasSpriteFrame(picture) ? engine::TextureResType::PLIST
                                                                            : engine::TextureResType::LOCAL;
}

engine::Button* makeButton(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    // The normal picture alone decides the resource type for all three, so the pressed and
    // disabled pictures must come from the same kind of source.
    return engine::Button::create(normal, pressed, disabled, resTypeOf(normal));
}

void addRowLabel(engine::Node* cell, const std::string& content, float x, float y, int tag)
{
    engine::Label* label = engine::Label::createWithSystemFont(content, CmUtil::kFont, kRowLabelSize);
    // With this anchor x is the left edge of the text and y its vertical middle, so texts of
    // different length line up on the left.
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setPosition(x, y);
    cell->addChild(label, 0, tag);
}

} // namespace

bool LayerFriend::buildWindow(const std::string& titleKey)
{
    // The other methods find the window again through kWindowTag instead of keeping a pointer to
    // it.
    engine::Node* frame = CmUtil::makeCmWindowL(
        this, kWindowTag, [this](engine::Ref* sender) { backBtnCb(sender); }, 0);
    // Returning false makes init fail, so the table is never built without a window.
    if (frame == nullptr) {
        KPLOG("friend list: no window picture");
        return false;
    }
    if (auto* title = dynamic_cast<engine::Sprite*>(frame->getChildByTag(kTitleTag))) {
        title->setSpriteFrame("edit_titlebg_00.png");
        if (!titleKey.empty())
            CmUtil::setWindowTitleLabel(title, titleKey, true);
    }
    return true;
}

void LayerFriend::addFriendBlocks()
{
    engine::Node* window = getChildByTag(kWindowTag);
    const engine::Size size = window->getContentSize();
    // The view is 110 shorter than the window and starts at y 30, which leaves 80 free above it
    // for the title.
    engine::TableView* table = engine::TableView::create(this, engine::Size(size.width, size.height - 110));
    table->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    table->setPosition(0, 30);
    window->addChild(table, 0, kTableTag);
    // The table asks this class for row count and sizes here, so m_RowCount and the window must
    // already be set. The content height read below is only right after this call.
    table->reloadData();

    const float viewHeight = table->getViewSize().height;
    const float contentHeight = table->getContentSize().height;
    // A bar is added only when the rows do not fit: a view 500 high holds 4 rows (408) without
    // one, while 5 rows (510) get it.
    if (contentHeight > viewHeight) {
        ScrollBar* bar = ScrollBar::create(viewHeight, contentHeight, engine::Vec2(size.width - 23, 30), -1);
        window->addChild(bar, 0, kScrollBarTag);
    }
    addTouchBlockers(window);

    // A back button the window already has under this tag is removed first, so that two do not lie
    // on top of each other. The new menu gets the same tag as its item, which lets the window find
    // it by kBackTag.
    window->removeChildByTag(kBackTag);
    SSwfLayout back{
        "commn_button_back", 455, 210, 0, 1, 1, kBackTag, [this](engine::Ref* sender) { backBtnCb(sender); }};
    if (engine::Menu* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&back, 1, window, 100, true))
        menu->setTag(kBackTag);
}

// Rows that scroll out above and below the view stay under these, so they take no touch there.
void LayerFriend::addTouchBlockers(engine::Node* window)
{
    const engine::Size size = window->getContentSize();
    const std::string picture = "commn_window_20.png";
    const struct {
        engine::Vec2 anchor;
        float y;
        int tag;
    } blockers[] = {{engine::Vec2(0.5f, 0.0f), size.height - 90, kTopBlockerTag},
                    {engine::Vec2(0.5f, 1.0f), 20, kBottomBlockerTag}};
    // The top blocker is anchored at its lower edge and the bottom one at its upper edge, so the
    // doubled height grows away from the rows. The view ends 80 below the window's top and the top
    // blocker starts at 90, so it covers the uppermost 10 of the view; the bottom one ends at 20,
    // 10 below the view.
    for (const auto& place : blockers) {
        engine::Button* blocker = makeButton(picture, picture, picture);
        blocker->setTouchEnabled(true);
        blocker->setScaleY(2.0f);
        // The blockers are invisible but stay enabled for touch, which is all they are needed for.
        blocker->setOpacity(0);
        blocker->addTouchEventListener([](engine::Ref*, engine::Widget::TouchEventType) {});
        blocker->setAnchorPoint(place.anchor);
        blocker->setPosition(size.width / 2, place.y);
        // Order 1 puts the blockers above the table, which has order 0, so they get a touch before
        // the rows do.
        window->addChild(blocker, 1, place.tag);
    }
}

void LayerFriend::scrollViewDidScroll(engine::DelegateScrollView* view)
{
    // The bar follows the rows, so it shows where in the list the player is.
    engine::Node* window = getChildByTag(kWindowTag);
    auto* bar = window != nullptr ? window->getChildByTag<ScrollBar*>(kScrollBarTag) : nullptr;
    // A missing bar is normal, as a list that fits its view has none.
    if (bar != nullptr && view != nullptr)
        bar->updateBar(view);
}

engine::Size LayerFriend::tableCellSizeForIndex(engine::TableView* /*table*/, ssize_t /*idx*/)
{
    // Every row has the same height and spans the window; without a window the width is 0.
    engine::Node* window = getChildByTag(kWindowTag);
    return engine::Size(window != nullptr ? window->getContentSize().width : 0, kRowHeight);
}

ssize_t LayerFriend::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    // This is the count taken in init, not the list's present size. If the list has shrunk since,
    // tableCellAtIndex leaves the surplus rows empty.
    return m_RowCount;
}

engine::TableViewCell* LayerFriend::tableCellAtIndex(engine::TableView* table, ssize_t idx)
{
    // The table hands back a cell that has scrolled out of view, or null when there is none to
    // reuse.
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        cell->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    }
    // A reused cell shows nothing of the friend it showed before.
    cell->removeAllChildrenWithCleanup(true);
    if (m_Kind != SFriendInfo::KindReceivedRequests && m_Kind != SFriendInfo::KindFriends)
        return cell;
    // The list is read again for each cell, so the index is checked against its present size and
    // not against m_RowCount.
    const std::vector<SPlaydataFriend> list = currentList();
    if (idx >= 0 && static_cast<size_t>(idx) < list.size())
        addFriendHeros(cell, idx, list[static_cast<size_t>(idx)]);
    return cell;
}

void LayerFriend::addFriendHeros(engine::TableViewCell* cell, ssize_t row, const SPlaydataFriend& entry)
{
    if (engine::Sprite* picture = CmUtil::getSprite("commn_window_20.png")) {
        picture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        picture->setPosition(30, 0);
        cell->addChild(picture, 0, kRowPictureTag);
    }
    engine::Button* detail = makeButton("commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png",
                                        "commn_button_detailinfo_on.png");
    detail->setPressedActionEnabled(true);
    detail->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    detail->setPosition(512, kRowHeight / 2);
    // The row number is captured by value. It stays right when cells are reused, because a reused
    // cell loses its old button and gets a new one for its new row.
    detail->addTouchEventListener(
        [this, row](engine::Ref* sender, engine::Widget::TouchEventType type) { detailBtnCb(sender, type, row); });
    cell->addChild(detail, 1, kDetailButtonTag);

    const SPlaydataHero& hero = entry.hero;
    const auto* info = MasterLookup::current().hero(hero.heroId);
    // A hero the master data does not know leaves the row with just its background and the detail
    // button, without name or figures.
    if (info == nullptr)
        return;
    const std::string base = "hero_no" + std::to_string(hero.heroId);
    // The hero's sheet is loaded before its frames are asked for: hero 12 loads hero_no12 and then
    // uses hero_no12_d_seq1.png and hero_no12_face_normal.png. A picture that is not found is left
    // out and the labels still follow.
    VleManager::getInstance()->loadTexture(base);
    if (engine::Sprite* figure = CmUtil::getSprite(base + "_d_seq1.png")) {
        figure->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        figure->setPosition(155, kRowHeight / 2 + 10);
        cell->addChild(figure, 0, kHeroTag);
    }
    if (engine::Sprite* face = CmUtil::getSprite(base + "_face_normal.png")) {
        face->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        face->setPosition(48, kRowHeight / 2 + 2);
        cell->addChild(face, 0, kFaceTag);
    }
    // The texts stand on three lines of the 102 high row: name and level at 79.5, hit points at 51
    // and the skill at 22.5.
    const float upper = kRowHeight * 3 / 4 + 3;
    addRowLabel(cell, entry.name, 210, upper, kNameTag);
    addRowLabel(cell, "Lv:" + std::to_string(hero.lv), 365, upper, kLevelTag);
    // The hit points are worked out from the master data for the hero's level, weapon and armour,
    // so info must not be null here.
    const int hitPoints = MasterLookup::current().heroStatusMax(1, *info, hero.lv, hero.weaponId, hero.armorId);
    addRowLabel(cell, "HP:" + std::to_string(hitPoints), 210, kRowHeight / 2, kHitPointTag);
    const auto* skill = VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
    // An unknown skill gives an empty label, so the row has a child under kSkillTag either way.
    addRowLabel(cell, skill != nullptr ? Localization::getInstance()->getString(skill->name, "") : "", 210,
                kRowHeight / 4 - 3, kSkillTag);
}

} // namespace velorin
