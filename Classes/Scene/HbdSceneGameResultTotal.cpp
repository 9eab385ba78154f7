// The end of the clear result: the user's points message, the helper's thank-you and the
// friend request, the totals buttons and the exits (home, retry, the SNS post, the blacksmith).

#include "Scene/HbdSceneGameResult.h"

#include "Layer/HbdLayerSns.h"
#include "Scene/SceneFactory.h"
#include "System/Character/HbdCharacter.h"
#include "System/Dialog/HbdDialog.h"
#include "System/FigurePictures.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace velorin {

namespace {

// Keeps a message above the windows, the yes/no question and the SNS layer, which use far lower
// values.
constexpr int kMessageZ = 99999999;
constexpr int kStartIndexBlacksmith = 2;
constexpr int kYesNoFriendZ = 1000;
constexpr int kSnsZ = 1000;

} // namespace

// ---- Message boxes ----

Dialog* SceneGameResult::showMessage(engine::Node* parent, const std::string& key, const std::vector<int32_t>& numbers,
                                     const std::function<void()>& onYes)
{
    // Without a parent no message appears and onYes never runs, so a caller that waits for the
    // answer needs a parent that exists.
    if (parent == nullptr)
        return nullptr;
    // A parent holds one message at a time; an earlier one is dropped without its onYes being
    // called.
    parent->removeChildByTag(TagMessage, true);
    // numbers goes in by address and callers pass temporary lists, so the address must not be used
    // once this call has returned. The button's callback does not close the box: onYes has to call
    // closeMessage.
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        key,
        [onYes](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            if (onYes)
                onYes();
        },
        numbers.empty() ? nullptr : &numbers);
    if (dialog != nullptr)
        parent->addChild(dialog, kMessageZ, TagMessage);
    return dialog;
}

void SceneGameResult::closeMessage(engine::Node* parent, const std::function<void()>& then)
{
    // With no message open, then runs at once, so callers can chain their next step without
    // checking first.
    auto* dialog = parent != nullptr ? dynamic_cast<Dialog*>(parent->getChildByTag(TagMessage)) : nullptr;
    if (dialog == nullptr) {
        if (then)
            then();
        return;
    }
    // From here on the closing box is no longer found by its tag, so showMessage can put up a new
    // one without cutting off the closing animation.
    dialog->setTag(-1);
    dialog->popupClose(then);
}

void SceneGameResult::showPunitivePoint()
{
    // The step to take is kept in a member and read only when the box has closed, not when the
    // button is pressed.
    m_NextStep = ScorePointsClosed;
    playSe(SoundSePoints);
    showMessage(getOverlayLayer(), "comment_result_get_user_exp", {m_UserPoint}, [this] {
        playSe(SoundSeDecide);
        // Without this a second press during the closing would find no tagged message, and
        // closeMessage would run the next step at once, ahead of the animation.
        if (m_PopupClosing)
            return;
        m_PopupClosing = true;
        closeMessage(getOverlayLayer(), [this] {
            // Cleared before setStep, so a message opened by the next step can be answered.
            m_PopupClosing = false;
            setStep(m_NextStep);
        });
    });
}

// ---- The helper ----

engine::Node* SceneGameResult::addHelperFigure(engine::Node* window, const std::string& text)
{
    // The face and the figure stand at equal distances from the middle: in a window 640 wide they
    // are at 200 and 440.
    const engine::Size size = window->getContentSize();
    const int heroNo = m_Friend.hero.heroId;
    const std::string face = FigurePictures::faceFileName(CharKindHero, heroNo);
    if (!face.empty())
        addSprite(window, face, 0.3125f * size.width, size.height - 130);
    if (Character* figure = FigurePictures::makePortrait(CharKindHero, heroNo)) {
        figure->setPosition(0.6875f * size.width, size.height - 130);
        window->addChild(figure, 1);
    }
    return addLabel(window, text, 26, engine::Vec2(0.5f, 0.5f), size.width / 2, size.height / 2 - 50);
}

void SceneGameResult::showThankYou()
{
    // If the window cannot be made, the sequence moves on as though it had been answered, or it
    // would wait for a button that does not exist. showFriendReqest does the same with FriendNext.
    engine::Node* window = makePopupWindow(TagThankYouWindow);
    if (window == nullptr) {
        setStep(FriendList);
        return;
    }
    addHelperFigure(window, m_Friend.name + WindowLabels::localized("word_gift_user_exp_1") + "\n" +
                                std::to_string(m_HelperPoint) + WindowLabels::localized("word_gift_user_exp_2"));
    addButton(window, "commn_button_yes", window->getContentSize().width / 2, 50, TagNextButton, [this] {
        if (m_SeqStep != FriendThankYou)
            return;
        playSe(SoundSeDecide);
        closeFriendWindow([this] { setStep(FriendList); });
    });
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
}

