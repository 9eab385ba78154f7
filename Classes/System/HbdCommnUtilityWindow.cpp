// The common windows: frames, the Yes/No and sort windows, the purchase window and the detail
// windows of heroes, monsters, bosses and materials.

#include "System/HbdCommnUtility.h"

#include "System/Character/HbdHero.h"
#include "System/FigurePictures.h"
#include "System/HbdPlaydata.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <array>

using velorinengine::VleIF;

namespace {

const auto& localized = WindowLabels::localized;
constexpr int kBackButtonTag = 2400001;
// Tags for finding the title bar in a window and the label in that bar, so a caller can set the
// text later.
constexpr int kTitleTag = 1000;
constexpr int kTitleLabelTag = 1001;

SSwfLayout record(const char* name, float x, float y, float z, int tag = 0, CmUtil::ButtonCallback callback = {})
{
    return swfLayout(name, x, y, z, tag, std::move(callback));
}

// Places a layout record on the parent and gives back the node it made.
engine::Node* placeWindow(engine::Node* parent, SSwfLayout layout)
{
    // The new node is found again through its tag, so the tag must be unique among the parent's
    // children; with a duplicate, another node could come back.
    FlashConvert::getInstance()->addSwfLayout(&layout, 1, parent);
    return parent->getChildByTag(layout.tag);
}

// Puts a picture into the window and gives back the sprite it made, or null.
engine::Node* putSprite(engine::Node* window, SSwfLayout layout)
{
    // A copy, not a reference: it has to keep the state before the call. The first child absent
    // from it is the new sprite, which works even for records that share tag 0.
    const engine::Vector<engine::Node*> before = window->getChildren();
    FlashConvert::getInstance()->addSwfLayoutPut(&layout, 1, window);
    for (engine::Node* child : window->getChildren())
        if (!before.contains(child))
            return child;
    return nullptr;
}

engine::Menu* putButton(engine::Node* window, SSwfLayout layout, int z)
{
    return FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&layout, 1, window, z, true);
}

engine::Node* childOrNull(engine::Node* parent, int tag)
{
    return parent != nullptr ? parent->getChildByTag(tag) : nullptr;
}

// Five grey stars at the given places with one yellow star over each point of rarity.
void putRarityStars(engine::Node* window, int rarity, float x, float y, float step)
{
    for (int i = 0; i < 5; ++i)
        putSprite(window, record("commn_icon_stargray", x + step * static_cast<float>(i), y, 1));
    // The limit of 5 keeps a larger rarity inside the row. Rarity 3 from x 360 with step 30 puts
    // yellow stars at 360, 390 and 420, on z 2 above the grey ones on z 1.
    for (int i = 0; i < rarity && i < 5; ++i)
        putSprite(window, record("commn_icon_staryellow", x + step * static_cast<float>(i), y, 2));
}

// Stars in node coordinates, left to right from x at the height y.
void addRarityStars(engine::Node* window, int rarity, float x, float y)
{
    // Unlike putRarityStars, this makes one star for a place and picks its colour: rarity 2 gives
    // yellow at x and x + 30 and grey at the next three.
    for (int i = 0; i < 5; ++i) {
        const std::string name = i < rarity ? "commn_icon_staryellow.png" : "commn_icon_stargray.png";
        if (engine::Sprite* star = FlashConvert::makeSprite(name)) {
            star->setAnchorPoint(engine::Vec2(0, 0.5f));
            star->setPosition(x + 30.0f * static_cast<float>(i), y);
            window->addChild(star, 1);
        }
    }
}

// Runs the opening action and then blocks touches behind the window. Call it once per window,
// because a further call adds another touch listener. grayoutParent may be null; makeYesOrNoWindow
// passes it that way.
engine::Node* openModal(engine::Node* window, engine::Node* grayoutParent)
{
    CmUtil::runOpenPopupWindowAction(window, nullptr, grayoutParent);
    CmUtil::touchEnableThisOnly(window);
    return window;
}

std::string categoryText(int category)
{
    return category > 0 ? localized("enemy_category_no" + std::to_string(category)) : "";
}

