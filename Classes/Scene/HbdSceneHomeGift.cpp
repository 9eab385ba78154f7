// Home screen: the friend requests received, and the gifts the server holds.
//
// A gift is credited to the player only once the server has taken its receipt, so a failed or
// refused receipt credits nothing and the gift stays in the list. The detail requests of new
// gifts go out one after another, and a receipt waits until they are answered.

#include "Scene/HbdSceneHome.h"

#include "Layer/HbdLayerFriend.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Button.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Label.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"

namespace velorin {

namespace {

// Steps of sequence 7, kept in m_SeqStep. A first visit runs 0, 1, 2, 3. One tapped gift then runs
// 4, 5, 8, 9, 2 and back to 3, while receiving everything runs 6, 7, 8, 9, 2, 3. The value -1
// matches no step and parks the sequence while a message box waits for its button.
enum EGiftStep {
    GiftFetch = 0,
    GiftPollList = 1,
    GiftFill = 2,
    GiftIdle = 3,
    GiftPollReceipt = 4,
    GiftReceiptDialog = 5,
    GiftAll = 6,
    GiftPollAll = 7,
    GiftRefresh = 8,
    GiftPollRefresh = 9,
};

// Steps of sequence 6. The first three follow one another: both lists are loaded, then the popup
// opens and the step becomes -1. The last two are entered only from the popup's buttons, and
// seqFriend treats them alike apart from the user id, the answer code and the message.
enum EFriendStep {
    FriendFetchFriends = 0,
    FriendFetchRequests = 1,
    FriendOpen = 2,
    FriendAccept = 3,
    FriendReject = 4
};

// The popup's own window, looked up as a child of kFriendPopup so that it can slide separately
// from the popup node.
constexpr int kFriendWindow = 1300002;
constexpr int kFriendTalk = 1300007;

// The id goes in unchanged between double quotes, so ab12 becomes "ab12" with the quotes as part
// of the string.
std::string quoted(const std::string& id)
{
    return "\"" + id + "\"";
}

// A range test, so it relies on gold having the lowest and material the highest value of the known
// kinds. A kind added outside that range must be added here as well as in creditGift and
// addGiftBlock.
bool validKind(int kind)
{
    return kind >= GiftKindGold && kind <= GiftKindMaterial;
}

} // namespace

// Credits on every call and checks neither the room left nor whether the gift was credited before.
// Callers must call it once per gift; seqGift does so by clearing the pending rows right after
// crediting them.
void SceneHome::creditGift(const SNetGiftData& gift)
{
    Playdata* pd = Playdata::getInstance();
    switch (gift.kind) {
    case GiftKindGold: pd->addValGold(gift.mileage); break;
    case GiftKindGem: pd->addValCharge(gift.gem); break;
    case GiftKindConsum: pd->addValItemConsum(gift.consumId, gift.consumCount); break;
    case GiftKindMaterial: pd->addValItemMaterial(gift.materialId, gift.materialCount); break;
    default: break;
    }
}

// ---- Sequence 6: friend requests ----

void SceneHome::seqFriend()
{
    // Runs one step per call. The four request steps share one branch that returns until its
    // request has succeeded, so the code after the outcome check runs once per request.
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case FriendFetchFriends:
    case FriendFetchRequests:
    case FriendAccept:
    case FriendReject: {
        // Looked up again on each run, because the popup is replaced whenever the lists are
        // reloaded. Without a popup the two answer requests return false instead of reading a user
        // id through a null pointer.
        auto* popup = dynamic_cast<LayerFriend*>(m_OverlayLayer->getChildByTag(kFriendPopup));
        // A copy, because m_SeqStep is already -1 when the message key is chosen further down.
        const int step = m_SeqStep;
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [net, popup, step] {
            switch (step) {
            case FriendFetchFriends: return net->getFriendList(2);
            case FriendFetchRequests: return net->getFriendList(1);
            case FriendAccept: return popup != nullptr && net->setFriendReqAns(popup->getAgreeUserID(), 0);
            default: return popup != nullptr && net->setFriendReqAns(popup->getRejectUserID(), 1);
            }
        });
        if (outcome != NetOutcome::Ok)
            return;
        if (step == FriendFetchFriends || step == FriendFetchRequests) {
            // Step 0 leads to 1 and 1 to 2, so the popup opens only after both lists have arrived.
            m_SeqStep = step + 1;
            return;
        }
        // Parks the sequence, otherwise the next run would send the same answer a second time.
        m_SeqStep = -1;
        // Over the popup, which takes every touch on the overlay layer.
        showMessage(
            step == FriendAccept ? "comment_edit_agree_friend" : "comment_edit_reject_friend", nullptr,
            [this] {
                // Found by tag when the box closes rather than captured, since a pointer kept from
                // the time of the request could outlive the popup. With or without a popup,
                // sequence 6 is entered again so that the lists reflect the answer.
                auto* shown = dynamic_cast<LayerFriend*>(m_OverlayLayer->getChildByTag(kFriendPopup));
                if (shown == nullptr) {
                    setSequence(SeqFriend);
                    return;
                }
                shown->removeDetail([this] { setSequence(SeqFriend); });
            },
            true);
        break;
    }
    case FriendOpen:
        m_SeqStep = -1;
        openFriendPopup();
        break;
    default: break;
    }
}