void SceneGameResult::showFriendReqest()
{
    engine::Node* window = makePopupWindow(TagFriendReqWindow);
    if (window == nullptr) {
        setStep(FriendNext);
        return;
    }
    addHelperFigure(window, m_Friend.name + WindowLabels::localized("word_friend_request"));
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    // A question still carrying this tag would be found by closeYesNo in place of the new one.
    removeChildByTag(TagYesNo, true);
    CmUtil::makeYesOrNoWindow(
        this, TagYesNo,
        [this](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            if (m_Sequence != SeqFriendReqest || m_SeqStep != FriendAsk)
                return;
            playSe(SoundSeStart);
            // Leaves FriendAsk at once, so a second press of either button during the closing
            // cannot start another answer. The request goes out only when the window has closed.
            m_SeqStep = -1;
            closeFriendWindow([this] { setStep(FriendSend); });
            closeYesNo();
        },
        [this](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(SoundSeCancel);
            // The step changes only if the question is still unanswered, but the question window
            // is closed in either case.
            if (m_Sequence == SeqFriendReqest && m_SeqStep == FriendAsk) {
                m_SeqStep = -1;
                closeFriendWindow([this] { setStep(FriendNext); });
            }
            closeYesNo();
        },
        kYesNoFriendZ);
}

void SceneGameResult::closeFriendWindow(const std::function<void()>& then)
{
    // Serves both friend windows, looking for the thank-you first. If neither is open, then runs
    // at once and the sequence goes on.
    engine::Node* window = getChildByTag(TagThankYouWindow);
    if (window == nullptr)
        window = getChildByTag(TagFriendReqWindow);
    if (window == nullptr) {
        if (then)
            then();
        return;
    }
    // A window on its way out must not be found again as the open one.
    window->setTag(-1);
    engine::RefPtr<engine::Node> keep(window);
    CmUtil::runClosePopupWindowAction(
        window, [window] { window->removeFromParentAndCleanup(true); }, then);
}

void SceneGameResult::closeYesNo()
{
    // Does nothing if no question is open, so callers need not check; makeLifeRecovery hands it to
    // the refill in two of its callbacks.
    engine::Node* question = getChildByTag(TagYesNo);
    if (question == nullptr)
        return;
    question->setTag(-1); // gone for the next question at once
    engine::RefPtr<engine::Node> keep(question);
    CmUtil::runClosePopupWindowAction(question, [question] { question->removeFromParentAndCleanup(true); });
}

// ---- Totals and exits ----

void SceneGameResult::showTotalWindow()
{
    // The buttons go onto the score window that is already standing; without it none are made.
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    const bool cleared = Playdata::getInstance()->getQuestClear();
    engine::Button* retry =
        addButton(window, "quest_button_retry", size.width / 2, 50, TagRetryButton, [this] { yesNoCb(); });
    // Retry's width spaces its neighbours even while retry itself is hidden. With a width of 200
    // in a window 640 wide, home lies at 320 + 200 + 15 = 535 and ranking at 105.
    const float buttonWidth = retry != nullptr ? retry->getContentSize().width : 0;
    // Retry is offered only after a quest that was not cleared.
    if (retry != nullptr)
        retry->setVisible(!cleared);
    addButton(window, "quest_button_gohome", size.width / 2 + buttonWidth + 15, 50, TagHomeButton,
              [this] { homeCb(); });
    if (engine::Button* ranking =
            addButton(window, "quest_button_ranking", size.width / 2 - buttonWidth - 15, 50, TagRankingButton, nullptr))
        ranking->setVisible(false);
    // Created at 0, 0 because its place in the top right corner depends on its own size, known
    // only once it exists.
    if (engine::Button* sns = addButton(window, "quest_button_tw", 0, 0, TagSnsButton, [this] { twitterCb(); })) {
        const engine::Size snsSize = sns->getContentSize();
        sns->setPosition(size.width - snsSize.width / 2 - 23, size.height - snsSize.height / 2 - 13);
    }
}