// Shared body of the enemy and boss book windows. The boss flag chooses the window tag, the title,
// the face picture, the shown number and the node to grey out. An unknown number still opens a
// window with title, frame and back button, but without face and texts.
engine::Node* bookDetailWindow(engine::Node* parent, int enemyNo, const CmUtil::ButtonCallback& back, float z,
                               bool boss)
{
    if (parent == nullptr)
        return nullptr;
    const velorinengine::SEnemyInfo* enemy = VleIF::getInstance()->getEnemyInfo(enemyNo);
    engine::Node* window = placeWindow(parent, record("commn_window_06", 10, 195, z, boss ? 2800005 : 2800004));
    if (window == nullptr)
        return nullptr;
    putButton(window, record("commn_button_back", 455, 210, 100, kBackButtonTag, back), 100);
    if (engine::Node* title = putSprite(window, record("etc_titlebg_00", 25, 212, 0, kTitleTag))) {
        WindowLabels::addLabel(title, localized(boss ? "title_boss_book_detail" : "title_enemy_book_detail"), 25,
                               engine::Vec2(0, 0.5f), engine::Vec2(90, title->getContentSize().height / 2),
                               kTitleLabelTag);
    }
    // Positions from here on are node coordinates with the origin at the lower left, so
    // size.height - 250 lies 250 points below the top edge.
    const engine::Size size = window->getContentSize();
    if (engine::Sprite* frame = FlashConvert::makeSprite("etc_monsterbook_bg.png")) {
        frame->setPosition(size.width / 2, size.height - 250);
        window->addChild(frame, 1);
        // A record numbered 0 counts as missing, just like a null one. The hero, skill and
        // material lookups further down follow the same rule.
        if (enemy != nullptr && enemy->no != 0) {
            if (engine::Sprite* face =
                    FigurePictures::makeSprite(FigurePictures::faceFileName(CharKindEnemy, enemyNo, FaceBook, boss))) {
                face->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
                frame->addChild(face, 1);
            }
        }
    }
    if (enemy != nullptr && enemy->no != 0) {
        const float left = size.width / 2 - 100;
        WindowLabels::addLabel(window, localized(enemy->name), 24, engine::Vec2(0.5f, 0.5f),
                               engine::Vec2(size.width / 2, size.height - 400));
        // Enemies are shown with their number less 1000, so 1012 appears as 12, while boss numbers
        // appear unchanged. The lookups above still need the full number.
        const int shownNo = boss ? enemyNo : enemyNo - 1000;
        WindowLabels::addLabel(window, localized("word_number") + ": " + std::to_string(shownNo), 24,
                               engine::Vec2(0, 0.5f), engine::Vec2(left, size.height - 440));
        engine::Label* danger = WindowLabels::addLabel(window, localized("word_danger") + ":", 24,
                                                       engine::Vec2(0, 0.5f), engine::Vec2(left, size.height - 480));
        // The stars start 10 points after the measured end of the label, so they follow the length
        // of the localized word.
        addRarityStars(window, enemy->rare, left + danger->getContentSize().width + 10, size.height - 480);
        WindowLabels::addLabel(window, localized("word_type") + ": " + categoryText(enemy->category), 24,
                               engine::Vec2(0, 0.5f), engine::Vec2(left, size.height - 520));
        engine::Label* summary = WindowLabels::addLabel(window, localized(enemy->summary), 25, engine::Vec2(0.5f, 1),
                                                        engine::Vec2(size.width / 2, size.height - 560));
        // The width leaves 20 points on either side, and height 0 lets the text take as many lines
        // as it needs. With the anchor at the top edge, it grows downwards.
        summary->setDimensions(size.width - 40, 0);
        summary->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    }
    // The node to grey out is searched among the parent's children; if it is absent, null is
    // passed and the window opens all the same.
    return openModal(window, childOrNull(parent, boss ? 800005 : 800004));
}

} // namespace

