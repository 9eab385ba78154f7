// The rows and cells of the game's lists: mission rows and the mission list of a quest, helper
// rows, hero choice rows and the cells of decks and picture books.

#include "System/HbdCommnUtility.h"

#include "System/Character/HbdCharacter.h"
#include "System/Dialog/HbdCustomText.h"
#include "System/FigurePictures.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/Network/HbdNetCom.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using velorinengine::SMissionData;
using velorinengine::SMissionReward;
using velorinengine::VleIF;

namespace {

const auto& localized = WindowLabels::localized;
// These two tags mark the buttons inside a helper row that holds its own buttons, so they can be
// found through the row. In the scroll view variant the buttons carry the row's tag instead.
constexpr int kFriendChooseTag = 1300005;
constexpr int kFriendDetailTag = 1300006;
constexpr int kCellFigureTag = 2000007;
// Main mission rows count up from this tag, and the side mission rows go on from where the main
// ones stop.
constexpr int kFirstMissionRowTag = 1000;

// A UI button of sprite frames (the pressed one also shown when disabled), anchor at the centre;
// null when the normal picture is missing.
engine::Button* makeButton(const std::string& normal, const std::string& pressed, const CmUtil::TouchCallback& callback)
{
    // Nothing is loaded here, so the sheet with the picture must already be in the frame cache.
    // The pressed picture is not checked.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(normal) == nullptr)
        return nullptr;
    engine::Button* button = engine::Button::create(normal, pressed, pressed, engine::TextureResType::PLIST);
    if (button != nullptr && callback)
        button->addTouchEventListener(callback);
    return button;
}

// Passes a null button straight through, so the result of makeButton can be handed in unchecked.
// Without a parent the button comes back neither placed nor attached.
engine::Button* addButton(engine::Node* parent, engine::Button* button, const engine::Vec2& position, int tag, int z)
{
    if (button == nullptr || parent == nullptr)
        return button;
    button->setPosition(position);
    parent->addChild(button, z, tag);
    return button;
}

void addCentred(engine::Node* parent, engine::Sprite* picture, float raise = 0)
{
    if (picture == nullptr)
        return;
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Child positions use the parent's unscaled size, so this also holds for a scaled parent. A
    // parent of 100 by 120 with a raise of 7 gives (50, 67).
    picture->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2 + raise);
    parent->addChild(picture, 1);
}

// The text key and the numbers of a mission's objective.
std::string missionPurpose(const SMissionData& mission, std::vector<int32_t>& numbers)
{
    // The key and the order of the numbers belong together, since makeMissionDetailLabel hands
    // both to the text. An enemy mission with no 3 and value 5 gives {3, 5}, while no 0 selects
    // the text for all enemies and gives just {5}. An unknown target leaves the numbers as they
    // were and returns an empty key.
    switch (mission.target) {
    case velorinengine::MissionTargetEnemy:
        if (mission.no == 0) {
            numbers = {mission.value};
            return "mission_purpose_enemy_all";
        }
        numbers = {mission.no, mission.value};
        return "mission_purpose_enemy_one";
    case velorinengine::MissionTargetConsum: numbers = {mission.no, mission.value}; return "mission_purpose_consum";
    case velorinengine::MissionTargetMaterial: numbers = {mission.no, mission.value}; return "mission_purpose_material";
    case velorinengine::MissionTargetGold: numbers = {mission.value}; return "mission_purpose_mile";
    default: return "";
    }
}

// The reward frames of a row, right-aligned; main rows pack them at 0.8 of a frame's width.
void addRewards(engine::Sprite* row, const std::vector<SMissionReward>& rewards, bool packed)
{
    const size_t n = rewards.size();
    // Counting from 1 makes n - i the number of frames to the right of this one, so the last
    // reward sits at the edge. With three packed frames 100 wide, the right edges lie 165, 85 and
    // 5 from the row's right side.
    for (size_t i = 1; i <= n; ++i) {
        const SMissionReward& reward = rewards[i - 1];
        engine::Sprite* frame = FlashConvert::makeSprite("commn_green_bg_00.png");
        if (frame == nullptr)
            return;
        const float frameWidth = frame->getContentSize().width;
        // The frames are drawn at 0.8 of their size, so packed ones touch, and the others keep a
        // gap of 0.2 of a frame's width.
        const float spacing = packed ? frameWidth * 0.8f : frameWidth;
        frame->setAnchorPoint(engine::Vec2(1, 0.5f));
        frame->setScale(0.8f);
        frame->setPosition(row->getContentSize().width - 5 - static_cast<float>(n - i) * spacing,
                           row->getContentSize().height / 2);
        row->addChild(frame, 1);
        // Only materials and gold are rewards; anything else shows as gold.
        engine::Sprite* icon = reward.type == "material"
                                   ? FigurePictures::makeItemPicture(EItemPicture::Material, reward.no)
                                   : FlashConvert::makeSprite("commn_top_icon_mile.png");
        if (icon != nullptr) {
            // The icon also inherits the frame's scale, so it shows at 0.8 * 0.8 = 0.64 of its
            // picture size.
            icon->setScale(0.8f);
            addCentred(frame, icon);
        }
        WindowLabels::addLabel(frame, std::to_string(reward.value), 25, engine::Vec2(1, 0),
                               engine::Vec2(frameWidth - 5, 2), -1, 50);
    }
}

