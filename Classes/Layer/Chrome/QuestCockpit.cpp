/*
 * Draws the in-quest display on an overlay layer and refreshes it from the running quest or the
 * tutorial. After attach, one of two init methods builds an arrangement, with the party strip near
 * the top or near the bottom; nodes are then found by tag, and a missing one is skipped, so both
 * share the same setters. A refresh first writes the heroes' hit points, which collects a warning
 * color, then updates the gauge, and after that paints the windows in the collected color and
 * clears it. A full gauge starts the special attack effects once, and pressing the button tells
 * the host and fades them out.
 */
#include "Layer/Chrome/QuestCockpit.h"

#include "Layer/Chrome/TalkWindows.h"
#include "System/Character/HbdHero.h"
#include "System/FigurePictures.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "System/WindowLabels.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <array>

namespace velorin {

namespace {

constexpr int kPlaces = 4;
constexpr float kTextZ = 500;
constexpr int kSkillIconZ = 27;
constexpr int kDeathMarkZ = 100;
const engine::Color3B kRed(255, 0, 0);

// Centres at 95, 235, 375 and 515 for places 0 to 3.
float placeX(int place)
{
    return 95.0f + 140.0f * static_cast<float>(place);
}

bool sameColor(const engine::Color3B& a, const engine::Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// This helper and the two below accept a null parent and an absent child, so callers need no
// checks of their own, and arrangements lacking a node still work.
void setVisibleTag(engine::Node* parent, int tag, bool visible)
{
    if (engine::Node* node = parent != nullptr ? parent->getChildByTag(tag) : nullptr)
        node->setVisible(visible);
}

void setLabelText(engine::Node* parent, int tag, const std::string& text)
{
    if (auto* label = parent != nullptr ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr)
        label->setString(text);
}

void setColorTag(engine::Node* parent, int tag, const engine::Color3B& color)
{
    if (engine::Node* node = parent != nullptr ? parent->getChildByTag(tag) : nullptr)
        node->setColor(color);
}

// Whether a hero of the quest in progress is marked dead in the quest record.
bool anyQuestHeroDead()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    // No quest record counts as nobody dead, and so does an empty list of flags.
    if (quest == nullptr)
        return false;
    return std::any_of(quest->deadFlags.begin(), quest->deadFlags.end(),
                       [](const auto& entry) { return entry.second; });
}

} // namespace

// Merges one hero's color into the color collected so far, with red above orange above white, so
// the order of the heroes does not matter. White with an orange hero gives orange, a red hero then
// gives red, and a white hero after that leaves it red. The heroes' orange and the windows' orange
// are separate constants, so each argument is compared with its own. Any other color counts as
// white.
engine::Color3B QuestCockpit::raiseWindowColor(const engine::Color3B& window, const engine::Color3B& hpColor)
{
    if (sameColor(window, kRed) || sameColor(hpColor, kRed))
        return kRed;
    if (sameColor(window, kWindowOrange) || sameColor(hpColor, kHpOrange))
        return kWindowOrange;
    return engine::Color3B::WHITE;
}

// Turns the window orange back into the text orange; red and white are the same for windows and
// texts.
engine::Color3B QuestCockpit::textColorOf(const engine::Color3B& window)
{
    return sameColor(window, kWindowOrange) ? kHpOrange : window;
}

// ---- Building ----

void QuestCockpit::attach(engine::Node* overlay, QuestCockpitHost* host)
{
    // Both pointers are stored without a retain, so overlay and host must stay alive while this
    // object uses them.
    m_Overlay = overlay;
    m_Host = host;
}

engine::Node* QuestCockpit::partyStrip() const
{
    return m_Overlay != nullptr ? m_Overlay->getChildByTag(NodeTagPartyStrip) : nullptr;
}

void QuestCockpit::initQuestUIUpper()
{
    if (m_Overlay == nullptr)
        return;
    // Loaded before the pictures of the display are asked for.
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    addCockpitPauseAndGuide(0);
    FlashConvert* placer = FlashConvert::getInstance();
    // The z values decide what covers what: the gauge bar at 190 lies over its frame at 170, and
    // the glow at 9 stays behind both.
    const std::array<SSwfLayout, 8> windows = {
        SSwfLayout{.name = "quest_scorespace", .x = 120, .y = 10, .z = 10, .tag = NodeTagScoreFrame},
        SSwfLayout{.name = "commn_window_00_trans", .x = 10, .y = 75, .z = 30, .tag = NodeTagPartyStrip},
        SSwfLayout{.name = "commn_window_01", .x = 10, .y = 890, .z = 90, .tag = NodeTagCommonWindow},
        SSwfLayout{.name = "quest_special_light", .x = 0, .y = 196, .z = 9, .tag = NodeTagGaugeGlow},
        SSwfLayout{.name = "quest_special_bg", .x = 40, .y = 225, .z = 170, .tag = NodeTagGaugeFrame},
        SSwfLayout{.name = "quest_special_bar", .x = 45, .y = 225, .z = 190, .tag = NodeTagGaugeBar},
        SSwfLayout{.name = "quest_enemynum_bg", .x = 480, .y = 250, .z = 37, .tag = kQuotaFrameTag},
        SSwfLayout{.name = "quest_enemynum_mochi", .x = 480, .y = 250, .z = 38, .tag = kQuotaMochiTag},
    };
    placer->addSwfLayout(windows.data(), static_cast<int>(windows.size()), m_Overlay);
    // Hidden until there is something to show: the text window until setNaviWindow, the glow until
    // the gauge is full. This has to follow addSwfLayout, as the nodes do not exist before it.
    setVisibleTag(m_Overlay, NodeTagCommonWindow, false);
    setVisibleTag(m_Overlay, NodeTagGaugeGlow, false);
    // The bar grows from its left end when scaled in x.
    if (engine::Node* bar = m_Overlay->getChildByTag(NodeTagGaugeBar)) {
        // Moving the anchor from the centre to the left edge would shift the picture by half its
        // width, so x is moved back by as much: a centred bar at 200 with width 300 goes to 50 and
        // covers the same area.
        const float half = bar->getContentSize().width / 2;
        bar->setPosition(bar->getPositionX() - half, bar->getPositionY());
        bar->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    // Needs the party strip placed above, since portraits and hit point texts become its children.
    addCockpitParty();
    addCockpitTexts(1115);
}

// Both callers check the overlay before this, and it uses the overlay without a check. The z
// applies to the pause button's menu: 0 in the upper arrangement, 11 in the lower one.
void QuestCockpit::addCockpitPauseAndGuide(int pauseZ)
{
    SSwfLayout pause{
        .name = "quest_button_pause", .x = 10, .y = 10, .z = static_cast<float>(pauseZ), .tag = NodeTagPauseButton};
    pause.callback = [this](engine::Ref* sender) { pauseButtonCb(sender); };
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&pause, 1, m_Overlay, pauseZ, true);
    if (engine::Sprite* guide = FlashConvert::makeSprite("quest_spattack_guide.png")) {
        guide->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        guide->setPosition(320, 152);
        // Built hidden; showGauge reveals it when the special attack is ready.
        guide->setVisible(false);
        m_Overlay->addChild(guide, 17, NodeTagSpAtkGuide);
    }
}

void QuestCockpit::addCockpitParty()
{
    engine::Node* strip = m_Overlay->getChildByTag(NodeTagPartyStrip);
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (strip == nullptr || quest == nullptr)
        return;
    // Skill icons stay away until getQuestClearNum(1) is above 0. This is read once here, so a
    // change shows up with the next build.
    const bool showSkills = Playdata::getInstance()->getQuestClearNum(1) > 0;
    velorinengine::VleIF* master = velorinengine::VleIF::getInstance();
    // At most four heroes get a place; a quest with fewer leaves the remaining places empty.
    const int places = std::min<int>(kPlaces, static_cast<int>(quest->heroes.size()));
    for (int i = 0; i < places; ++i) {
        const SPlaydataHero& hero = quest->heroes[static_cast<size_t>(i)];
        const velorinengine::SHeroInfo* info = master->getHeroInfo(hero.heroId);
        // A hero without master data is skipped but keeps the place: the next one still uses its
        // own index, so positions and tags stay matched to the quest's list.
        if (info == nullptr || info->no == 0)
            continue;
        const engine::Vec2 at(placeX(i), 85);
        if (engine::Node* figure = FigurePictures::makePortrait(CharKindHero, hero.heroId)) {
            figure->setPosition(at);
            // The tag doubles as the drawing order, so a later place is drawn over an earlier one
            // where portraits overlap.
            strip->addChild(figure, kFigureTag + i, kFigureTag + i);
        }
        // The text starts with the maximum for level, weapon and armor. The refresh then writes
        // the current hit points into the same label.
        const int maxHp = velorinengine::VleManager::getInstance()->getMax(velorinengine::StatusHp, info, hero.lv,
                                                                           hero.weaponId, hero.armorId);
        WindowLabels::addLabel(strip, "HP:" + std::to_string(maxHp), 25, engine::Vec2(0.5f, 0.5f),
                               engine::Vec2(at.x, 22), kHpTextTag + i);
        const velorinengine::SSkillInfo* skill = master->getHeroSkillInfo(info->skillNo);
        // Types 0 and 7 get no icon.
        if (showSkills && skill != nullptr && skill->type != 0 && skill->type != 7) {
            if (engine::Sprite* icon =
                    FlashConvert::makeSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")) {
                icon->setPosition(at);
                strip->addChild(icon, kSkillIconZ);
            }
        }
    }
}

// Adds the caption and the two counters at one height. The caption is anchored on its left and the
// counters on their right, so longer numbers grow to the left and keep their right edge.
void QuestCockpit::addCockpitTexts(float y)
{
    auto text = [this, y](const std::string& s, const engine::Vec2& anchor, float x, int tag) {
        WindowLabels::addLabel(m_Overlay, s, 25, anchor, engine::Vec2(x, y), tag, static_cast<int>(kTextZ));
    };
    text("Distance:", engine::Vec2(0, 1), 150, kDistanceCaptionTag);
    text("0", engine::Vec2(1, 1), 410, kScoreTextTag);
    text("0", engine::Vec2(1, 1), 600, kCoinTextTag);
    // The lower arrangement has no quota frame, so its counter is left out there. As the frame's
    // child the counter hides with it.
    if (engine::Node* frame = m_Overlay->getChildByTag(kQuotaFrameTag)) {
        const engine::Size size = frame->getContentSize();
        WindowLabels::addLabel(frame, "0", 25, engine::Vec2(1, 0.5f), engine::Vec2(size.width - 10, size.height / 2),
                               kQuotaTextTag, 1);
    }
}

// The lower arrangement: strip and gauge move towards the bottom, the text window to the top. It
// has no glow and no quota frame, and the code that uses those tags passes over them.
void QuestCockpit::initQuestUIUnder()
{
    if (m_Overlay == nullptr)
        return;
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    addCockpitPauseAndGuide(11);
    FlashConvert* placer = FlashConvert::getInstance();
    // A vector, because the four hero figures are appended before the whole list is placed in one
    // call.
    std::vector<SSwfLayout> windows = {
        SSwfLayout{.name = "quest_scorespace", .x = 120, .y = 10, .z = 10, .tag = NodeTagScoreFrame},
        SSwfLayout{.name = "commn_window_00", .x = 10, .y = 940, .z = 3, .tag = NodeTagPartyStrip},
        SSwfLayout{.name = "commn_window_01", .x = 10, .y = 77.05f, .z = 9, .tag = NodeTagCommonWindow},
        SSwfLayout{.name = "quest_special_bg", .x = 40, .y = 1089, .z = 170, .tag = NodeTagGaugeFrame},
        SSwfLayout{.name = "quest_special_bar", .x = 45, .y = 1089, .z = 190, .tag = NodeTagGaugeBar},
    };
    // Figures at x 60, 200, 340 and 480, with the same 140 step as the strip's places.
    for (int i = 0; i < kPlaces; ++i)
        windows.push_back(SSwfLayout{.name = "hero_no1_d_seq1",
                                     .x = 60.0f + 140.0f * static_cast<float>(i),
                                     .y = 940,
                                     .z = 20,
                                     .tag = kFigureTag + i});
    placer->addSwfLayout(windows.data(), static_cast<int>(windows.size()), m_Overlay);
    setVisibleTag(m_Overlay, NodeTagCommonWindow, false);
    WindowLabels::addLabel(m_Overlay, "てすと", 25, engine::Vec2(0.5f, 0.5f), engine::Vec2(320, 1000), -1,
                           static_cast<int>(kTextZ));
    addCockpitTexts(1115);
}

// ---- Per-frame refresh ----

void QuestCockpit::updateQuestUI()
{
    updateCockpit(QuestManager::getInstance()->getHeros(), false);
}

void QuestCockpit::updateQuestTutorialUI()
{
    updateCockpit(TutorialManager::getInstance()->getHeros(), true);
}

// The shared refresh for quest and tutorial, which differ in where the heroes come from and in
// which gauge method runs. The order of the steps matters: hit points first, window color after
// them.
void QuestCockpit::updateCockpit(const std::vector<Hero*>& heroes, bool tutorial)
{
    // Works on a copy without null entries, so sorting leaves the manager's own list as it is.
    std::vector<Hero*> byPosition;
    byPosition.reserve(heroes.size());
    for (Hero* hero : heroes)
        if (hero != nullptr)
            byPosition.push_back(hero);
    // Sorts by heroNo, so strip places follow that number and not the manager's order. Heroes
    // numbered 2, 0 and 1 go to places 2, 0 and 1. Equal numbers keep their order, which stops
    // them from swapping places between refreshes.
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const Hero* a, const Hero* b) { return a->getHeroData().heroNo < b->getHeroData().heroNo; });
    // The place is the rank after sorting, not heroNo itself: with just the numbers 0 and 3
    // present, hero 3 writes to place 1.
    for (size_t j = 0; j < byPosition.size(); ++j)
        setHeroLabelHP(static_cast<int>(j), byPosition[j]->getNowHitPoint(), byPosition[j]->getHpColor());
    const float gauge = Playdata::getInstance()->getSpGaugeValue();
    if (tutorial)
        setTutorialSpesialGauge(gauge);
    else
        setSpesialGauge(gauge);
    // Must follow the loop above, which collects the color. Called earlier, it would paint white
    // and leave this refresh's warning for the next one.
    setWindowColor();
    // The cast drops the fraction, so 12.9 shows as 12.
    setQuestScore(static_cast<int>(Playdata::getInstance()->getQuestDistance()));
    setCoin(Playdata::getInstance()->getValQuestCoin());
}

