#pragma once

// The power-up popup for one owned hero: the hero with its weapon and armour, each with a
// power-up button; the check window of one kind (the current and the next equipment along the
// hero's recipe line, the status before and after, every material and the gold the step costs
// against what the player holds); a yes/no whose yes hands the kind to the opener. The opener
// sends the request and, once the server took it, calls startSynthesis: only then does the
// result animation write the new equipment, spend the materials and the gold, and rebuild the
// main window. The popup itself sends nothing.
//
// The tutorial's synthesis popup is this popup with options: a cost of its own, the equipment
// left as it was.

#include "System/HbdSceneBaseTypes.h"
#include "System/SynthesisCost.h"

#include "engine/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Ref;
}

namespace velorin {

struct SSynthesisOptions {
    // The step's cost; empty: the master data's.
    std::function<SSynthesisCost(const SPlaydataHero& hero, int kind)> cost;
    // Whether the result writes the new equipment number into the hero record.
    bool writeEquipment = true;
};

class LayerSynthesis : public engine::LayerColor {
public:
    using CloseCallback = std::function<void()>;
    using SynthCallback = std::function<void(ESynthItemKind)>;

    static constexpr int kMainWindowTag = 1000002;
    static constexpr int kCheckWindowTag = 1000003;
    static constexpr int kWeaponButtonTag = 1000005; // menu and item
    static constexpr int kWeaponPictureTag = 1000006;
    static constexpr int kArmorButtonTag = 1000007;
    static constexpr int kArmorPictureTag = 1000008;
    static constexpr int kPowerUpButtonTag = 1000009; // in the check window
    static constexpr int kBlackLayerTag = 1000013;
    static constexpr int kOldFrameTag = 1000014;
    static constexpr int kTalkTag = 1000015;
    static constexpr int kTitleBarTag = 1000;
    static constexpr int kBackTag = 3;                 // menu and item in each window
    static constexpr int kMaxMarkTag = 1000016;        // the team's own: "custom_max.png" on a picture
    static constexpr int kMaterialDetailTag = 1000020; // + the material's place (menu and item)
    static constexpr int kGoldLabelTag = 1000030;      // the team's own
    static constexpr int kHeldLabelTag = 1000040;      // + the material's place
    static constexpr int kYesNoTag = NodeTagYesNoWindow;
    static constexpr int kMessageTag = NodeTagDialog;
    static constexpr int kMessageButtonTag = NodeTagDialogButton;
    static constexpr int kItemDetailTag = 1700001;

    static LayerSynthesis* create(int heroIndex, const SynthCallback& synthCallback, const CloseCallback& closeCallback,
                                  engine::Node* naviLayer, int tag, const SSynthesisOptions& options = {});
    using engine::LayerColor::init;
    bool init(int heroIndex, const SynthCallback& synthCallback, const CloseCallback& closeCallback,
              engine::Node* naviLayer, int tag, const SSynthesisOptions& options);

    // The opener's request succeeded: the result animation starts (once).
    void startSynthesis();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // ---- Reads for tests and tools ----
    bool getIsSynthRun() const { return m_IsSynthRun; }
    int getSynthStep() const { return m_SynthStep; }
    int getNextItemNo() const { return m_NextItemNo; }
    int getSynthGold() const { return m_SynthGold; }
    ESynthItemKind getSynthKind() const { return m_SynthKind; }
    const SSynthesisCost& getShownCost() const { return m_Cost; }

private:
    SSynthesisCost costOf(int kind) const;
    void makeSynthWindow();
    void addEquipment(engine::Node* window, int kind, float y1);
    void showItemPowerUpWindowCb(engine::Ref* sender, int kind);
    void makeSynthCheckWindow();
    void synthBtnCb(engine::Ref* sender);
    void seqStartSynth();
    void applySynthesis();
    void synthResultYesBtnCb(engine::Ref* sender);
    void backButtonCb(engine::Ref* sender, int tag);
    void showMaterialDetail(engine::Ref* sender, int id);
    void talk(const std::string& key, const std::vector<int32_t>* values = nullptr);

    bool m_IsSynthRun = false;
    int m_SynthStep = 0;
    int m_SynthFrame = 0;
    int m_HeroIndex = -1;
    int m_NextItemNo = 0;
    ESynthItemKind m_SynthKind = static_cast<ESynthItemKind>(0);
    int m_SynthGold = 0;
    CloseCallback m_CloseCallback;
    SynthCallback m_SynthCallback;
    engine::Node* m_NaviLayer = nullptr; // not owned

    // The team's own.
    SSynthesisOptions m_Options;
    SSynthesisCost m_Cost; // what the open check window shows and the result spends
    bool m_Closing = false;
};

} // namespace velorin
