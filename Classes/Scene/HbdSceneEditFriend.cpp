// Tavern: the friend list with release, the friend requests received with accept and refuse,
// and the search of a player by user code with a friend request.
//
// A release or an answer names the friend the list recorded; without the list there is no one
// to name, so nothing is sent, no success is shown and the step idles.

#include "Scene/HbdSceneEdit.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerFriendSearch.h"
#include "System/HbdPlaydata.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

namespace velorin {

// ---- The friend list popup, shared by sequences 4 and 5 ----

void SceneEdit::showFriendPopup(int kind, const std::array<std::string, 6>& texts, int sequence)
{
    SFriendInfo info;
    info.kind = kind;
    info.navigator = 2;
    info.text = texts;
    // The position in this list decides which button a callback serves: close first, then release
    // for the friend list, or refuse and accept for the requests. The release and refuse callbacks
    // send nothing themselves; they set the step, and the sequence handler sends on the next
    // update.
    LayerFriend::Callbacks buttons = {[this] { closeFriendPopup(); }};
    if (sequence == SeqFriend) {
        buttons.push_back([this] {
            m_SeqStep = FriendRelease;
            m_SeqFrame = 0;
        });
    } else {
        buttons.push_back([this] {
            m_SeqStep = RequestsReject;
            m_SeqFrame = 0;
        });
        buttons.push_back([this] { onFriendAccept(); });
    }
    // Noted before the old popup is removed. After a reload the menu is already out of view, so
    // sliding it out again is left to the first opening.
    const bool replacing = getFriendPopup() != nullptr;
    removeChildByTag(kFriendPopup);
    LayerFriend* popup = LayerFriend::create(info, buttons, m_OverlayLayer, kFriendPopup);
    if (popup == nullptr) {
        setSequence(SeqInit);
        return;
    }
    addChild(popup, 3, kFriendPopup);
    if (!replacing)
        slideMenuOut(popup->getChildByTag(kFriendWindow));
}

void SceneEdit::closeFriendPopup()
{
    LayerFriend* popup = getFriendPopup();
    // The talk window hangs on the overlay layer and not on the popup, so removing the popup would
    // leave it behind.
    m_OverlayLayer->removeChildByTag(kFriendTalk);
    slideMenuBack(popup, popup != nullptr ? popup->getChildByTag(kFriendWindow) : nullptr);
}

void SceneEdit::runFriendAnswer(const std::function<bool(LayerFriend&)>& send, const char* doneKey, int reload)
{
    LayerFriend* popup = getFriendPopup();
    // Runs on each update while the answer step is current. Without a popup a new request cannot
    // name anyone, so the step idles; a request already sent is still followed to its answer.
    if (popup == nullptr && !m_Net.isSent()) {
        if (existConnectingLayer())
            finishConnecting();
        m_SeqStep = -1;
        return;
    }
    // Any outcome but Ok leaves the step unchanged, so the next update comes back here.
    if (runNetStep(m_Net, 3.0f, [popup, &send] { return popup != nullptr && send(*popup); }) != NetOutcome::Ok)
        return;
    m_SeqStep = -1;
    // The list is out of date after the answer, so closing the message removes the detail and then
    // restarts the sequence. After a release that means FriendFetch, FriendShow and a new popup in
    // place of the old one.
    showYesMessage(doneKey, kDialog, 6, [this, reload] {
        LayerFriend* shown = getFriendPopup();
        if (shown == nullptr) {
            setSequence(reload);
            return;
        }
        shown->removeDetail([this, reload] { setSequence(reload); });
    });
}

// ---- Sequence 4: the friend list and a release ----

void SceneEdit::seqFriend()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case FriendFetch:
        if (runNetStep(m_Net, 3.0f, [net] { return net->getFriendList(2); }) == NetOutcome::Ok)
            m_SeqStep = FriendShow;
        break;
    case FriendShow:
        // The step idles before the popup is built, since a failed build sets SeqInit and a later
        // -1 would overwrite the new step.
        m_SeqStep = -1;
        showFriendPopup(SFriendInfo::KindFriends,
                        {"comment_edit_navi_alone", "comment_edit_navi_friend_list", "comment_edit_navi_friend_detail",
                         "comment_edit_navi_friend_release", "", ""},
                        SeqFriend);
        break;
    case FriendRelease:
        runFriendAnswer([net](LayerFriend& list) { return net->setFriendRelease(list.getReleaseUserID()); },
                        "comment_edit_release_friend", SeqFriend);
        break;
    default: break;
    }
}

// ---- Sequence 5: the requests received, accepted or refused ----