// Serves both the first opening and the reload after an answer. In the second case the old popup
// is still on the overlay layer and is swapped for one built from the new lists.
void SceneHome::openFriendPopup()
{
    SFriendInfo info;
    info.kind = SFriendInfo::KindReceivedRequests;
    info.navigator = 1;
    info.text = {"", "comment_home_navi_friend_list",  "comment_home_navi_friend_detail",
                 "", "comment_home_navi_friend_agree", "comment_home_navi_friend_reject"};
    // The order matters, as the callbacks are told apart by position: close, reject, accept.
    const LayerFriend::Callbacks buttons = {
        [this] {
            if (engine::Node* deck = getDeckWindow())
                CmUtil::runSideOutReverseWindowAction(deck, {});
            m_OverlayLayer->removeChildByTag(kFriendTalk);
            engine::Node* popup = m_OverlayLayer->getChildByTag(kFriendPopup);
            engine::Node* window = popup != nullptr ? popup->getChildByTag(kFriendWindow) : nullptr;
            // Shared by both ways out, so the popup is removed and the news checks resume exactly
            // once: after the slide, or at once when there is no window to slide. Without that
            // second case the parked sequence would never go on.
            auto done = [this] {
                m_OverlayLayer->removeChildByTag(kFriendPopup);
                setSequence(SeqCheckNew);
            };
            if (window == nullptr) {
                done();
                return;
            }
            CmUtil::runSideInReverseWindowAction(window, done);
        },
        [this] {
            // The button only sets the step; seqFriend sends the request on its next run, so all
            // friend traffic goes through m_Net.
            m_SeqStep = FriendReject;
            m_SeqFrame = 0;
        },
        [this] { onFriendAccept(); },
    };
    // Must be read before the removal below, after which it would be false every time.
    const bool replacing = m_OverlayLayer->getChildByTag(kFriendPopup) != nullptr;
    m_OverlayLayer->removeChildByTag(kFriendPopup);
    LayerFriend* popup = LayerFriend::create(info, buttons, m_OverlayLayer, kFriendPopup);
    if (popup == nullptr) {
        setSequence(SeqCheckNew);
        return;
    }
    m_OverlayLayer->addChild(popup, 2, kFriendPopup);
    // On a reload the deck has already slid out and the window is in place, so neither slide is
    // repeated.
    if (replacing)
        return;
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    if (engine::Node* window = popup->getChildByTag(kFriendWindow))
        CmUtil::runSideInWindowAction(window, {}, 640);
}

// Compares the friends already held with the limit for the player's level before anything is sent.
// With a limit of 30, 29 friends let the answer go out, while 30 bring up the message. In that
// case the step stays as it was and the popup remains open.
void SceneHome::onFriendAccept()
{
    Playdata* pd = Playdata::getInstance();
    const int maximum = friendMaximum(velorinengine::VleIF::getInstance()->getSettingInfo(), pd->getUserInfo().level);
    if (static_cast<int>(NetCom::getInstance()->getMyFriend().size()) < maximum) {
        m_SeqStep = FriendAccept;
        m_SeqFrame = 0;
        return;
    }
    showMessage(
        "comment_edit_friend_max", nullptr,
        [this] {
            if (auto* popup = dynamic_cast<LayerFriend*>(m_OverlayLayer->getChildByTag(kFriendPopup)))
                popup->showNavi("comment_edit_navi_friend_detail");
        },
        true);
}