void QuestCockpit::setWindowColor()
{
    if (m_Overlay == nullptr)
        return;
    // Taken before the reset at the end, so texts and windows use the same warning level.
    const engine::Color3B text = textColorOf(m_WindowColor);
    for (int tag :
         std::initializer_list<int>{NodeTagPartyStrip, NodeTagScoreFrame, NodeTagCommonWindow, kQuotaFrameTag})
        setColorTag(m_Overlay, tag, m_WindowColor);
    for (int tag : std::initializer_list<int>{kDistanceCaptionTag, kScoreTextTag, kCoinTextTag})
        setColorTag(m_Overlay, tag, text);
    // These texts are children of their windows, not of the overlay, so they are looked up and
    // colored there.
    setColorTag(m_Overlay->getChildByTag(NodeTagCommonWindow), kNaviTextTag, text);
    setColorTag(m_Overlay->getChildByTag(kQuotaFrameTag), kQuotaTextTag, text);
    // Each refresh collects from white again. Without this a warning would stay after the heroes
    // recover, as merging only raises the color.
    m_WindowColor = engine::Color3B::WHITE;
}

// ---- Setters ----

void QuestCockpit::setHeroSprite(int place, const std::string& name)
{
    engine::Node* strip = partyStrip();
    if (strip == nullptr)
        return;
    // Of all names, only this one changes what is shown: it swaps the figure for the death mark.
    // Any other name brings the figure back and loads no picture.
    const bool dead = name == "quest_hero_death.png";
    setVisibleTag(strip, kFigureTag + place, !dead);
    engine::Node* mark = strip->getChildByTag(kDeathMarkTag + place);
    // The mark is made on the first death of a place and kept afterwards, so later changes just
    // switch its visibility.
    if (dead && mark == nullptr) {
        if (engine::Sprite* picture = FlashConvert::makeSprite(name)) {
            picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            picture->setPosition(placeX(place), 85);
            strip->addChild(picture, kDeathMarkZ, kDeathMarkTag + place);
        }
        return;
    }
    if (mark != nullptr)
        mark->setVisible(dead);
}

