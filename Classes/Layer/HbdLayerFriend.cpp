/*
 * Controls the friend popup from its construction to the answer handed to the opener. A row's
 * button only notes the row; the next update calls openDetail, which looks the row up afresh and
 * gives the hero detail its callbacks. Those lead through ask to callBack, which runs the opener's
 * function. m_ChosenRow and m_DetailState together keep a second detail from opening, and the
 * detail's close callback resets both.
 */
#include "Layer/HbdLayerFriend.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kTalkZ = 100;
constexpr int kDetailZ = 1;

const char* titleKeyOf(int kind)
{
    // Any other kind gives an empty key, for which buildWindow sets no title text.
    switch (kind) {
    case SFriendInfo::KindSentRequests: return "title_friend_req";
    case SFriendInfo::KindReceivedRequests: return "title_friend_res";
    case SFriendInfo::KindFriends: return "title_friend";
    default: return "";
    }
}

// The guide's talk: its face and the text of the key.
engine::Node* makeTalk(const std::string& key, int navigator)
{
    SDialogInfo info;
    DialogBuilder::getInstance()->makeNavigator(info, nullptr, key, true, navigator, nullptr, CharKindPeople);
    return Dialog::create(info, NodeTagDialog);
}

} // namespace

LayerFriend* LayerFriend::create(const SFriendInfo& info, const Callbacks& callbacks, engine::Node* navigatorLayer,
                                 int tag)
{
    auto* layer = new LayerFriend();
    if (!layer->init(info, callbacks, navigatorLayer, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerFriend::init(const SFriendInfo& info, const Callbacks& callbacks, engine::Node* navigatorLayer, int tag)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    velorinengine::VleManager::getInstance()->loadTexture("ui_edit");
    // These members are set before anything else, because currentList, talk and showNavi below
    // read them.
    m_Kind = info.kind;
    m_Navigator = info.navigator;
    m_Texts = info.text;
    m_Callbacks = callbacks;
    m_NaviLayer = navigatorLayer;
    setTag(tag);

    // Sent requests have no list here: their row count stays 0 and no talk is shown.
    if (m_Kind == SFriendInfo::KindReceivedRequests || m_Kind == SFriendInfo::KindFriends) {
        m_RowCount = static_cast<int>(currentList().size());
        const bool alone = m_Kind == SFriendInfo::KindFriends && m_RowCount == 0;
        showNavi(talk(alone ? 0 : 1));
    }
    // This must succeed before addFriendBlocks, which uses the window without checking that it is
    // there.
    if (!buildWindow(titleKeyOf(m_Kind)))
        return false;
    addFriendBlocks();
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerFriend::onEnter()
{
    LayerColor::onEnter();
    scheduleUpdate();
}

void LayerFriend::onExit()
{
    unscheduleUpdate();
    LayerColor::onExit();
}

std::vector<SPlaydataFriend> LayerFriend::currentList() const
{
    switch (m_Kind) {
    case SFriendInfo::KindReceivedRequests: return NetCom::getInstance()->getReceiveFriend();
    case SFriendInfo::KindFriends: return NetCom::getInstance()->getMyFriend();
    default: return {};
    }
}

void LayerFriend::update(float /*dt*/)
{
    // Checked every frame, so the detail opens outside the button's own touch handler. A chosen
    // row of -1 means no choice.
    if (m_DetailState == DetailStateReady && m_ChosenRow >= 0)
        openDetail();
}

void LayerFriend::detailBtnCb(engine::Ref* /*sender*/, engine::Widget::TouchEventType type, ssize_t row)
{
    // Only the end of a touch counts, and the first choice wins: with two buttons held at once,
    // the second is ignored until the row is back at -1.
    if (type != engine::Widget::TouchEventType::ENDED || m_ChosenRow >= 0)
        return;
    playSe(SoundSeDecide);
    m_ChosenRow = static_cast<int>(row);
}

void LayerFriend::openDetail()
{
    const bool requests = m_Kind == SFriendInfo::KindReceivedRequests;
    if (!requests && m_Kind != SFriendInfo::KindFriends)
        return;
    const std::vector<SPlaydataFriend> list = currentList();
    // The list can have shrunk since the rows were built: with 4 entries left, row 4 is refused.
    // Dropping the choice lets the player pick another row.
    if (static_cast<size_t>(m_ChosenRow) >= list.size()) {
        KPLOG("friend list: row %d is no longer in the list", m_ChosenRow);
        m_ChosenRow = -1;
        return;
    }
    const SPlaydataFriend chosen = list[static_cast<size_t>(m_ChosenRow)];
    const Callback close = [this] {
        showNavi(talk(1));
        m_ChosenRow = -1;
        m_DetailState = DetailStateReady;
    };
    // Closing comes first, then refuse and accept for a request, or release for a friend. These
    // lambdas outlive this function, so each takes the user id by value. The last number given to
    // ask picks the opener's callback: 1 for refused or released, 2 for accepted.
    LayerHeroDetail::Callbacks answers{close};
    if (requests) {
        answers.push_back([this, id = chosen.userId] { ask(talk(5), &m_RejectUserId, id, 1); });
        answers.push_back([this, id = chosen.userId] { ask(talk(4), &m_AgreeUserId, id, 2); });
    } else {
        answers.push_back([this, id = chosen.userId] { ask(talk(3), &m_ReleaseUserId, id, 1); });
    }
    LayerHeroDetail* detail = LayerHeroDetail::create(requests ? HeroDetailKindFriendReq : HeroDetailKindFriendRel,
                                                      chosen.hero, answers, chosen.name, kDetailTag, true, true);
    if (detail == nullptr) {
        // A record the detail cannot show: let the player choose again.
        m_ChosenRow = -1;
        return;
    }
    addChild(detail, kDetailZ, kDetailTag);
    showNavi(talk(2));
    // m_ChosenRow stays set while the detail is open, so without the busy state the next update
    // would open the same row again.
    m_DetailState = DetailStateBusy;
}

void LayerFriend::ask(const std::string& questionKey, std::string* recordedId, const std::string& userId,
                      size_t callback)
{
    // recordedId points at a member of this popup and is written before the callback, so the
    // opener can already read the id from inside it. "No" only brings back the talk for an open
    // detail.
    LayerYesNo* question = LayerYesNo::create(
        [this, recordedId, userId, callback] {
            *recordedId = userId;
            m_DetailState = DetailStateBusy;
            callBack(callback);
        },
        [this] { showNavi(talk(2)); }, kYesNoTag);
    if (question == nullptr)
        return;
    addChild(question, kDetailZ, kYesNoTag);
    showNavi(questionKey);
}

void LayerFriend::callBack(size_t index)
{
    if (index >= m_Callbacks.size() || !m_Callbacks[index])
        return;
    // The callback may remove this popup. The reference keeps it alive until the call returns, and
    // the local copy keeps the function itself valid should the popup's list of callbacks go.
    engine::RefPtr<LayerFriend> keep(this);
    const Callback callback = m_Callbacks[index];
    callback();
}

void LayerFriend::backBtnCb(engine::Ref* sender)
{
    // A sender that is not a menu item turns into null in the cast.
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    callBack(0);
}

void LayerFriend::removeDetail(const Callback& then)
{
    engine::Node* detail = getChildByTag(kDetailTag);
    if (detail == nullptr) {
        if (then)
            then();
        return;
    }
    engine::Node* window = detail->getChildByTag(LayerHeroDetail::kWindowTag);
    // The closing lambda holds this reference too, so the detail still exists when the action
    // ends, even if the caller's function has removed the popup by then.
    engine::RefPtr<engine::Node> keep(detail);
    CmUtil::runClosePopupWindowAction(window != nullptr ? window : detail, [then, keep] {
        if (then)
            then();
        keep->removeFromParentAndCleanup(true);
    });
}

void LayerFriend::showNavi(const std::string& key)
{
    if (m_NaviLayer == nullptr || m_Navigator <= 0 || key.empty())
        return;
    // The old talk goes first, so there is one talk at most; if no new one can be made, none is
    // left.
    m_NaviLayer->removeChildByTag(kTalkTag);
    if (engine::Node* talk = makeTalk(key, m_Navigator))
        m_NaviLayer->addChild(talk, kTalkZ, kTalkTag);
}

} // namespace velorin