float addMissionRows(engine::ScrollView* view, const std::vector<const SMissionData*>& missions, bool isMain,
                     int firstTag, float top, float cursor, bool showRewards)
{
    // The cursor is the distance down from top, and the returned value lets the next section go on
    // below. With top 1000, cursor 10 and rows 90 high, the first two rows are centred at 890 and
    // 790 and the result is 210. A row that can't be made uses up neither space nor a tag, so the
    // tags stay consecutive.
    int tag = firstTag;
    for (const SMissionData* mission : missions) {
        engine::Sprite* row = CmUtil::makeMissionBlock(*mission, isMain);
        if (row == nullptr)
            continue;
        const engine::Size size = row->getContentSize();
        cursor += size.height + 10;
        row->setAnchorPoint(engine::Vec2(0, 0.5f));
        row->setPosition(26, top - cursor);
        view->addChild(row, 1, tag++);
        if (CustomText* text = CmUtil::makeMissionDetailLabel(*mission)) {
            // The label ignores its anchor, so this places its lower left corner: in a row of 600
            // by 80 that is (-190, 20).
            text->setPosition(110 - size.width / 2, size.height / 4);
            row->addChild(text, 2);
        }
        if (showRewards)
            addRewards(row, mission->rewards, isMain);
    }
    return cursor;
}

// Builds the part that both makeFriendBlock variants share: background, portrait, name and level.
// The row has no parent yet, and a missing portrait leaves the rest in place.
engine::Sprite* makeFriendRow(const SPlaydataFriend& helper, int tag)
{
    engine::Sprite* row = FlashConvert::makeSprite("commn_window_20.png");
    if (row == nullptr)
        return nullptr;
    const engine::Size size = row->getContentSize();
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With a centred anchor, this puts the row's lower left corner on the origin of the node it is
    // added to.
    row->setPosition(size.width / 2, size.height / 2);
    row->setTag(tag);
    row->setLocalZOrder(100);
    if (engine::Sprite* figure = FigurePictures::makePortrait(CharKindHero, helper.hero.heroId)) {
        figure->setPosition(50, size.height / 2 + 10);
        row->addChild(figure, 1);
    }
    WindowLabels::addLabel(row, helper.name, 24, engine::Vec2(0, 0.5f), engine::Vec2(110, size.height * 2 / 3 + 3));
    WindowLabels::addLabel(row, "Lv:" + std::to_string(helper.hero.lv), 24, engine::Vec2(0, 0.5f),
                           engine::Vec2(110, size.height / 3 - 3));
    return row;
}

engine::Button* makeCell(engine::Node* container, const engine::Vec2& position, const std::string& background, int tag,
                         const CmUtil::TouchCallback& callback)
{
    // The same picture serves for normal and pressed, so a touch does not change the cell's image.
    // A missing background yields null, which addButton passes on.
    engine::Button* button = makeButton(background, background, callback);
    return addButton(container, button, position, tag, 0);
}

engine::Button* makeEnemyCell(engine::Node* container, const engine::Vec2& position, int enemyNo, bool boss, int tag,
                              const CmUtil::TouchCallback& callback)
{
    engine::Button* button = makeCell(container, position, "commn_black_bg_00.png", tag, callback);
    if (button != nullptr) {
        // The boss flag only changes which face file is looked up. If there is no such picture,
        // the cell stays empty but can still be touched.
        addCentred(button,
                   FigurePictures::makeSprite(FigurePictures::faceFileName(CharKindEnemy, enemyNo, FaceBook, boss)));
    }
    return button;
}

} // namespace

