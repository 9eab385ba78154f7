// The quest cockpit's operations of the scene base: the cockpit itself lives in QuestCockpit
// (built by initQuestUIUpper and initQuestUIUnder for ECmMenu 3 to 6).

#include "Scene/HbdSceneBase.h"

#include "Scene/SceneFactory.h"
#include "System/Character/HbdHero.h"
#include "System/HbdCommnUtility.h"

#include <cstdio>

namespace velorin {

// Passes the quest screen's display updates and button callbacks from the scene base on to
// m_Cockpit. The score, coin and gem setters look at m_CmMenu first, so the same call reaches the
// menu's own display on a menu screen and the cockpit elsewhere. showBattleHeroes fills the hero
// places through the per-place setters, and flashBattleScreen chains a fade and a flash over the
// scene. The two retire methods at the end act on the scene itself: one parks its step counter,
// the other replaces it.
void SceneBase::initQuestUIUpper()
{
    m_Cockpit.initQuestUIUpper();
}

void SceneBase::initQuestUIUnder()
{
    m_Cockpit.initQuestUIUnder();
}

void SceneBase::updateQuestUI()
{
    m_Cockpit.updateQuestUI();
}

void SceneBase::updateQuestTutorialUI()
{
    m_Cockpit.updateQuestTutorialUI();
}

void SceneBase::setWindowColor()
{
    m_Cockpit.setWindowColor();
}

void SceneBase::setHeroSprite(int place, const std::string& name)
{
    m_Cockpit.setHeroSprite(place, name);
}

void SceneBase::showBattleHeroes(const std::vector<Hero*>& heroes)
{
    for (Hero* hero : heroes) {
        // heroNo counts from 1 and places from 0, so heroNo 3 fills place 2 wherever that hero
        // stands in the vector.
        const int place = hero->getHeroData().heroNo - 1;
        // Large enough for any 32-bit number: 18 fixed characters, at most 11 from %d and the
        // terminator make 30.
        char face[32];
        std::snprintf(face, sizeof face, "hero_no%d_d_seq1.png",
                      hero->getHeroParameter() != nullptr ? hero->getHeroParameter()->no : 0);
        // A dead hero shows the shared death picture whatever its number; a living one without
        // parameters falls back to hero_no0_d_seq1.png.
        setHeroSprite(place, hero->isDead() ? "quest_hero_death.png" : face);
        setLeaderMark(hero->getLine(), place);
        hero->setHpBarVisible(!hero->isSpAttack());
    }
}

void SceneBase::flashBattleScreen(const engine::Color3B& color, int times, float seconds, float fadeSeconds)
{
    const engine::Color4B opaque(color.r, color.g, color.b, 255);
    // The flash is handed to the fade as its callback and holds copies of its values, because
    // color is a reference that may no longer be valid when the callback runs. A fade time of 0 or
    // less flashes at once.
    if (fadeSeconds > 0)
        CmUtil::fadeWindow(this, opaque, fadeSeconds,
                           [this, opaque, times, seconds] { CmUtil::flashWindow(this, opaque, times, seconds); });
    else
        CmUtil::flashWindow(this, opaque, times, seconds);
}

void SceneBase::setLeaderMark(int on, int place)
{
    m_Cockpit.setLeaderMark(on, place);
}

void SceneBase::setHeroLabelHP(int place, int hp, const engine::Color3B& color)
{
    m_Cockpit.setHeroLabelHP(place, hp, color);
}

void SceneBase::setQuotaCounter(int n)
{
    m_Cockpit.setQuotaCounter(n);
}

void SceneBase::setQuestScore(int n)
{
    // The static setter is told which node to write to; that node is null when the overlay layer
    // or the tagged window is absent.
    if (m_CmMenu == CmMenuMenu)
        QuestCockpit::setQuestScore(
            m_OverlayLayer != nullptr ? m_OverlayLayer->getChildByTag(NodeTagTodayGoldWindow) : nullptr, n);
    else
        m_Cockpit.setQuestScore(n);
}

void SceneBase::setScore(int64_t n)
{
    if (m_CmMenu == CmMenuMenu)
        m_MenuChrome.setScore(n);
    else
        m_Cockpit.setScore(n);
}

void SceneBase::setCoin(int64_t n)
{
    if (m_CmMenu == CmMenuMenu)
        m_MenuChrome.setCoin(n);
    else
        m_Cockpit.setCoin(n);
}

void SceneBase::setJem(int64_t n)
{
    if (m_CmMenu == CmMenuMenu)
        m_MenuChrome.setJem(n);
    else
        m_Cockpit.setJem(n);
}

void SceneBase::setNaviWindow(const std::string& text, int fontSize, bool showNextIcon, bool openAnimation)
{
    m_Cockpit.setNaviWindow(text, fontSize, showNextIcon, openAnimation);
}

void SceneBase::setVisibleScore(bool visible)
{
    m_Cockpit.setVisibleScore(visible);
}

void SceneBase::setVisibleCommnWindowForTutorial(bool visible)
{
    m_Cockpit.setVisibleCommnWindowForTutorial(visible);
}

void SceneBase::setSpGuideVisible(bool visible)
{
    m_Cockpit.setSpGuideVisible(visible);
}

void SceneBase::setSpesialGauge(float percent)
{
    m_Cockpit.setSpesialGauge(percent);
}

void SceneBase::setTutorialSpesialGauge(float percent)
{
    m_Cockpit.setTutorialSpesialGauge(percent);
}

void SceneBase::spAtkButtonCb(engine::Ref* sender)
{
    m_Cockpit.spAtkButtonCb(sender);
}

void SceneBase::pauseButtonCb(engine::Ref* sender)
{
    m_Cockpit.pauseButtonCb(sender);
}

void SceneBase::returnPauseCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    m_Cockpit.returnPauseCb(sender, type);
}

void SceneBase::retireCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    m_Cockpit.retireCb(sender, type);
}

void SceneBase::yesButton()
{
    m_Cockpit.yesButton();
}

void SceneBase::onQuestRetire()
{
    // -1 is also the step runFramedStep leaves after a failed request; a sequence that waits for
    // step 0 does nothing more.
    m_SeqStep = -1;
}

void SceneBase::leaveForRetireResult()
{
    replaceWithScene(SceneFactory::create(EScreen::GameRetireResult, CmMenuMenu, false));
}

} // namespace velorin