// ---- Sequence 7: gifts ----

void SceneHome::seqGift()
{
    // Runs one step per call. Rows are positions in the gift list NetCom holds, so the list is
    // fetched again only after a receipt has been settled, and fillGiftWindow then discards all
    // row state of the old list.
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case GiftFetch:
    case GiftPollList:
    case GiftRefresh:
    case GiftPollRefresh: {
        // The two entry steps move on to their polling step within the same run, so a first load
        // stays distinguishable from a refresh while the request is in flight.
        if (m_SeqStep == GiftFetch || m_SeqStep == GiftRefresh)
            ++m_SeqStep;
        const int step = m_SeqStep;
        if (runNetStep(m_Net, 3.0f, [net] { return net->getGiftList(); }) != NetOutcome::Ok)
            return;
        // Only the first load opens the window. A refresh refills the one already shown, so it
        // does not slide in again.
        if (step == GiftPollList)
            openListWindow(ListGift, kGiftWindow, "title_gift");
        m_SeqStep = GiftFill;
        break;
    }
    case GiftFill:
        fillGiftWindow();
        m_SeqStep = GiftIdle;
        break;
    case GiftIdle: {
        // Taps are not acted on until the detail requests are through; a selected row stays in
        // m_SelectIndex meanwhile.
        if (sendGiftDetails())
            return;
        const int rows = static_cast<int>(net->getGiftData().size());
        // With 3 gifts, rows 0 to 2 are received and anything else is reset to -1. This check is
        // what lets receiveGift index the list directly.
        if (m_SelectIndex >= 0 && m_SelectIndex < rows)
            receiveGift(m_SelectIndex);
        else
            m_SelectIndex = -1;
        break;
    }
    case GiftPollReceipt:
    case GiftPollAll: {
        // A copy of the list as it stood before the receipt. The ids sent and the gifts credited
        // below come from the same copy, so a row means the same gift in both.
        const std::vector<SNetGiftData> gifts = net->getGiftData();
        std::vector<std::string> ids;
        for (int row : m_PendingGiftRows)
            ids.push_back(quoted(gifts[static_cast<size_t>(row)].presentId));
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [net, &ids] { return net->getGift(ids); });
        if (outcome == NetOutcome::Waiting)
            return;
        if (outcome == NetOutcome::Failed) {
            KPLOG("CONNECTION FAILED !!");
            m_PendingGiftRows.clear();
            return;
        }
        KPLOG("CONNECTION SUCCESS !!");
        for (int row : m_PendingGiftRows) {
            creditGift(gifts[static_cast<size_t>(row)]);
            // Marks the row so that a later tap or receiving everything passes over it until the
            // list is filled again.
            m_ReceivedGifts[row] = true;
        }
        m_PendingGiftRows.clear();
        updateGiftCell();
        // A single gift gets a message naming its content in the next step; several at once share
        // the general message below.
        if (m_SeqStep == GiftPollReceipt) {
            m_SeqStep = GiftReceiptDialog;
            return;
        }
        m_SeqStep = -1;
        playSe(SoundSeCelebrate);
        showMessage("comment_home_get_gift_all", nullptr, [this] {
            addTalkDailog("comment_home_navi_gift_empty");
            disableAllButton();
            // Fetches the list again once the box is closed; the refill then clears the received
            // marks.
            m_SeqStep = GiftRefresh;
        });
        break;
    }
    case GiftReceiptDialog: showGiftReceipt(); break;
    case GiftAll:
        // The button may be pressed while detail requests are still queued. They are finished
        // first, and only then are the rows gathered for the receipt.
        if (!sendGiftDetails())
            receiveAll();
        break;
    default: break;
    }
}