void SceneGameResult::yesNoCb()
{
    // A question that is already open blocks a second one; closeYesNo clears its tag, after which
    // the button answers again.
    if (m_SeqStep != TotalIdle || getChildByTag(TagYesNo) != nullptr)
        return;
    playSe(SoundSeDecide);
    CmUtil::makeYesOrNoWindow(
        this, TagYesNo,
        [this](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            retryOrNextQuestCb();
        },
        [this](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(SoundSeCancel);
            closeYesNo();
        },
        0);
}

void SceneGameResult::retryOrNextQuestCb()
{
    // The question stays on screen during a refill, so its yes button can still be pressed and has
    // to be ignored here.
    if (m_SeqStep != TotalIdle || m_Refill.isRunning())
        return;
    Playdata* pd = Playdata::getInstance();
    const int stamina = pd->getValStamina();
    const int cost = questStaminaCost();
    // Stamina equal to the cost is enough: 10 against a cost of 10 starts the quest and leaves 0,
    // while 9 brings the message.
    if (stamina < cost) {
        playSe(SoundSeRefuse);
        // The question stays open behind: once filled, the player answers it again.
        showMessage(this, "comment_story_cm_msg3", {}, [this] {
            playSe(SoundSeDecide);
            makeLifeRecovery();
        });
        return;
    }
    playSe(SoundSeDecide);
    // The same quest with the same helper. No quest start goes out: the run reports with the
    // log id the last result emptied.
    const int questId = pd->getDataQuest()->questId;
    pd->initDataQuest(questId, m_Friend);
    engine::Scene* quest = SceneFactory::create(EScreen::GameBasic, CmMenuQuest, false);
    if (quest == nullptr) {
        KPLOG("the quest scene could not be made; the retry stays");
        return;
    }
    // Paid only once the new scene exists, so a failed retry costs no stamina.
    pd->setValStamina(stamina - cost);
    // Leaves TotalIdle before the scene is replaced, so further presses of retry, home or the SNS
    // button do nothing.
    setStep(TotalLeft);
    replaceWithScene(quest);
}

void SceneGameResult::makeLifeRecovery()
{
    // The refill starts without waiting for the message to finish closing. While it runs,
    // isRunning keeps retry and home from acting; the first callback puts the step back to
    // TotalIdle.
    closeMessage(this, nullptr);
    m_Refill.start(
        this, [this] { setStep(TotalIdle); }, [this] { closeYesNo(); },
        [this] {
            closeYesNo();
            setStep(TotalRefill);
        });
}

void SceneGameResult::homeCb()
{
    if (m_SeqStep != TotalIdle || m_Refill.isRunning())
        return;
    playSe(SoundSeDecide);
    engine::Scene* home = SceneFactory::create(EScreen::Home, CmMenuMenu, false);
    // The step is still TotalIdle here, so after a failure the button can simply be pressed again.
    if (home == nullptr)
        return;
    setStep(TotalLeft);
    replaceWithScene(home);
    Sound::getInstance()->playBgm(SoundBgmMenu);
}

void SceneGameResult::twitterCb()
{
    if (m_SeqStep != TotalIdle)
        return;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    std::string message =
        CmUtil::getStrSnsMessage(pif::ESnsKind_Twitter, quest != nullptr ? quest->questId : 0, m_Gold);
    // The list holds a single callback that does nothing, as this screen has nothing to do after
    // the post.
    std::vector<std::function<void()>> callbacks{[] {}};
    if (LayerSns* sns = LayerSns::create(pif::ESnsKind_Twitter, message, callbacks))
        addChild(sns, kSnsZ);
}

void SceneGameResult::materialSellCb()
{
    playSe(SoundSeDecide);
    Playdata* pd = Playdata::getInstance();
    // Set before the scene is made and put back to 0 if that fails, so the index does not linger
    // for a scene opened later.
    pd->setSceneStartIndex(kStartIndexBlacksmith);
    engine::Scene* blacksmith = SceneFactory::create(EScreen::Blacksmith, CmMenuMenu, false);
    if (blacksmith == nullptr) {
        pd->setSceneStartIndex(0);
        // Stays on the material window: the step returns to MaterialIdle once the message has
        // closed.
        closeMessage(this, [this] { setStep(MaterialIdle); });
        return;
    }
    closeMessage(this, nullptr);
    slideOutAndRemove(TagMaterialWindow);
    // Ends the running sequence before the scene is replaced, so none of its steps is current
    // during the change.
    setSequence(-1);
    replaceWithScene(blacksmith);
}

} // namespace velorin