// Places the window with an empty title bar and returns it without the opening action or the touch
// block, so the caller runs those itself. An empty back callback means no back button.
engine::Node* CmUtil::makeCmWindowL(engine::Node* parent, int tag, const ButtonCallback& back, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("commn_window_06", 10, 195, z, tag));
    if (window == nullptr)
        return nullptr;
    putSprite(window, record("commn_subscr_titlebg_00", 25, 212, 0, kTitleTag));
    if (back)
        putButton(window, record("commn_button_back", 455, 210, 100, kBackButtonTag, back), 100);
    return window;
}

engine::Node* CmUtil::makeCmWindowM(engine::Node* parent, int tag, const ButtonCallback& back, float z)
{
    if (parent == nullptr)
        return nullptr;
    // The y values of window, title and button are 150 more than in makeCmWindowL (195 to 345, 212
    // to 362, 210 to 360). Shift them together, or the parts no longer sit alike in the frame.
    engine::Node* window = placeWindow(parent, record("commn_window_09", 10, 345, z, tag));
    if (window == nullptr)
        return nullptr;
    putSprite(window, record("commn_subscr_titlebg_00", 25, 362, 0, kTitleTag));
    // The back button has tag 3 here instead of kBackButtonTag, so code that looks it up must know
    // which window size it has.
    if (back)
        putButton(window, record("commn_button_back", 455, 360, 0, 3, back), 0);
    return window;
}

// The callback parameter is unused and no back button is made; a caller that wants one has to add
// it to the returned window.
engine::Node* CmUtil::makeQuestDetailWindow(engine::Node* parent, int tag, const ButtonCallback&, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("mission_window_03", 100, 220, z, tag));
    if (window != nullptr)
        putSprite(window, record("commn_subscr_titlebg_00", 120, 230, z + 1, kTitleTag));
    return window;
}

engine::Node* CmUtil::makeMissionDetailWindow(engine::Node* parent, int tag, const ButtonCallback& back, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("mission_window_04", 100, 360, z, tag));
    // The button is placed even when the callback is empty, unlike in makeCmWindowL and
    // makeCmWindowM.
    if (window != nullptr)
        putButton(window, record("commn_button_back", 250, 750, 0, 0, back), 0);
    return window;
}

engine::Node* CmUtil::makeYesOrNoWindow(engine::Node* parent, int tag, const ButtonCallback& yes,
                                        const ButtonCallback& no, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("commn_window_02", 428, 700, z, tag));
    if (window == nullptr)
        return nullptr;
    // The yes button carries the window's own tag and the no button 0, so a window tag other than
    // 0 is needed to tell the two apart by tag.
    std::array<SSwfLayout, 2> buttons{record("commn_button_yes", 453, 718, 0, tag, yes),
                                      record("commn_button_no", 453, 796, 0, 0, no)};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(buttons.data(), 2, window, 0, true);
    return openModal(window, nullptr);
}

// Shows a column of sort buttons for heroes or materials and opens it as a modal window. The
// window gets no tag, so the caller has to keep the returned pointer to find it again.
engine::Node* CmUtil::makeSortSelectWindow(engine::Node* parent, ESortTargetType target, const TouchCallback& callback,
                                           float z)
{
    struct SortButton {
        const char* name;
        // Becomes the tag of the button. It does not follow the picture number: sort03 has kind 4,
        // and sort02 is kind 2 for heroes but 1 for materials, so a reader of the tag must know
        // the target.
        int kind;
        float share;  // of the window height
        float offset; // points
    };
    // The shares and offsets even out the spacing. In a window 400 points high the centres fall at
    // 350, 275, 200, 125 and 50, that is 75 apart.
    static const std::vector<SortButton> heroButtons = {
        {"commn_button_sort01", 1, 0.5f + 0.25f + 0.125f, 0},
        {"commn_button_sort02", 2, 0.5f + 0.2f, -5},
        {"commn_button_sort03", 4, 0.5f, 0},
        {"commn_button_sort04", 5, 0.5f - 0.2f, 5},
        {"commn_button_sort05", 6, 0.5f - 0.25f - 0.125f, 0},
    };
    static const std::vector<SortButton> materialButtons = {
        {"commn_button_sort06", 2, 0.75f, 0},
        {"commn_button_sort02", 1, 0.5f, 0},
        {"commn_button_sort07", 3, 0.25f, 0},
    };
    if (parent == nullptr)
        return nullptr;
    engine::Sprite* window = FlashConvert::makeSprite("commn_window_10.png");
    if (window == nullptr)
        return nullptr;
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(517, 200);
    parent->addChild(window, static_cast<int>(z));
    const float h = window->getContentSize().height;
    const float w = window->getContentSize().width;
    // Targets other than SortTargetMaterial get the hero buttons.
    const std::vector<SortButton>& buttons = target == SortTargetMaterial ? materialButtons : heroButtons;
    for (const SortButton& button : buttons) {
        const std::string name = button.name;
        // The button takes its pictures from the atlas, so one without an off frame is left out.
        // Heights come from the table, so the remaining buttons keep their places.
        if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name + "_off.png") == nullptr)
            continue;
        engine::Button* item =
            engine::Button::create(name + "_off.png", name + "_on.png", "", engine::TextureResType::PLIST);
        // The listener is called for the phases of a touch, not just the release, so the callback
        // has to check the event type before it sorts.
        item->addTouchEventListener(callback);
        item->setPosition(engine::Vec2(w / 2, h * button.share + button.offset));
        window->addChild(item, 1, button.kind);
    }
    return openModal(window, nullptr);
}