// Any value of `on` other than 1 removes the mark.
void QuestCockpit::setLeaderMark(int on, int place)
{
    engine::Node* strip = partyStrip();
    if (strip == nullptr)
        return;
    const int tag = kLeaderMarkTag + place;
    if (on != 1) {
        strip->removeChildByTag(tag);
        return;
    }
    engine::Node* figure = strip->getChildByTag(kFigureTag + place);
    // Calling it again with 1 adds no second mark. A place without a figure gets none, as the mark
    // takes its position from the figure.
    if (strip->getChildByTag(tag) != nullptr || figure == nullptr)
        return;
    if (engine::Sprite* mark = FlashConvert::makeSprite("quest_cockpit_tophero.png")) {
        mark->setPosition(figure->getPosition());
        strip->addChild(mark, tag, tag);
    }
}

// The color is not applied to the label itself. It goes into the color collected for the windows,
// and that happens even when the strip or the label is missing.
void QuestCockpit::setHeroLabelHP(int place, int hp, const engine::Color3B& color)
{
    engine::Node* strip = partyStrip();
    setLabelText(strip, kHpTextTag + place, "HP " + std::to_string(hp));
    m_WindowColor = raiseWindowColor(m_WindowColor, color);
}

void QuestCockpit::setQuotaCounter(int n)
{
    if (m_Overlay != nullptr)
        setLabelText(m_Overlay->getChildByTag(kQuotaFrameTag), kQuotaTextTag, std::to_string(n));
}