// Makes just the background and the icon; the caller has to place the row, add it to a parent and
// attach the text.
engine::Sprite* CmUtil::makeMissionBlock(const SMissionData& mission, bool isMain)
{
    engine::Sprite* row = FlashConvert::makeSprite(isMain ? "mission_window_11.png" : "mission_window_10.png");
    if (row == nullptr)
        return nullptr;
    // Stays empty for an unknown target, and the row then has no icon. The range test below relies
    // on the consumable, material and gold targets lying next to each other in the enum.
    std::string icon;
    if (mission.target == velorinengine::MissionTargetEnemy)
        icon = isMain ? "mission_icon_s_00.png" : "mission_icon_s_01.png";
    else if (mission.target >= velorinengine::MissionTargetConsum && mission.target <= velorinengine::MissionTargetGold)
        icon = "mission_icon_s_02.png";
    if (engine::Sprite* sprite = icon.empty() ? nullptr : FlashConvert::makeSprite(icon)) {
        sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
        sprite->setPosition(0, row->getContentSize().height / 2);
        row->addChild(sprite, 1);
    }
    return row;
}

CustomText* CmUtil::makeMissionDetailLabel(const SMissionData& mission)
{
    std::vector<int32_t> numbers;
    const std::string key = missionPurpose(mission, numbers);
    engine::Size box;
    // This sprite is made only to be measured. The text box has the size of the side mission
    // picture for main missions too, and stays zero if the picture is missing.
    if (engine::Sprite* row = FlashConvert::makeSprite("mission_window_10.png"))
        box = row->getContentSize();
    CustomText* text =
        CustomText::create(key.empty() ? "" : localized(key), box, "MTLmr3m", 25, engine::Color3B::WHITE, &numbers);
    if (text != nullptr) {
        text->setAnchorPoint(engine::Vec2(0, 1));
        // From here on a position means the label's lower left corner, which addMissionRows counts
        // on.
        text->setIgnoreAnchorPointForPosition(true);
    }
    return text;
}

// Fills the view with a heading and rows for the main missions, then the same for the side
// missions. The header is only measured, not added. The view's inner size must be final before the
// call, because positions are counted down from its top.
void CmUtil::makeMissionMainSubList(float start, engine::ScrollView* view, engine::Node* header,
                                    const SPlaydataQuest* quest, bool showRewards, bool withSubs)
{
    if (view == nullptr || header == nullptr || quest == nullptr)
        return;
    const velorinengine::SQuestInfo* info = VleIF::getInstance()->getQuestInfo(quest->questId);
    // An entry numbered 0 is treated like a missing one, and the view is left as it was.
    if (info == nullptr || info->no == 0)
        return;
    const float headerHeight = header->getContentSize().height;
    const float top = view->getInnerContainerSize().height - headerHeight / 4;
    const engine::Vec2 left(0, 0.5f);
    WindowLabels::addLabel(view, localized("word_main_quest"), 25, left, engine::Vec2(40, top - start));
    // Steps back up, because addMissionRows moves down a full row before placing the first. With
    // an inner height of 800, a header and rows 80 high and a start of 10, top is 780 and the
    // heading lies at 770. The cursor becomes 10 - 35 = -25, then 65, so the first row is centred
    // at 715.
    float cursor = start - (headerHeight / 2 - 5);

    // Both lists point into the quest's own missions and keep their order, so they are valid only
    // as long as that data is.
    std::vector<const SMissionData*> mains;
    std::vector<const SMissionData*> subs;
    for (const SMissionData& mission : info->missions)
        (mission.main ? mains : subs).push_back(&mission);
    cursor = addMissionRows(view, mains, true, kFirstMissionRowTag, top, cursor, showRewards);
    // Leaving here also avoids a side mission heading with no rows under it.
    if (subs.empty() || !withSubs)
        return;
    // The side heading goes 100 below the centre of the last main row, and the cursor then steps
    // back as it did for the main rows.
    cursor += 100;
    WindowLabels::addLabel(view, localized("word_sub_quest"), 25, left, engine::Vec2(40, top - cursor));
    cursor -= headerHeight / 2 - 5;
    // With two main missions tagged 1000 and 1001, the side missions start at 1002.
    addMissionRows(view, subs, false, kFirstMissionRowTag + static_cast<int>(mains.size()), top, cursor, showRewards);
}