// Runs after the first load and after every refresh. Received marks, pending rows and queued
// detail requests all hold row numbers of the previous list, so they are cleared before the new
// list is read.
void SceneHome::fillGiftWindow()
{
    NetCom* net = NetCom::getInstance();
    const std::vector<SNetGiftData> gifts = net->getGiftData();
    m_ReceivedGifts.clear();
    m_PendingGiftRows.clear();
    m_GiftDetailRows.clear();
    addTalkDailog(gifts.empty() ? "comment_home_navi_gift_empty" : "comment_home_navi_gift");
    for (size_t row = 0; row < gifts.size(); ++row) {
        // Only gifts with status 0 are queued for a detail request; the others are shown without
        // one.
        if (gifts[row].status != 0)
            continue;
        m_GiftDetailRows.push_back(static_cast<int>(row));
        Playdata::getInstance()->setNewInfoGift(false);
    }
    engine::Node* window = getChildByTag(kGiftWindow);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    engine::Sprite* rowPicture = CmUtil::getSprite("commn_window_20.png");
    // The table needs a row height even when the picture cannot be loaded. At the fallback of 102,
    // five gifts give a content height of 510.
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 102.0f;
    engine::TableView* table = addTable(window, kGiftTable, engine::Size(size.width, size.height - 120 - 60),
                                        engine::Vec2(0, 90), rowHeight * static_cast<float>(gifts.size()), 85);
    // updateGiftCell reaches only the cells the table holds at that moment. Repeating it every
    // second also turns off the buttons of received rows that scroll into view later.
    table->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this] { updateGiftCell(); }), engine::DelayTime::create(1.0f), nullptr)));
    makeOpacityBtn(window, kGiftWindow);
    // A refresh meets the button of the previous fill, possibly disabled. It is replaced by a
    // fresh one, so two never share the tag.
    window->removeChildByTag(kGiftAllButton);
    engine::Button* all = engine::Button::create("home_button_present_00_off.png", "home_button_present_00_on.png",
                                                 "home_button_present_00_disable.png", engine::TextureResType::PLIST);
    all->setPressedActionEnabled(true);
    all->setPosition(engine::Vec2(size.width * 0.5f, 50));
    all->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { getAllCb(sender, type); });
    window->addChild(all, 1, kGiftAllButton);
    if (gifts.empty())
        disableAllButton();
}

// Works on the front row only and takes it off the queue once its request has ended, whether it
// succeeded or failed, so a failed detail is not asked for again. It returns true even on the run
// that empties the queue; the caller gets false from the next run on.
bool SceneHome::sendGiftDetails()
{
    if (m_GiftDetailRows.empty())
        return false;
    NetCom* net = NetCom::getInstance();
    const std::vector<SNetGiftData> gifts = net->getGiftData();
    const size_t row = static_cast<size_t>(m_GiftDetailRows.front());
    // The row is checked against the list before it is used, so a row beyond the end makes the
    // request return false.
    const NetOutcome outcome =
        m_Net.step([net, &gifts, row] { return row < gifts.size() && net->getGiftInfo(gifts[row].presentId); });
    if (outcome != NetOutcome::Waiting)
        m_GiftDetailRows.erase(m_GiftDetailRows.begin());
    return true;
}

// The disabled picture is also loaded as the normal one, so the button looks disabled whichever of
// the two states is drawn. Does nothing when the window or button is gone.
void SceneHome::disableAllButton()
{
    engine::Node* window = getChildByTag(kGiftWindow);
    auto* all = window != nullptr ? dynamic_cast<engine::Button*>(window->getChildByTag(kGiftAllButton)) : nullptr;
    if (all == nullptr)
        return;
    all->setEnabled(false);
    all->setTouchEnabled(false);
    all->loadTextureNormal("home_button_present_00_disable.png", engine::TextureResType::PLIST);
}

// Checks one gift and hands it to the receipt step; nothing is sent or credited here. The row must
// lie within the gift list, which the idle step ensures.
void SceneHome::receiveGift(int row)
{
    const std::vector<SNetGiftData> gifts = NetCom::getInstance()->getGiftData();
    const SNetGiftData& gift = gifts[static_cast<size_t>(row)];
    // A gift of an unknown kind is not received on its own and leads back to the news checks.
    // receiveAll does take such gifts.
    if (!validKind(gift.kind)) {
        setSequence(SeqCheckNew);
        return;
    }
    Playdata* pd = Playdata::getInstance();
    if (m_ReceivedGifts.count(row) != 0) {
        m_SelectIndex = -1;
        return;
    }
    if (gift.kind == GiftKindMaterial &&
        !materialsFit(pd->getValStockMaterial(), static_cast<int>(pd->getItemMaterialNum()), gift.materialCount)) {
        showMessage("comment_home_get_gift_material_max", nullptr, {});
        // The step is still idle, so a selection left in place would bring up the message again on
        // the next run.
        m_SelectIndex = -1;
        return;
    }
    // m_SelectIndex is deliberately left set, since showGiftReceipt reads it to name the gift
    // received.
    m_PendingGiftRows = {row};
    m_SeqStep = GiftPollReceipt;
}