// Takes the parent as an argument, so the same two labels can be filled on a node other than the
// overlay.
void QuestCockpit::setQuestScore(engine::Node* parent, int n)
{
    setLabelText(parent, kDistanceCaptionTag, "Distance: ");
    setLabelText(parent, kScoreTextTag, std::to_string(n));
}

void QuestCockpit::setQuestScore(int n)
{
    setQuestScore(m_Overlay, n);
}

// Shares its label with setQuestScore, so whichever was called last is what shows; a refresh
// writes the distance there.
void QuestCockpit::setScore(int64_t n)
{
    setLabelText(m_Overlay, kScoreTextTag, std::to_string(n));
}

void QuestCockpit::setCoin(int64_t n)
{
    setLabelText(m_Overlay, kCoinTextTag, std::to_string(n));
}

void QuestCockpit::setJem(int64_t n)
{
    setLabelText(m_Overlay, kJemTextTag, std::to_string(n));
}

void QuestCockpit::setNaviWindow(const std::string& text, int fontSize, bool showNextIcon, bool openAnimation)
{
    engine::Node* window = m_Overlay != nullptr ? m_Overlay->getChildByTag(NodeTagCommonWindow) : nullptr;
    if (window == nullptr)
        return;
    window->setVisible(true);
    // One text at a time: a new one replaces the last.
    window->removeChildByTag(kNaviTextTag);
    const engine::Size size = window->getContentSize();
    // The label takes its font size from the caller and is centred in the window, with no width
    // limit set here.
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", static_cast<float>(fontSize));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    window->addChild(label, 1, kNaviTextTag);
    if (openAnimation) {
        window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Places the window's centre by its own size: a 600 by 200 window goes to (300, 200) and
        // covers y 100 to 300. Without the animation the window stays where it was.
        window->setPosition(size.width / 2, size.height);
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    }
    if (showNextIcon) {
        if (engine::Sprite* icon = FlashConvert::makeSprite("commn_icon_nexttext.png")) {
            // In the lower right corner, 30 from both edges and drawn over the text.
            icon->setPosition(size.width - 30, 30);
            window->addChild(icon, 2);
        }
    }
}

