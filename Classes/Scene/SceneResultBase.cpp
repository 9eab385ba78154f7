/*
 * Carries the exits and the window building that result screens share. A derived screen adds the
 * exit buttons and names its own idle and retry steps; the buttons act only while m_SeqStep equals
 * that idle step. A confirmed retry with enough stamina just sets the retry step, and the derived
 * screen then has to call runRetryStep() each frame until the scene is replaced. Too little
 * stamina starts m_Refill, which update() drives and whose successful end sets the idle step
 * again.
 */
#include "Scene/SceneResultBase.h"

#include "Layer/HbdLayerYesNo.h"
#include "Scene/SceneFactory.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdKeptReport.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <sstream>

namespace velorin {

namespace {

constexpr int kStageOne = 1;

} // namespace

// Also 0 when the master has no such quest, and then the stamina check in askRetry() passes with
// whatever is held.
int SceneResultBase::questStaminaCost()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const velorinengine::SQuestInfo* info = quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
    return info != nullptr ? info->stamina : 0;
}

void SceneResultBase::onEnter()
{
    SceneBase::onEnter();
    // The only ways out are the screen's own.
    selectDisableTabTogglebutton({0, 1, 2, 3, 4, 5}, false);
    setVisibleHeroDeckWindow(false);
    // A copy, because runRetryStep() starts the record afresh with initDataQuest() and has to hand
    // the same helper back in.
    if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest())
        m_Friend = quest->friendData;
}

void SceneResultBase::update(float dt)
{
    SceneBase::update(dt);
    if (m_Refill.isRunning())
        m_Refill.update();
}

engine::Label* SceneResultBase::addText(engine::Node* parent, const std::string& text, float x, float y, int size,
                                        int tag)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, static_cast<float>(size));
    // The anchor is the middle of the left edge, so x is where the text begins.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x, y);
    parent->addChild(label, 1, tag);
    return label;
}

engine::Label* SceneResultBase::addLabel(engine::Node* parent, const std::string& text, float size,
                                         const engine::Vec2& anchor, float x, float y, int tag, int z)
{
    return WindowLabels::addLabel(parent, text, size, anchor, engine::Vec2(x, y), tag, z);
}

engine::Sprite* SceneResultBase::addSprite(engine::Node* parent, const std::string& name, float x, float y, int tag,
                                           int z)
{
    // A missing parent and a missing picture end alike: nothing is added and the caller gets null.
    engine::Sprite* sprite = parent != nullptr ? CmUtil::getSprite(name) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(x, y);
    parent->addChild(sprite, z, tag);
    return sprite;
}

engine::Button* SceneResultBase::addButton(engine::Node* parent, const std::string& name, float x, float y, int tag,
                                           const std::function<void()>& onTap)
{
    return addButton(parent, {name + "_off.png", name + "_on.png", name + "_off.png"}, x, y, tag, onTap);
}

engine::Button* SceneResultBase::addButton(engine::Node* parent, const std::array<std::string, 3>& pictures, float x,
                                           float y, int tag, const std::function<void()>& onTap)
{
    engine::Button* button = engine::Button::create(pictures[0], pictures[1], pictures[2]);
    if (button == nullptr)
        return nullptr;
    button->setPressedActionEnabled(true);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(x, y);
    button->addTouchEventListener([onTap](engine::Ref* sender, engine::Widget::TouchEventType type) {
        if (type != engine::Widget::TouchEventType::ENDED)
            return;
        CmUtil::buttonLockFree(sender, 0.5f);
        // A hidden button is not there yet (or any more).
        if (auto* self = dynamic_cast<engine::Button*>(sender); self != nullptr && !self->isVisible())
            return;
        if (onTap)
            onTap();
    });
    parent->addChild(button, 100, tag);
    return button;
}

// Six significant digits without trailing zeros: 12.0 becomes 12 and 1234567 becomes 1.23457e+06.
std::string SceneResultBase::formatNumber(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

void SceneResultBase::keepUnacceptedReport(std::vector<SKeptReport> reports)
{
    NetCom* net = NetCom::getInstance();
    // Added last, so the quest result stands behind the bodies that were handed in. Without a
    // quest record only those are kept.
    if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest())
        reports.push_back({"/result/save", net->keptBodyOf(net->makeJsonQuestResult(*quest))});
    KPLOG("quest report not accepted: %zu requests kept for the next start", reports.size());
    KeptReportSender::keep(std::move(reports));
}

void SceneResultBase::addExitButtons(engine::Node* window, bool withRetry, int idleStep, int retryStep)
{
    const float w = window->getContentSize().width;
    if (withRetry)
        addButton(
            window, "quest_button_retry", w / 2, 50, kRetryButtonTag,
            [this, idleStep, retryStep] { askRetry(idleStep, retryStep); });
    addButton(window, "quest_button_gohome", w / 2 + 235, 50, kHomeButtonTag, [this, idleStep] { goHome(idleStep); });
}

void SceneResultBase::askRetry(int idleStep, int retryStep)
{
    // One question at a time: an open one is found by its tag on the overlay. The refill has to be
    // over too, since it ends by setting m_SeqStep itself.
    if (m_SeqStep != idleStep || m_Refill.isRunning() || getOverlayLayer() == nullptr ||
        getOverlayLayer()->getChildByTag(NodeTagYesNoWindow) != nullptr)
        return;
    playSe(SoundSeDecide);
    LayerYesNo* question = LayerYesNo::create(
        [this, idleStep, retryStep] {
            // Looked at on the yes, not when the question opens, so the amount is the current one.
            // Holding exactly the cost is enough: 10 held for a cost of 10 goes on.
            if (Playdata::getInstance()->getValStamina() >= questStaminaCost()) {
                m_SeqStep = retryStep;
                return;
            }
            playSe(SoundSeRefuse);
            // Filled: the player asks for the retry again.
            m_Refill.start(
                this, [this, idleStep] { m_SeqStep = idleStep; }, [] {});
        },
        [] {}, NodeTagYesNoWindow);
    if (question != nullptr)
        getOverlayLayer()->addChild(question, 0, NodeTagYesNoWindow);
}

void SceneResultBase::goHome(int idleStep)
{
    if (m_SeqStep != idleStep || m_Refill.isRunning())
        return;
    playSe(SoundSeDecide);
    engine::Scene* home = SceneFactory::create(EScreen::Home, CmMenuMenu, false);
    if (home == nullptr)
        return;
    // Changed only after the scene exists: with no home to show, the screen keeps its idle step
    // and the buttons still answer.
    m_SeqStep = -1;
    replaceWithScene(home);
    Sound::getInstance()->playBgm(SoundBgmMenu);
}

void SceneResultBase::runRetryStep()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    if (quest == nullptr) {
        m_SeqStep = -1;
        return;
    }
    const int questId = quest->questId;
    // Called again each frame; until the outcome is Ok nothing below runs, so no stamina is taken
    // and the old record stays.
    if (runNetStep(m_Net, kConnectingDelay,
                   [questId] { return NetCom::getInstance()->setQuestStart(questId, kStageOne); }) != NetOutcome::Ok)
        return;
    // The cost is looked up through the quest record, so this comes before initDataQuest(). With
    // 30 held and a cost of 12, 18 stay.
    pd->setValStamina(pd->getValStamina() - questStaminaCost());
    pd->initDataQuest(questId, m_Friend);
    // Leaves the retry step, so that the start is not sent again while the scene is being
    // replaced.
    m_SeqStep = -1;
    replaceWithScene(SceneFactory::create(EScreen::GameBasic, CmMenuQuest, false));
}

} // namespace velorin