engine::ScrollView* CmUtil::addMissionList(engine::Node* window, int tag, const SPlaydataQuest* quest, bool showRewards)
{
    // Serves as a measure for the row height and is not added to the window.
    engine::Sprite* header = getSprite("mission_window_10.png");
    if (window == nullptr || header == nullptr || quest == nullptr)
        return nullptr;
    const velorinengine::SQuestInfo* info = VleIF::getInstance()->getQuestInfo(quest->questId);
    // An unknown quest counts as 0 missions, so the caller still gets a list, with no rows in it.
    const size_t missions = info != nullptr ? info->missions.size() : 0;
    const engine::Size size = window->getContentSize();
    engine::ScrollView* list = engine::ScrollView::create();
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setTouchEnabled(true);
    list->setBounceEnabled(false);
    list->setContentSize(engine::Size(size.width, size.height - 110));
    // Must come before the rows are placed, as makeMissionMainSubList reads this height to find
    // the top. Five missions with a picture 80 high ask for 5 * 80 + 150 = 550.
    list->setInnerContainerSize(
        engine::Size(size.width, static_cast<float>(missions) * header->getContentSize().height + 150));
    list->setPosition(0, 23);
    window->addChild(list, 1, tag);
    makeMissionMainSubList(10, list, header, quest, showRewards);
    return list;
}

// The row is returned without a parent, but its two buttons go straight into the view. The caller
// has to add the row, and whoever removes it must remove the buttons as well.
engine::Sprite* CmUtil::makeFriendBlock(int n, int tag, const TouchCallback& choose, const TouchCallback& detail,
                                        engine::ScrollView* view)
{
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    // The index counts from 0 in the current helper list, which is fetched anew on each call, so
    // the same n may mean another helper later.
    if (n < 0 || static_cast<size_t>(n) >= helpers.size() || view == nullptr)
        return nullptr;
    engine::Sprite* row = makeFriendRow(helpers[static_cast<size_t>(n)], tag);
    if (row == nullptr)
        return nullptr;
    const engine::Size size = row->getContentSize();
    // The buttons' height in the view, counted from its top. With an inner height of 1000 and rows
    // 120 high, row 2 gives 1000 - (240 + 60) = 700. The caller must centre the row at the same
    // height for the two to line up.
    const float y = view->getInnerContainerSize().height - (static_cast<float>(n) * size.height + size.height / 2);
    engine::Button* chooseButton = makeButton("mission_button_choose_off.png", "mission_button_choose_on.png", choose);
    // Checked here because the position needs the button's width; the detail button below can
    // leave the null test to addButton.
    if (chooseButton != nullptr) {
        chooseButton->setPressedActionEnabled(true);
        // Order 200 keeps the buttons above the row, whose own order is 100. Row and buttons share
        // one tag, so a callback can read the row from its sender, but a search by tag in the view
        // can't tell them apart.
        addButton(view, chooseButton, engine::Vec2(size.width - 55 - chooseButton->getContentSize().width, y), tag,
                  200);
    }
    addButton(view, makeButton("commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png", detail),
              engine::Vec2(size.width - 55, y), tag, 200);
    return row;
}

engine::Sprite* CmUtil::makeFriendBlock(const SPlaydataFriend& helper, int tag, const TouchCallback& choose,
                                        const TouchCallback& detail)
{
    engine::Sprite* row = makeFriendRow(helper, tag);
    if (row == nullptr)
        return nullptr;
    const engine::Size size = row->getContentSize();
    engine::Button* chooseButton = makeButton("mission_button_choose_off.png", "mission_button_choose_on.png", choose);
    if (chooseButton != nullptr) {
        chooseButton->setPressedActionEnabled(true);
        // Here the buttons are children of the row and move and disappear with it. Their tags are
        // fixed, so a callback finds the helper's tag on the button's parent.
        addButton(row, chooseButton,
                  engine::Vec2(size.width - 55 - chooseButton->getContentSize().width, size.height / 2),
                  kFriendChooseTag, 2);
    }
    addButton(row, makeButton("commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png", detail),
              engine::Vec2(size.width - 55, size.height / 2), kFriendDetailTag, 2);
    return row;
}