// Covers score, coins, quota and pause button. The party strip and the gauge are not in the list
// and stay as they are.
void QuestCockpit::setVisibleScore(bool visible)
{
    for (int tag : std::initializer_list<int>{NodeTagScoreFrame, kScoreTextTag, kCoinTextTag, kQuotaFrameTag,
                                              NodeTagPauseButton, kDistanceCaptionTag, kQuotaMochiTag})
        setVisibleTag(m_Overlay, tag, visible);
}

// Reaches further than setVisibleScore: strip and gauge are switched too, and the figures and hit
// point texts on the strip one by one. The text window is left out, so a tutorial text can stay up
// while the rest is hidden.
void QuestCockpit::setVisibleCommnWindowForTutorial(bool visible)
{
    for (int tag : std::initializer_list<int>{NodeTagScoreFrame, NodeTagPartyStrip, NodeTagGaugeFrame, NodeTagGaugeBar,
                                              kScoreTextTag, kCoinTextTag, kQuotaFrameTag, NodeTagPauseButton,
                                              kDistanceCaptionTag})
        setVisibleTag(m_Overlay, tag, visible);
    engine::Node* strip = partyStrip();
    for (int place = 0; place < kPlaces; ++place) {
        setVisibleTag(strip, kFigureTag + place, visible);
        setVisibleTag(strip, kHpTextTag + place, visible);
    }
}

