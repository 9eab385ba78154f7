#pragma once

// The popup that lists the player's friends or the friend requests the player received, one row
// per friend with the friend's hero. A row's detail button opens the hero detail, whose buttons
// lead to releasing a friend, accepting or refusing a request, each behind a yes/no question.
//
// It sends nothing: a "yes" records the friend's user id (getAgreeUserID, getRejectUserID,
// getReleaseUserID) and calls the opener's callback; the opener sends the request, then calls
// removeDetail and rebuilds or closes the popup. The lists are read from the API client afresh
// at every use, so an index the list no longer has is refused and nothing opens.

#include "System/HbdPlaydataRecords.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/LayerColor.h"
#include "engine/TableView.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velorin {

// What the opener asks of the popup (copied into it).
struct SFriendInfo {
    enum EKind { KindSentRequests = 1, KindReceivedRequests = 2, KindFriends = 3 };
    int kind = KindFriends;
    int navigator = 0; // guide character of the talks; 0 or less: no talks
    // Talk keys: 0 the friend list is empty, 1 the list is shown, 2 a hero detail is open (and
    // after "no"), 3 the release question, 4 the accept question, 5 the refuse question.
    std::array<std::string, 6> text;
};

class LayerFriend : public engine::LayerColor, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    using Callback = std::function<void()>;
    // [0] back, [1] refused or released, [2] accepted.
    using Callbacks = std::vector<Callback>;

    static constexpr int kLayerTag = 1300001; // the openers' tag
    static constexpr int kWindowTag = 1300002;
    static constexpr int kScrollBarTag = 1300003;
    static constexpr int kTalkTag = 1300007; // on the navigator layer
    static constexpr int kTableTag = 1300016;
    static constexpr int kTitleTag = 1000;   // in the window
    static constexpr int kBackTag = 2400001; // the back menu and its item, in the window
    static constexpr int kDetailTag = 1400001;
    static constexpr int kYesNoTag = NodeTagYesNoWindow;
    static constexpr int kTopBlockerTag = 1300004;
    static constexpr int kBottomBlockerTag = 1300005;
    // In a row.
    static constexpr int kRowPictureTag = 1300008;
    static constexpr int kDetailButtonTag = 1300009;
    static constexpr int kHeroTag = 1300010;
    static constexpr int kFaceTag = 1300011;
    static constexpr int kNameTag = 1300012;
    static constexpr int kLevelTag = 1300013;
    static constexpr int kHitPointTag = 1300014;
    static constexpr int kSkillTag = 1300015;
    static constexpr float kRowHeight = 102;

    static LayerFriend* create(const SFriendInfo& info, const Callbacks& callbacks, engine::Node* navigatorLayer,
                               int tag);
    bool init(const SFriendInfo& info, const Callbacks& callbacks, engine::Node* navigatorLayer, int tag);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    std::string getAgreeUserID() const { return m_AgreeUserId; }
    std::string getRejectUserID() const { return m_RejectUserId; }
    std::string getReleaseUserID() const { return m_ReleaseUserId; }

    // Closes the open hero detail, then runs the function and removes the detail; without a
    // detail the function runs at once.
    void removeDetail(const Callback& then);
    // The guide says the text of the key on the navigator layer (replacing the last talk);
    // nothing without a navigator layer, a guide number or a key.
    void showNavi(const std::string& key);

    // ---- Table view ----
    void scrollViewDidScroll(engine::DelegateScrollView* view) override;
    void scrollViewDidZoom(engine::DelegateScrollView*) override {}
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;

    int getKind() const { return m_Kind; }
    int getRowCount() const { return m_RowCount; }
    int getChosenRow() const { return m_ChosenRow; }
    int getDetailState() const { return m_DetailState; }

private:
    enum EDetailState { DetailStateReady = 0, DetailStateBusy = -1 };

    // A fresh copy of the kind's list (empty for sent requests).
    std::vector<SPlaydataFriend> currentList() const;
    bool buildWindow(const std::string& titleKey);
    void addFriendBlocks();
    void addTouchBlockers(engine::Node* window);
    void addFriendHeros(engine::TableViewCell* cell, ssize_t row, const SPlaydataFriend& entry);
    void detailBtnCb(engine::Ref* sender, engine::Widget::TouchEventType type, ssize_t row);
    void backBtnCb(engine::Ref* sender);
    void openDetail();
    // The question in front of an answer: "yes" records the id and calls the opener's callback.
    void ask(const std::string& questionKey, std::string* recordedId, const std::string& userId, size_t callback);
    void callBack(size_t index);
    const std::string& talk(int index) const { return m_Texts[static_cast<size_t>(index)]; }

    int m_Kind = 0;
    int m_Navigator = 0;
    std::array<std::string, 6> m_Texts;
    Callbacks m_Callbacks;
    engine::Node* m_NaviLayer = nullptr; // the opener's overlay; not owned
    int m_RowCount = 0;
    int m_ChosenRow = -1;
    int m_DetailState = DetailStateReady;
    std::string m_ReleaseUserId;
    std::string m_AgreeUserId;
    std::string m_RejectUserId;
};

} // namespace velorin