// Shows what is bought, what the player has and what it costs. It runs the opening action but,
// unlike openModal, does not block touches behind the window; a caller that needs this calls
// touchEnableThisOnly itself.
engine::Node* CmUtil::makeBuyDetailWindow(engine::Node* parent, int tag, SBuyInfo info, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("commn_window_08", 30, 500, z, tag));
    if (window == nullptr)
        return nullptr;
    // Draws an icon with the number of places now and after the purchase: 20 places with step 5
    // show 20 and 25. The icon is put even when the background is missing; just the labels depend
    // on it.
    const auto addGrowth = [&](const char* icon, const char* titleKey, int places, int step) {
        engine::Node* background = putSprite(window, record("commn_green_bg_00", 85, 590, 0));
        putSprite(window, record(icon, 85, 590, 1));
        if (background == nullptr)
            return;
        const engine::Vec2 centre(0.5f, 0.5f);
        WindowLabels::addLabel(background, localized(titleKey), 18, centre, engine::Vec2(96, 41));
        WindowLabels::addLabel(background, std::to_string(places), 18, centre, engine::Vec2(61, 18));
        WindowLabels::addLabel(background, std::to_string(places + step), 18, centre, engine::Vec2(129, 18));
    };
    Playdata* playdata = Playdata::getInstance();
    // The kind selects the picture alone; an unknown kind leaves that spot empty and still gets
    // prices and labels. The steps 5 and 10 feed the shown numbers, and nothing here changes the
    // player's stock.
    switch (info.kind) {
    case 1:
        putSprite(window, record("commn_green_bg_00", 85, 590, 0));
        putSprite(window, record("commn_icon_e-recover", 85, 590, 1));
        break;
    case 2:
        if (engine::Sprite* background = FlashConvert::makeSprite("commn_green_bg_00.png")) {
            background->setPosition(95, 100);
            window->addChild(background, 0);
            if (engine::Sprite* item = FigurePictures::makeItemPicture(EItemPicture::Consum, info.itemNo)) {
                item->setPosition(background->getContentSize().width / 2, background->getContentSize().height / 2);
                background->addChild(item, 1);
            }
        }
        break;
    case 3: addGrowth("shop_icon_bargrow", "word_buy_ex_hero_title", playdata->getValStockHero(), 5); break;
    case 4: addGrowth("shop_icon_boxgrow", "word_buy_ex_box_title", playdata->getValStockMaterial(), 10); break;
    default: break;
    }
    // Money kind 1 is gold; other values are shown as gems. This one flag drives both the coin
    // picture and the heading, so the two agree.
    const bool gold = info.moneyKind == 1;
    const char* coin = gold ? "commn_ingitem_coin" : "commn_icon_gem";
    putSprite(window, record(coin, 200, 574, 1));
    putSprite(window, record(coin, 200, 636, 1));
    const engine::Size size = window->getContentSize();
    WindowLabels::addLabel(window, localized(gold ? "word_use_gold" : "word_use_charge"), 30, engine::Vec2(0.5f, 0.5f),
                           engine::Vec2(size.width / 2, 175));
    // This label and the next have tags of their own, so they can be found in the window after it
    // is built.
    WindowLabels::addLabel(window, localized("word_have_num") + " " + std::to_string(info.haveNum), 30,
                           engine::Vec2(0, 0.5f), engine::Vec2(270, 110), 700015);
    WindowLabels::addLabel(window, localized("word_need_num") + " " + std::to_string(info.price), 30,
                           engine::Vec2(0, 0.5f), engine::Vec2(270, 47), 700016);
    // The node to grey out depends on the kind: 700006 for 1, 700009 for 2 and 700001 for the
    // rest. If the parent has no such child, null is passed on.
    const int grayoutTag = info.kind == 1 ? 700006 : info.kind == 2 ? 700009 : 700001;
    CmUtil::runOpenPopupWindowAction(window, nullptr, childOrNull(parent, grayoutTag));
    return window;
}