// Switches visibility only. Running actions and opacity are untouched, so a guide that has faded
// out stays transparent when made visible again.
void QuestCockpit::setSpGuideVisible(bool visible)
{
    setVisibleTag(m_Overlay, NodeTagSpAtkGuide, visible);
    setVisibleTag(m_Overlay, NodeTagGaugeGlow, visible);
}

// ---- Special gauge ----

void QuestCockpit::setSpesialGauge(float percent)
{
    // The guard flag says whether the special attack is allowed at the moment; the tutorial asks
    // its own manager for the matching flag.
    showGauge(percent, QuestManager::getInstance()->getEnableGuardFlag(GuardSpAttack), false);
}

void QuestCockpit::setTutorialSpesialGauge(float percent)
{
    showGauge(percent, TutorialManager::getInstance()->getEnableGuardFlag(TutorialGuardSpecialAttack), true);
}

// Runs on each refresh. Below 100 it only scales the bar. At 100 it hides the guide while the
// attack is disabled, greys the gauge while a hero is dead, keeps the guide visible if the effects
// have already started, and otherwise starts them.
void QuestCockpit::showGauge(float percent, bool enabled, bool tutorial)
{
    if (m_Overlay == nullptr)
        return;
    engine::Node* bar = m_Overlay->getChildByTag(NodeTagGaugeBar);
    // 40 percent gives a scale of 0.4. The bar's left anchor keeps its start in place.
    if (bar != nullptr)
        bar->setScaleX(percent / 100.0f);
    if (percent < 100.0f)
        return;
    // The effect flag is kept here, so once the attack is enabled again the guide simply
    // reappears, without a second sparkle and sound.
    if (!enabled) {
        setSpGuideVisible(false);
        return;
    }
    if (anyQuestHeroDead()) {
        // Clearing the flag also blocks the button. When no hero is marked dead any more, the full
        // start below runs again, and that is what turns the grey gauge white.
        m_GaugeEffect = false;
        setSpGuideVisible(false);
        setColorTag(m_Overlay, NodeTagGaugeFrame, kGaugeGrey);
        setColorTag(m_Overlay, NodeTagGaugeBar, kGaugeGrey);
        return;
    }
    engine::Node* glow = m_Overlay->getChildByTag(NodeTagGaugeGlow);
    engine::Node* guide = m_Overlay->getChildByTag(NodeTagSpAtkGuide);
    // Already started: without this exit the sound and the sparkle would start again on each
    // refresh while the gauge is full.
    if (m_GaugeEffect) {
        setSpGuideVisible(true);
        return;
    }
    m_GaugeEffect = true;
    // Takes back the grey a dead hero may have left.
    setColorTag(m_Overlay, NodeTagGaugeFrame, engine::Color3B::WHITE);
    setColorTag(m_Overlay, NodeTagGaugeBar, engine::Color3B::WHITE);
    if (bar != nullptr) {
        if (engine::ParticleSystemQuad* sparkle =
                engine::ParticleSystemQuad::create("particle_special_enabled.plist")) {
            // The middle of the bar in its own coordinates, as the sparkle is its child.
            const engine::Size size = bar->getContentSize();
            sparkle->setPosition(size.width / 2, size.height / 2);
            bar->addChild(sparkle, 1, kGaugeSparkleTag);
            // Removes itself after 2 seconds, so nothing else has to track it.
            sparkle->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::RemoveSelf::create()));
        }
    }
    if (glow != nullptr) {
        // Ends a pulse or fade left from an earlier start; otherwise two actions would change the
        // opacity at the same time.
        glow->stopAllActions();
        glow->setVisible(true);
        // Fades up to 255 and down to 76 in 1.5 seconds each, a pulse of 3 seconds that runs until
        // the actions are stopped.
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1.5f, 255), engine::FadeTo::create(1.5f, 76))));
    }
    if (guide != nullptr) {
        guide->stopAllActions();
        guide->setVisible(true);
        // An earlier fade-out leaves the opacity at 0, so making the guide visible would not be
        // enough.
        guide->setOpacity(255);
        engine::ActionInterval* bob = engine::Sequence::create(engine::MoveBy::create(0.3f, engine::Vec2(0, 30)),
                                                               engine::MoveBy::create(0.3f, engine::Vec2(0, -30)));
        // In the tutorial the guide bobs without end and does not fade, so it stays until the
        // player acts.
        if (tutorial) {
            guide->runAction(engine::RepeatForever::create(bob));
        } else {
            // One bob takes 0.6 seconds, so 100 of them last 60 seconds. The fade below runs
            // alongside: it starts after 5 seconds and has the guide transparent after 6.
            guide->runAction(engine::Repeat::create(bob, 100));
            guide->runAction(engine::Sequence::create(engine::DelayTime::create(5.0f), engine::FadeOut::create(1.0f)));
        }
    }
    playSe(SoundSeSpecialReady);
}

void QuestCockpit::spAtkButtonCb(engine::Ref*)
{
    // The flag is set once the effects have started and cleared by a press or a dead hero, so a
    // press at any other time does nothing.
    if (!m_GaugeEffect)
        return;
    KPLOG("special attack");
    if (m_Host != nullptr)
        m_Host->onClickSpAtkButton();
    // Cleared after the host's call, so a further press is ignored until showGauge starts the
    // effects again.
    m_GaugeEffect = false;
    for (int tag : std::initializer_list<int>{NodeTagSpAtkGuide, NodeTagGaugeGlow}) {
        engine::Node* node = m_Overlay != nullptr ? m_Overlay->getChildByTag(tag) : nullptr;
        if (node == nullptr)
            continue;
        // Hiding waits for the half-second fade. The last step then stops the node's remaining
        // actions, such as the glow's endless pulse, which would otherwise keep running on the
        // hidden node.
        node->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::CallFunc::create([node] {
                                                     node->stopAllActions();
                                                     node->setVisible(false);
                                                 })));
    }
}

} // namespace velorin