void SceneHome::showGiftReceipt()
{
    // Set first so that the dialog is opened by one run only.
    m_SeqStep = -1;
    const std::vector<SNetGiftData> gifts = NetCom::getInstance()->getGiftData();
    if (m_SelectIndex < 0 || m_SelectIndex >= static_cast<int>(gifts.size()))
        return;
    int32_t value = 0;
    // The call returns the message key and fills in the number that goes with it.
    const std::string key = giftReceiptKey(gifts[static_cast<size_t>(m_SelectIndex)], value);
    const std::vector<int32_t> values = {value};
    playSe(SoundSeCelebrate);
    // Taken by value for the callback, which runs later, when the box is closed.
    const size_t total = gifts.size();
    showMessage(key, &values, [this, total] {
        size_t received = 0;
        for (const auto& [row, done] : m_ReceivedGifts)
            received += done ? 1 : 0;
        // The marks count from the last fill. If that list held a single gift, 1 received equals a
        // total of 1 and the list counts as empty; with 3 gifts and 1 received it does not.
        if (received == total) {
            addTalkDailog("comment_home_navi_gift_empty");
            disableAllButton();
        }
        // Must be cleared before the refresh, or the idle step would take the old row number for a
        // tap on the new list.
        m_SelectIndex = -1;
        m_SeqStep = GiftRefresh;
    });
}

// Accepted only in the idle step, so a press during a receipt or while a message box is open has
// no effect.
void SceneHome::getAllCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    if (type != engine::Widget::TouchEventType::ENDED || m_SeqStep != GiftIdle)
        return;
    if (auto* button = dynamic_cast<engine::Widget*>(sender))
        button->setEnabled(false);
    playSe(SoundSeDecide);
    Playdata* pd = Playdata::getInstance();
    const std::vector<SNetGiftData> gifts = NetCom::getInstance()->getGiftData();
    std::vector<int> open;
    for (int row = 0; row < static_cast<int>(gifts.size()); ++row)
        if (m_ReceivedGifts.count(row) == 0)
            open.push_back(row);
    const int held = static_cast<int>(pd->getItemMaterialNum());
    // The materials of all open gifts are tested together because they arrive in one receipt. If
    // they do not fit, the step stays idle and gifts can still be received one by one. With no
    // open gift the test is skipped and receiveAll goes back to the news checks.
    if (!open.empty() && !materialsFit(pd->getValStockMaterial(), held, giftMaterialCount(gifts, open))) {
        showMessage("comment_home_get_gift_material_max", nullptr, {});
        return;
    }
    m_SeqStep = GiftAll;
}

// Gathers the rows afresh when the receipt is about to go out; seqGift turns them into ids and
// credits them once the server has answered.
void SceneHome::receiveAll()
{
    const std::vector<SNetGiftData> gifts = NetCom::getInstance()->getGiftData();
    m_PendingGiftRows.clear();
    for (int row = 0; row < static_cast<int>(gifts.size()); ++row) {
        // A gift of a kind this client does not know is received too (and credits nothing), so it
        // does not stay on the server for ever.
        if (m_ReceivedGifts.count(row) == 0)
            m_PendingGiftRows.push_back(row);
    }
    if (m_PendingGiftRows.empty()) {
        setSequence(SeqCheckNew);
        return;
    }
    m_SeqStep = GiftPollAll;
}