void SceneEdit::seqFriendAgree()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case RequestsFetchFriends:
    case RequestsFetch: {
        // Both fetches share this code. Step 0 asks for list 2, the friends, and goes to 1; step 1
        // asks for list 1, the requests, and goes to 2, which shows them. The three enumerators
        // must therefore stay consecutive. The friends come first because onFriendAccept() counts
        // them.
        const int step = m_SeqStep;
        if (runNetStep(m_Net, 3.0f, [net, step] { return net->getFriendList(step == RequestsFetch ? 1 : 2); }) ==
            NetOutcome::Ok)
            m_SeqStep = step + 1;
        break;
    }
    case RequestsShow:
        m_SeqStep = -1;
        showFriendPopup(SFriendInfo::KindReceivedRequests,
                        {"", "comment_edit_navi_friend_agree_list", "comment_edit_navi_friend_detail", "",
                         "comment_edit_navi_friend_agree", "comment_edit_navi_friend_reject"},
                        SeqFriendAgree);
        break;
    case RequestsAccept:
        // The second argument is the answer: 0 accepts, and 1 in the case below refuses.
        runFriendAnswer([net](LayerFriend& list) { return net->setFriendReqAns(list.getAgreeUserID(), 0); },
                        "comment_edit_agree_friend", SeqFriendAgree);
        break;
    case RequestsReject:
        runFriendAnswer([net](LayerFriend& list) { return net->setFriendReqAns(list.getRejectUserID(), 1); },
                        "comment_edit_reject_friend", SeqFriendAgree);
        break;
    default: break;
    }
}

void SceneEdit::onFriendAccept()
{
    Playdata* pd = Playdata::getInstance();
    const int maximum = friendMaximum(velorinengine::VleIF::getInstance()->getSettingInfo(), pd->getUserInfo().level);
    // The limit depends on the user's level and is tested before anything is sent. With a maximum
    // of 30, 29 friends still allow an accept and 30 bring up the message. In that case the step
    // is not changed and the list stays usable.
    if (static_cast<int>(NetCom::getInstance()->getMyFriend().size()) < maximum) {
        m_SeqStep = RequestsAccept;
        m_SeqFrame = 0;
        return;
    }
    showYesMessage("comment_edit_friend_max", kDialog, 6, [this] {
        if (LayerFriend* popup = getFriendPopup())
            popup->showNavi("comment_edit_navi_friend_detail");
    });
}

// ---- Sequence 6: the search by user code ----

void SceneEdit::seqFriendSearch()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case SearchOpen: {
        // Step -1 is the state in which onSearch() takes a code, so the open popup waits in it.
        m_SeqStep = -1;
        talk("comment_edit_navi_friend_search");
        LayerFriendSearch* search = LayerFriendSearch::create([this](const std::string& code) { onSearch(code); },
                                                              [this] { closeSearch(); }, kSearchPopup);
        if (search == nullptr) {
            setSequence(SeqInit);
            return;
        }
        addChild(search, 4, kSearchPopup);
        slideMenuOut(search->getChildByTag(kSearchWindow));
        break;
    }
    case SearchFind: {
        const std::string code = m_SearchedUserCode;
        if (runNetStep(m_Net, 3.0f, [net, code] { return net->getFriendDetailByCode(code); }) != NetOutcome::Ok)
            return;
        // An empty id means that nobody has this code. On a hit the friend request follows on the
        // next update without a further question to the player.
        if (!net->getIsHitFriend().empty()) {
            m_SeqStep = SearchRequest;
            m_SeqFrame = 0;
            return;
        }
        m_SeqStep = -1;
        showYesMessage("comment_edit_id_failure", kDialog, 6, [this] { m_SeqStep = -1; });
        break;
    }
    case SearchRequest: {
        // The id comes from the search answer kept in NetCom, not from the code the player typed.
        const std::string found = net->getIsHitFriend();
        if (runNetStep(m_Net, 3.0f, [net, found] { return net->setFriendReq(found); }) != NetOutcome::Ok)
            return;
        m_SeqStep = -1;
        showYesMessage("comment_edit_send_friend_request", kDialog, 6, [this] { m_SeqStep = -1; });
        break;
    }
    default: break;
    }
}

void SceneEdit::onSearch(const std::string& code)
{
    // Only while no search or request of the popup is under way.
    if (m_Sequence != SeqFriendSearch || m_SeqStep != -1)
        return;
    // The player's own code is turned down here without a request, with the same message as an
    // unknown code.
    if (code == Playdata::getInstance()->getUserCode()) {
        KPLOG("Error self search");
        showYesMessage("comment_edit_id_failure", kDialog, 6, [this] { m_SeqStep = -1; });
        m_SeqStep = -1;
        return;
    }
    if (code.empty())
        return;
    // The code is stored before the step changes, because SearchFind reads it from the member on
    // each update.
    m_SearchedUserCode = code;
    m_SeqStep = SearchFind;
    m_SeqFrame = 0;
}

void SceneEdit::closeSearch()
{
    engine::Node* search = getChildByTag(kSearchPopup);
    // The window is looked up inside the popup. If the popup is already gone, both arguments are
    // null and slideMenuBack() returns to the idle menu at once.
    slideMenuBack(search, search != nullptr ? search->getChildByTag(kSearchWindow) : nullptr);
}

} // namespace velorin