// Base window with face, body, stars and skill, to which a caller can add more. Unlike the book
// windows, it returns null for an unknown hero, and does so before anything is placed on the
// parent.
engine::Node* CmUtil::commnBaseHeroDetailWindow(engine::Node* parent, int heroNo, int tag, int grayoutTag,
                                                const ButtonCallback& back, float z)
{
    if (parent == nullptr || heroNo < 1)
        return nullptr;
    const velorinengine::SHeroInfo* hero = VleIF::getInstance()->getHeroInfo(heroNo);
    if (hero == nullptr || hero->no == 0)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("commn_window_06", 10, 195, z, tag));
    if (window == nullptr)
        return nullptr;
    if (engine::Menu* menu = putButton(window, record("commn_button_back", 455, 210, 100, kBackButtonTag, back), 100))
        menu->setTag(1);
    if (engine::Node* title = putSprite(window, record("commn_subscr_titlebg_00", 25, 212, 0, kTitleTag))) {
        // The label starts empty; the caller sets its text, reaching it through kTitleTag on the
        // window and kTitleLabelTag on the bar.
        WindowLabels::addLabel(title, "", 25, engine::Vec2(0, 0.5f),
                               engine::Vec2(120, title->getContentSize().height / 2), kTitleLabelTag)
            ->setColor(engine::Color3B::BLACK);
    }
    // The hero's figure loads its pictures and names them.
    if (const auto* figure = dynamic_cast<const Hero*>(FigurePictures::makeFigure(CharKindHero, heroNo))) {
        // Record and placement stay in one statement: if the file names are temporary strings, the
        // c_str() pointers last until its end, and splitting it could leave them dangling.
        putSprite(window, record(figure->getFaceFileName(FaceNormal).c_str(), 150, 290, 1));
        putSprite(window, record(figure->getBodyFileName().c_str(), 245, 280, 1));
    }
    putRarityStars(window, hero->rare, 360, 340, 30);
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    const velorinengine::SSkillInfo* skill = VleIF::getInstance()->getHeroSkillInfo(hero->skillNo);
    const float h = window->getContentSize().height;
    if (skill != nullptr && skill->no != 0) {
        // The type follows a fixed 0, so type 3 asks for quest_cockpit_skill_03.png; the two-digit
        // pattern holds for types 0 to 9.
        if (engine::Sprite* icon =
                FlashConvert::makeSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")) {
            // Anchored at its upper right corner, the icon ends at x 383 whatever its width, which
            // leaves 12 points before the skill name at 395.
            icon->setAnchorPoint(engine::Vec2(1, 1));
            icon->setPosition(383, h - 110);
            window->addChild(icon, 1);
        }
        WindowLabels::addLabel(window, localized(skill->name), 25, engine::Vec2(0, 0.5f), engine::Vec2(395, h - 130));
    }
    return openModal(window, childOrNull(parent, grayoutTag));
}