engine::Button* CmUtil::makeSelectHeroBlock(int n, int tag, const TouchCallback& callback, const TouchCallback& detail)
{
    // List positions start at 0 and hero numbers at 1, so position 0 shows hero 1.
    const int heroNo = n + 1;
    const velorinengine::SHeroInfo* hero = VleIF::getInstance()->getHeroInfo(heroNo);
    if (hero == nullptr || hero->no == 0)
        return nullptr;
    // The whole row is the choose button, and the pictures, labels and detail button are its
    // children.
    engine::Button* row = makeButton("commn_window_20.png", "commn_window_20.png", callback);
    if (row == nullptr)
        return nullptr;
    const engine::Size size = row->getContentSize();
    row->setPosition(size.width / 2, size.height / 2);
    row->setTag(tag);
    if (engine::Sprite* face = FigurePictures::makeSprite(FigurePictures::faceFileName(CharKindHero, heroNo))) {
        face->setPosition(50, size.height / 2 + 2);
        row->addChild(face, 1);
    }
    if (engine::Sprite* figure = FigurePictures::makePortrait(CharKindHero, heroNo)) {
        figure->setPosition(155, size.height / 2 + 10);
        row->addChild(figure, 1);
    }
    const engine::Vec2 left(0, 0.5f);
    WindowLabels::addLabel(row, "Lv:1", 24, left, engine::Vec2(365, size.height * 2 / 3 + 3));
    // The hit points are worked out for level 1 with the hero's own weapon and armour, to match
    // the fixed level label above.
    const int hp = velorinengine::VleManager::getInstance()->getMax(velorinengine::StatusHp, hero, 1, hero->weaponNo,
                                                                    hero->armorNo);
    WindowLabels::addLabel(row, "HP:" + std::to_string(hp), 24, left, engine::Vec2(210, size.height * 2 / 3));
    const velorinengine::SSkillInfo* skill = VleIF::getInstance()->getHeroSkillInfo(hero->skillNo);
    // An unknown skill, or one numbered 0, leaves this label empty instead of dropping the row.
    WindowLabels::addLabel(row, skill != nullptr && skill->no != 0 ? localized(skill->name) : "", 24, left,
                           engine::Vec2(210, size.height / 3 - 3));
    // Carries the same tag as the row, so both callbacks can read the same number from their
    // sender.
    addButton(row, makeButton("commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png", detail),
              engine::Vec2(size.width - 55, size.height / 2), tag, 2);
    return row;
}

engine::Button* CmUtil::makeHeroBlockButton(engine::Node*, engine::Node* container, const engine::Vec2& position,
                                            int heroIndex, int tag, const TouchCallback& callback)
{
    // The index refers to the player's own heroes; the hero's number for pictures and basic data
    // comes from the entry found there.
    const SPlaydataHero* owned = Playdata::getInstance()->getDataHero(heroIndex);
    const velorinengine::SHeroInfo* hero =
        owned != nullptr ? VleIF::getInstance()->getHeroInfo(owned->heroId) : nullptr;
    // An empty slot or an unknown hero still gets a plain cell with the callback, so it can be
    // touched like the others.
    if (hero == nullptr || hero->no == 0)
        return makeCell(container, position, "commn_black_bg_00.png", tag, callback);
    // The rarity picks the background: a rarity of 4 asks for commn_hero_bg_4.png. If that frame
    // is not loaded, the result is null.
    engine::Button* button =
        makeCell(container, position, "commn_hero_bg_" + std::to_string(hero->rare) + ".png", tag, callback);
    if (button == nullptr)
        return nullptr;
    if (engine::Sprite* figure = FigurePictures::makePortrait(CharKindHero, owned->heroId)) {
        addCentred(button, figure, 7);
        // Lets other code find the portrait inside the cell, for instance to replace it.
        figure->setTag(kCellFigureTag);
    }
    return button;
}

engine::Button* CmUtil::makeHeroBookBlockButton(engine::Node*, engine::Node* container, const engine::Vec2& position,
                                                int heroNo, int tag, const TouchCallback& callback)
{
    const velorinengine::SHeroInfo* hero = VleIF::getInstance()->getHeroInfo(heroNo);
    // The book takes the hero's number directly, without looking at what the player owns. An
    // unknown hero counts as rarity 0, so its cell asks for commn_hero_bg_0.png.
    const int rarity = hero != nullptr ? hero->rare : 0;
    engine::Button* button =
        makeCell(container, position, "commn_hero_bg_" + std::to_string(rarity) + ".png", tag, callback);
    // Known heroes show the body picture here, not the portrait used in the deck cells, and it
    // carries no tag of its own.
    if (button != nullptr && hero != nullptr && hero->no != 0)
        addCentred(button, FigurePictures::makeSprite(FigurePictures::bodyFileName(heroNo)), 7);
    return button;
}

engine::Button* CmUtil::makeEnemyBookBlockButton(engine::Node*, engine::Node* container, const engine::Vec2& position,
                                                 int enemyNo, int tag, const TouchCallback& callback)
{
    return makeEnemyCell(container, position, enemyNo, false, tag, callback);
}

engine::Button* CmUtil::makeBossBookBlockButton(engine::Node*, engine::Node* container, const engine::Vec2& position,
                                                int enemyNo, int tag, const TouchCallback& callback)
{
    // Differs from the enemy cell only in the boss flag, so changes to the look of both belong in
    // makeEnemyCell.
    return makeEnemyCell(container, position, enemyNo, true, tag, callback);
}
