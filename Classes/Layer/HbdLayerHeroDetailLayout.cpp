// The hero detail's content: window, title, hero, status labels and the rental prices.

#include "Layer/HbdLayerHeroDetail.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetTime.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

using velorinengine::SHeroInfo;
using velorinengine::VleIF;
using velorinengine::VleManager;

namespace velorin {

namespace {

constexpr float kFontSize = 25;
// The price row is added at this z, so it draws above the labels, rarity and skill icon that are
// added at z 0.
constexpr int kContentZ = 100;

// A key the text tables do not know gives an empty string, so the label stays blank instead of
// showing the key.
std::string text(const std::string& key)
{
    return Localization::getInstance()->getString(key, "");
}

// The default tag of -1 is for labels that are not looked up again. One that must be found later,
// such as the remaining time, needs a tag of its own.
engine::Label* addLabel(engine::Node* parent, const std::string& content, const engine::Vec2& anchor, float x, float y,
                        int z = 0, int tag = -1)
{
    engine::Label* label = engine::Label::createWithSystemFont(content, CmUtil::kFont, kFontSize);
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    parent->addChild(label, z, tag);
    return label;
}

const engine::Vec2 kTopLeft(0.0f, 1.0f);
const engine::Vec2 kMiddleLeft(0.0f, 0.5f);

// Hero 12 gives "hero_no12", which is both the name passed to loadTexture and the start of the
// frame names, as in "hero_no12_d_seq1.png".
std::string heroPictureBase(int heroId)
{
    return "hero_no" + std::to_string(heroId);
}

} // namespace

// The order of the checks decides the name. The user's own hero takes the player's name, and a
// friend's hero with an id from 1 to 4 takes the name passed in, or a default text when that is
// empty. Any other hero, including a friend's hero 5, takes its master name, or an empty string
// when the master has no such id.
std::string LayerHeroDetail::shownName(const SPlaydataHero& hero, const std::string& name)
{
    if (hero.position == HeroPositionUser)
        return Playdata::getInstance()->getUserInfo().name;
    if (hero.position == HeroPositionFriend && hero.heroId >= 1 && hero.heroId <= 4)
        return name.empty() ? text("user_name_default") : name;
    const SHeroInfo* info = MasterLookup::current().hero(hero.heroId);
    return info != nullptr ? text(info->name) : std::string();
}

// Has to succeed before the other build methods run: they fetch the window by kWindowTag and use
// it without a null check. A false result means that there is no window to build on.
bool LayerHeroDetail::buildWindow()
{
    const SSwfLayout window{"commn_window_06", 10, 195, 0, 1, 1, kWindowTag};
    FlashConvert::getInstance()->addSwfLayout(&window, 1, this);
    engine::Node* frame = getChildByTag(kWindowTag);
    if (frame == nullptr) {
        KPLOG("hero detail: no window picture");
        return false;
    }
    SSwfLayout title{m_Info->titlePicture, 25, 212, 0, 1, 1, kTitleTag};
    FlashConvert::getInstance()->addSwfLayoutPut(&title, 1, frame);
    // The title is optional: without its sprite the window is still good and the method returns
    // true.
    if (engine::Node* titleSprite = frame->getChildByTag(kTitleTag)) {
        engine::Label* label = engine::Label::createWithSystemFont(text(m_Info->titleKey), CmUtil::kFont, kFontSize);
        CmUtil::makeLayoutTitle(titleSprite, label);
        titleSprite->addChild(label);
    }
    return true;
}

void LayerHeroDetail::buildHero(const SHeroInfo* info, const std::string& name)
{
    engine::Node* window = getChildByTag(kWindowTag);
    // Positions written as height minus an offset are measured down from the window's top edge, so
    // they keep their distance from it if the picture's height changes.
    const float height = window->getContentSize().height;
    if (info != nullptr) {
        // The still figure facing down and its face, from the hero's own sheet.
        const std::string base = heroPictureBase(m_Hero.heroId);
        // The sheet is loaded before the face and figure are asked for, because both frame names
        // are built from the same base.
        VleManager::getInstance()->loadTexture(base);
        SSwfLayout face{base + "_face_normal.png", 150, 290, 0, 1, 1, kFaceTag};
        FlashConvert::getInstance()->addSwfLayoutPut(&face, 1, window);
        if (engine::Sprite* figure = CmUtil::getSprite(base + "_d_seq1.png")) {
            SSwfLayout place{"", 245, 280, 0, 1, 1, kFigureTag};
            FlashConvert::getInstance()->addSwfSpritePut(&place, figure, 1, window);
        }
        if (engine::Node* rarity = CmUtil::makeLayoutRare(info->rare, 5)) {
            rarity->setPosition(365, height - 160);
            window->addChild(rarity, 0, kRarityTag);
        }
        // A skill of type 3 takes "quest_cockpit_skill_03.png". The zero is part of the fixed
        // text, so the pattern fits types of one digit. Without a skill record or a picture the
        // icon is left out.
        const auto* skill = VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
        if (skill != nullptr) {
            if (engine::Sprite* icon =
                    CmUtil::getSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")) {
                icon->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
                icon->setPosition(383, height - 110);
                window->addChild(icon, 0, kSkillIconTag);
            }
        }
    }
    // Stands outside the master check because the names of the user's and friends' heroes do not
    // need a master record.
    addLabel(window, shownName(m_Hero, name), kMiddleLeft, 395, height - 130, 0, kNameTag);
}

// The array is filled from the front and only count entries are handed on, so a rental hero
// outside the party uses icons[0] with its own position and tag. With neither icon due, nothing is
// added.
void LayerHeroDetail::buildPartyIcons()
{
    engine::Node* window = getChildByTag(kWindowTag);
    SSwfLayout icons[2];
    int count = 0;
    if (Playdata::getInstance()->isExistParty(m_Hero.trnHeroId))
        icons[count++] = SSwfLayout{"commn_icon_partymember.png", 60, 310, 0, 1, 1, kPartyIconTag};
    if (m_Hero.position == HeroPositionRental)
        icons[count++] = SSwfLayout{"commn_icon_rentalhero.png", 100, 310, 0, 1, 1, kRentalIconTag};
    if (count > 0)
        FlashConvert::getInstance()->addSwfLayoutPut(icons, count, window);
}

void LayerHeroDetail::buildStatus(const SHeroInfo* info)
{
    engine::Node* window = getChildByTag(kWindowTag);
    const auto entry = [](const char* key, const std::string& value) { return text(key) + " : " + value; };
    // The left column runs down from 480: level 480, class 448.75, type 417.5, skill 367.5 with
    // its summary at 330, special 230 with its summary at 192.5. Each step is relative, so
    // changing one moves all the rows after it.
    float y = 480;
    addLabel(window, entry("word_level", std::to_string(m_Hero.lv)), kTopLeft, 50, y);
    // The level comes from the hero itself; everything after it needs the master record.
    if (info == nullptr)
        return;
    const auto* skill = VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
    const auto* special = VleIF::getInstance()->getSpAtkInfo(info->specialNo);
    const std::string specialKey = "spattack_summary_no" + std::to_string(info->specialNo);
    // The special's own summary stands in where the text tables have no numbered summary.
    const std::string specialText =
        Localization::getInstance()->getString(specialKey, special != nullptr ? text(special->summary) : "");

    y -= 31.25f;
    addLabel(window, entry("word_class", CmUtil::getStrHeroClass(info->classNo)), kTopLeft, 50, y);
    y -= 31.25f;
    addLabel(window, entry("word_type", CmUtil::getStrHeroType(info->typeNo)), kTopLeft, 50, y);
    y -= 50;
    addLabel(window, entry("word_skill", skill != nullptr ? text(skill->name) : ""), kTopLeft, 50, y);
    y -= 37.5f;
    addLabel(window, skill != nullptr ? text(skill->summary) : "", kTopLeft, 50, y);
    y -= 100;
    addLabel(window, entry("word_spattack", special != nullptr ? text(special->name) : ""), kTopLeft, 50, y);
    y -= 37.5f;
    addLabel(window, specialText, kTopLeft, 50, y);

    // The order is tied to the kind passed to heroStatusMax: kind 1 is labelled with keys[0], kind
    // 3 with keys[2]. Reordering the words alone would put them on the wrong values.
    const char* keys[] = {"word_hitpoint", "word_attack", "word_defense"};
    // Back to the top, so that the three values at x 350 stand level with the level, class and
    // type rows.
    y = 480;
    for (int kind = 1; kind <= 3; ++kind) {
        const int value =
            MasterLookup::current().heroStatusMax(kind, *info, m_Hero.lv, m_Hero.weaponId, m_Hero.armorId);
        addLabel(window, entry(keys[kind - 1], std::to_string(value)), kTopLeft, 350, y);
        y -= 31.25f;
    }
}

// The label is added empty but tagged, and refreshRemainingTime then fills it, so the first text
// and later ones are made in one place.
void LayerHeroDetail::buildRemainingTime()
{
    engine::Node* window = getChildByTag(kWindowTag);
    addLabel(window, "", kMiddleLeft, 50, 80, 0, kRemainingTimeTag);
    refreshRemainingTime();
    buildPrice("word_payment", "commn_top_icon_jem.png", std::to_string(m_Hero.gem));
}

void LayerHeroDetail::buildSalePrice()
{
    buildPrice("word_pay", "commn_top_icon_mile.png",
               std::to_string(Playdata::getInstance()->getHeroSalePrice(&m_Hero)));
}

// Word, icon and value share one row at y 50. The gem payment and the sale price both use this
// spot and kPriceTag, so a window has room for one of them. A missing icon leaves the word and
// value in place.
void LayerHeroDetail::buildPrice(const std::string& key, const std::string& icon, const std::string& value)
{
    engine::Node* window = getChildByTag(kWindowTag);
    addLabel(window, text(key), kMiddleLeft, 50, 50, kContentZ);
    if (engine::Sprite* sprite = CmUtil::getSprite(icon)) {
        sprite->setAnchorPoint(kMiddleLeft);
        sprite->setPosition(130, 50);
        window->addChild(sprite, kContentZ);
    }
    addLabel(window, value, kMiddleLeft, 165, 50, kContentZ, kPriceTag);
}

// May be called on a detail without the label, where it does nothing. The text is worked out
// afresh from the network time and the rental's end date, so skipped or uneven calls add no drift.
void LayerHeroDetail::refreshRemainingTime()
{
    engine::Node* window = getChildByTag(kWindowTag);
    auto* label = window != nullptr ? window->getChildByTag<engine::Label*>(kRemainingTimeTag) : nullptr;
    if (label == nullptr)
        return;
    label->setString(text("word_remnant") +
                     heroDetailRemainingTime(NetTime::getInstance()->getTimeSec(), m_Hero.rentalEndDate));
}

} // namespace velorin