engine::Node* CmUtil::enemyBookDetailWindow(engine::Node* parent, int enemyNo, const ButtonCallback& back, float z)
{
    return bookDetailWindow(parent, enemyNo, back, z, false);
}

engine::Node* CmUtil::bossBookDetailWindow(engine::Node* parent, int enemyNo, const ButtonCallback& back, float z)
{
    return bookDetailWindow(parent, enemyNo, back, z, true);
}

engine::Node* CmUtil::materialDetailWindow(engine::Node* parent, int materialNo, int tag, int grayoutTag,
                                           const ButtonCallback& back, float z)
{
    if (parent == nullptr)
        return nullptr;
    engine::Node* window = placeWindow(parent, record("commn_window_07", 20, 275, z, tag));
    if (window == nullptr)
        return nullptr;
    // Opened before the contents are added, so the returns below hand back a window that is
    // already open and blocks touches, even for an unknown material.
    openModal(window, childOrNull(parent, grayoutTag));
    const engine::Size size = window->getContentSize();
    // Clears a child that already has the menu's tag, so the lookup by 600016 finds the menu added
    // next.
    window->removeChildByTag(600016);
    if (engine::Sprite* normal = FlashConvert::makeSprite("commn_button_back_off.png")) {
        auto* item = engine::MenuItemSprite::create(normal, FlashConvert::makeSprite("commn_button_back_on.png"),
                                                    FlashConvert::makeSprite("commn_button_back_noactive.png"), back);
        item->setPosition(size.width - 90, size.height - 50);
        engine::Menu* menu = engine::Menu::create(item);
        // With the menu at the origin, the item's position counts from the window's lower left
        // corner; a menu's default place would shift the button.
        menu->setPosition(0, 0);
        window->addChild(menu, 2, 600016);
    }
    if (engine::Sprite* title = FlashConvert::makeSprite("commn_subscr_titlebg_00.png")) {
        title->setAnchorPoint(engine::Vec2(0, 0.5f));
        title->setPosition(10, size.height - 50);
        window->addChild(title, 1);
        WindowLabels::addLabel(title, localized("title_material_detail"), 25, engine::Vec2(0, 0.5f),
                               engine::Vec2(20, title->getContentSize().height / 2));
    }
    engine::Sprite* background = FlashConvert::makeSprite("commn_green_bg_00.png");
    if (background != nullptr) {
        background->setPosition(80, size.height - 140);
        window->addChild(background, 1, 600007);
    }
    const velorinengine::SMaterialInfo* material = VleIF::getInstance()->getMaterialInfo(materialNo);
    // Without a record the window stays open with title, back button and empty background, so the
    // caller still gets a window that can be closed.
    if (material == nullptr || material->no == 0)
        return window;
    if (background != nullptr) {
        if (engine::Sprite* picture = FigurePictures::makeItemPicture(EItemPicture::Material, materialNo)) {
            picture->setPosition(background->getContentSize().width / 2, background->getContentSize().height / 2);
            background->addChild(picture, 1);
        }
    }
    const engine::Vec2 left(0, 0.5f);
    WindowLabels::addLabel(window, localized(material->name), 25, left, engine::Vec2(160, size.height - 110));
    // The count held is read once, while the window is built; a later sale or gain does not change
    // this label.
    WindowLabels::addLabel(window,
                           localized("word_have_num") + " : " +
                               std::to_string(Playdata::getInstance()->getValItemMaterial(materialNo)),
                           25, left, engine::Vec2(160, size.height - 145));
    WindowLabels::addLabel(
        window, localized("word_sell_price") + " :" + std::to_string(material->sellPrice) + localized("word_gold"), 25,
        left, engine::Vec2(160, size.height - 180));
    engine::Label* summary = WindowLabels::addLabel(window, localized(material->summary), 25, engine::Vec2(0.5f, 0.5f),
                                                    engine::Vec2(size.width / 2, size.height / 4));
    // The box is half the window high and centred at a quarter, so it fills the lower half: in a
    // window 400 high it reaches from 0 to 200.
    summary->setDimensions(size.width - 20, size.height / 2);
    summary->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    return window;
}