void SceneHome::addGiftCell(engine::TableViewCell* cell, int row)
{
    // Table cells are reused for other rows, so the block of the previous row has to go first.
    cell->removeChildByTag(kGiftBlock);
    const std::vector<SNetGiftData> gifts = NetCom::getInstance()->getGiftData();
    // Points into the local copy of the list and is valid only until this method returns; the
    // button's callback therefore captures the row number instead.
    const SNetGiftData* gift =
        row >= 0 && row < static_cast<int>(gifts.size()) ? &gifts[static_cast<size_t>(row)] : nullptr;
    engine::Button* receive = addGiftBlock(cell, gift);
    if (receive == nullptr)
        return;
    receive->addTouchEventListener(
        [this, row](engine::Ref* sender, engine::Widget::TouchEventType type) { listButtonCb(sender, type, row); });
    updateGiftCell();
}

// Builds the row from the bottom up and stops early where something is missing: without a gift or
// an icon the bare row picture stays in the cell. The button comes back without a listener, which
// the caller has to add.
engine::Button* SceneHome::addGiftBlock(engine::Node* cell, const SNetGiftData* gift)
{
    engine::Sprite* block = CmUtil::getSprite("commn_window_20.png");
    if (block == nullptr)
        return nullptr;
    block->setAnchorPoint(engine::Vec2(0, 0));
    block->setPositionX(30);
    cell->addChild(block, 0, kGiftBlock);
    if (gift == nullptr)
        return nullptr;
    velorinengine::VleIF* vle = velorinengine::VleIF::getInstance();
    engine::Node* icon = nullptr;
    switch (gift->kind) {
    case GiftKindGold: icon = CmUtil::getSprite("commn_ingitem_coin.png"); break;
    case GiftKindGem: icon = CmUtil::getSprite("commn_icon_gem.png"); break;
    case GiftKindConsum:
        if (const velorinengine::SConsumInfo* record = vle->getConsumInfo(gift->consumId))
            icon = Consum::create(*record);
        break;
    case GiftKindMaterial:
        if (const velorinengine::SMaterialInfo* record = vle->getMaterialInfo(gift->materialId))
            icon = Material::create(*record);
        break;
    default: break;
    }
    // An unknown kind or an id without a record ends here, so such a row has no button and can
    // only be received together with the others.
    if (icon == nullptr)
        return nullptr;
    const float middle = block->getContentSize().height * 0.5f;
    engine::Label* title = engine::Label::createWithSystemFont(gift->title, CmUtil::kFont, 24);
    title->setAnchorPoint(engine::Vec2(0, 0.5f));
    title->setPosition(110, middle);
    block->addChild(title, 0, kGiftTitle);
    // The icon is a child of the green ground, centred on it, so it appears only if the ground
    // picture loads.
    if (engine::Sprite* ground = CmUtil::getSprite("commn_green_bg_00.png")) {
        ground->setPosition(50, middle);
        block->addChild(ground);
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        icon->setPosition(ground->getContentSize().width / 2, ground->getContentSize().height / 2);
        ground->addChild(icon, 0, 300033);
    }
    engine::Button* receive =
        engine::Button::create("home_button_present_01_off.png", "home_button_present_01_on.png",
                               "home_button_present_01_disable.png", engine::TextureResType::PLIST);
    receive->setPressedActionEnabled(true);
    receive->setPosition(engine::Vec2(472, middle));
    block->addChild(receive, 1, kGiftReceiveButton);
    return receive;
}

// Turns off the receive button of each received row. Safe to call at any time and repeatedly: a
// closed window, a row without a cell and a block without a button are each passed over.
void SceneHome::updateGiftCell()
{
    engine::Node* window = getChildByTag(kGiftWindow);
    auto* table = window != nullptr ? dynamic_cast<engine::TableView*>(window->getChildByTag(kGiftTable)) : nullptr;
    if (table == nullptr)
        return;
    for (const auto& [row, received] : m_ReceivedGifts) {
        engine::TableViewCell* cell = received ? table->cellAtIndex(row) : nullptr;
        engine::Node* block = cell != nullptr ? cell->getChildByTag(kGiftBlock) : nullptr;
        auto* button =
            block != nullptr ? dynamic_cast<engine::Button*>(block->getChildByTag(kGiftReceiveButton)) : nullptr;
        // A button already turned off is left alone, so the repeated calls change each button
        // once.
        if (button != nullptr && button->isTouchEnabled()) {
            button->setTouchEnabled(false);
            button->setBright(false);
        }
    }
}

} // namespace velorin
