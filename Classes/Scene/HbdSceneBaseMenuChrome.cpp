// The menu chrome's operations of the scene base: the menu chrome itself lives in MenuChrome
// (built by initQuestUIBase for ECmMenu 2) and the talk windows in TalkWindows.

#include "Scene/HbdSceneBase.h"

#include "Layer/Chrome/DeckStrip.h"
#include "Layer/Chrome/TalkWindows.h"

#include "engine/ParticleSystemQuad.h"
#include "engine/ProgressTimer.h"

namespace velorin {

// Lets a screen drive its menu frame through the scene base. Tab, hero deck, friend, name, energy
// and experience calls go to m_MenuChrome, while deck editing goes to static DeckStrip functions
// and the talk windows to static TalkWindows functions that work on m_OverlayLayer. The stamina
// methods do their work here: they find the status window, the frame and the bar by tag from the
// overlay downwards. Nothing found is cached, so they follow a rebuilt menu and give null while a
// part is absent.
void SceneBase::tabButtonCb(engine::Ref* sender, int tag)
{
    m_MenuChrome.tabButtonCb(sender, tag);
}

void SceneBase::initSelectTabTogglebutton(int index)
{
    m_MenuChrome.initSelectTabTogglebutton(index);
}

void SceneBase::selectDisableTabTogglebutton(const std::vector<int>& indices, bool allOff)
{
    m_MenuChrome.selectDisableTabTogglebutton(indices, allOff);
}

void SceneBase::setTabButtonIs(bool enabled, int tag)
{
    m_MenuChrome.setTabButtonIs(enabled, tag);
}

void SceneBase::updateBaseHeroDeck()
{
    m_MenuChrome.updateBaseHeroDeck();
}

void SceneBase::updateBaseHeroDeckOfLevel()
{
    m_MenuChrome.updateBaseHeroDeckOfLevel();
}

void SceneBase::addFriendCharacter(const SPlaydataFriend& helper)
{
    m_MenuChrome.addFriendCharacter(helper);
}

void SceneBase::addFriendCharacter(int n)
{
    m_MenuChrome.addFriendCharacter(n);
}

void SceneBase::removeFriendCharacter()
{
    m_MenuChrome.removeFriendCharacter();
}

void SceneBase::setVisibleHeroDeckWindow(bool visible)
{
    m_MenuChrome.setVisibleHeroDeckWindow(visible);
}

engine::Node* SceneBase::getDeckWindow() const
{
    return m_MenuChrome.getDeckWindow();
}

void SceneBase::addHeroDeckEditLeftRight()
{
    // DeckStrip is called without an object of its own, so the scene passes itself as the place to
    // work on; the next two methods do the same, while setArrowFatAnim needs just the node.
    DeckStrip::addHeroDeckEditLeftRight(this);
}

void SceneBase::visibleEditLeftRight()
{
    DeckStrip::visibleEditLeftRight(this);
}

void SceneBase::updateDeckNo()
{
    DeckStrip::updateDeckNo(this);
}

void SceneBase::setArrowFatAnim(engine::Node* node, int direction)
{
    DeckStrip::setArrowFatAnim(node, direction);
}

void SceneBase::updateEng()
{
    m_MenuChrome.updateEng();
}

void SceneBase::updateExp()
{
    m_MenuChrome.updateExp();
}

void SceneBase::setName(const std::string& name)
{
    m_MenuChrome.setName(name);
}

Dialog* SceneBase::addTalkDailog(const std::string& textKey, DialogTouchCallback touchCallback, bool showNextIcon,
                                 int charNo, const std::vector<int32_t>* numbers, bool openAnimation, ECharKind kind,
                                 int z)
{
    // touchCallback came in by value, so it can be moved on without another copy. The overlay
    // layer is passed as it stands, null included.
    return TalkWindows::addTalkDailog(m_OverlayLayer, textKey, std::move(touchCallback), showNextIcon, charNo, numbers,
                                      openAnimation, kind, z);
}

Dialog* SceneBase::addTalkDailog(const std::string& textKey, const std::vector<int32_t>* numbers)
{
    // Short form for a plain message: no touch callback, no next icon, character 1, opening
    // animation on. A screen that needs another speaker takes the long form, as the blacksmith's
    // showTalk does with character 3.
    return addTalkDailog(textKey, nullptr, false, 1, numbers, true, CharKindPeople, 0);
}

void SceneBase::initNavigatorgTalkWindow()
{
    TalkWindows::initNavigatorgTalkWindow(m_OverlayLayer);
}

void SceneBase::setVisibleNavigatorgTalkWindow(bool show, bool animate)
{
    TalkWindows::setVisibleNavigatorgTalkWindow(m_OverlayLayer, show, animate);
}

engine::Node* SceneBase::getStaminaGauge() const
{
    // The frame is a child of the status window, not of the overlay, hence two lookups; a missing
    // layer or window ends the search with null.
    engine::Node* status =
        m_OverlayLayer != nullptr ? m_OverlayLayer->getChildByTag(MenuChrome::kStatusWindow) : nullptr;
    return status != nullptr ? status->getChildByTag(MenuChrome::kStaminaFrame) : nullptr;
}

engine::ProgressTimer* SceneBase::getStaminaBar() const
{
    engine::Node* gauge = getStaminaGauge();
    // The cast gives null both for a missing child and for a node of another type, so callers have
    // one case to check.
    return gauge != nullptr ? dynamic_cast<engine::ProgressTimer*>(gauge->getChildByTag(MenuChrome::kStaminaBar))
                            : nullptr;
}

void SceneBase::addStaminaFullEffect()
{
    engine::Node* gauge = getStaminaGauge();
    if (gauge == nullptr)
        return;
    // create gives null when the particle file cannot be loaded; the gauge then stays without the
    // effect.
    if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_ui_effect_01.plist")) {
        particle->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // The position is in the gauge's own coordinates, since the particle becomes its child: a
        // gauge 200 wide puts it at x 100.
        particle->setPosition(gauge->getContentSize().width * 0.5f, 0);
        particle->setContentSize(gauge->getContentSize());
        particle->setScaleY(0.5f);
        gauge->addChild(particle, 0);
    }
}

} // namespace velorin
