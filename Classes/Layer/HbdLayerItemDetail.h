#pragma once

// The detail of one material: picture, name, count held, sell price, description and hint, and
// optionally a sell button that asks yes or no and reports a yes to the creator, which sells and
// removes the popup. It sends nothing and changes no player state. The back button closes it
// and runs the close callback once; removeLayer runs neither callback.

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class Ref;
} // namespace engine

namespace velorin {

struct SItemDetailInfo {
    int kind = 0;           // 1 material, 2 consumable
    int id = 0;             // material or consumable number
    std::string title;      // localization key of the window title
    int naviChara = 0;      // guide character of the talk; 0 or less: no talk
    std::string naviDetail; // talk while the detail shows; empty: none
    std::string naviSell;   // talk while the sale question shows; empty: none
};

class LayerItemDetail : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    static constexpr int kWindowTag = 1500003;
    static constexpr int kBackTag = 1500007;
    static constexpr int kSellTag = 1500008; // the menu and its item
    static constexpr int kFrameTag = 1700003;
    static constexpr int kTitleBarTag = 1700004;
    static constexpr int kTalkTag = 1700005;
    static constexpr int kYesNoTag = NodeTagYesNoWindow;

    // Null without a master record for the material or for a kind other than 1 and 2.
    static LayerItemDetail* create(const SItemDetailInfo& info, const Callback& closeCallback,
                                   const Callback& sellCallback, engine::Node* naviLayer, int tag);
    using engine::LayerColor::init;
    bool init(const SItemDetailInfo& info, const Callback& closeCallback, const Callback& sellCallback,
              engine::Node* naviLayer, int tag);

    void removeLayer(bool animated);
    int getSellPrice() const { return m_SellPrice; }

    void onEnter() override;
    void onExit() override;

private:
    void backButtonCb(engine::Ref* sender);
    void sellButtonCb(engine::Ref* sender);
    void showNaviDetail();
    void showNaviSell();
    void showTalk(const std::string& key, const std::vector<int32_t>* values);
    void removeTalk();

    SItemDetailInfo m_Info;
    Callback m_CloseCallback;
    Callback m_SellCallback;
    int m_SellPrice = 0;
    engine::Node* m_NaviLayer = nullptr; // not owned
    bool m_Closing = false;
};

} // namespace velorin
