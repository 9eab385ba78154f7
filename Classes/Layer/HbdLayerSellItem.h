#pragma once

// The confirmation of a sale of several material units: a picture per unit, five to a row, the
// summed sell price and a yes/no. Yes reports to the creator, which sells and then removes the
// popup; no closes it. It sends nothing and changes no player state.

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace velorin {

struct SSellItemInfo {
    struct Unit {
        int kind = 0; // 1 material; other kinds are left out
        int id = 0;
    };
    std::vector<Unit> items; // one entry per unit
    std::string title;       // localization key of the window title
    int naviChara = 0;
    std::string naviText; // the guide's talk; empty: none
};

class LayerSellItem : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    static constexpr int kWindowTag = 1600002;
    static constexpr int kTitleBarTag = 1600005;
    static constexpr int kTalkTag = 1600006;
    static constexpr int kYesNoTag = NodeTagYesNoWindow;
    static constexpr int kCellTag = 1600100; // + the unit's place among those shown (the team's own)

    // Null for an empty item list.
    static LayerSellItem* create(const SSellItemInfo& info, const Callback& yes, const Callback& no,
                                 engine::Node* naviLayer, int tag);
    using engine::LayerColor::init;
    bool init(const SSellItemInfo& info, const Callback& yes, const Callback& no, engine::Node* naviLayer, int tag);

    void removeLayer(bool animated);
    int getShownCount() const { return m_Shown; }
    int getTotal() const { return m_Total; }

    void onEnter() override;
    void onExit() override;

private:
    void removeTalk();

    SSellItemInfo m_Info;
    Callback m_YesCallback;
    Callback m_NoCallback;
    engine::Node* m_NaviLayer = nullptr; // not owned
    int m_Shown = 0;
    int m_Total = 0;
    bool m_Closing = false;
};

} // namespace velorin
