#pragma once

// The first screen of every run: asks the store for the gem products one at a time, waits a
// second, shows the caution picture over the end of the native splash until a touch or about
// ten seconds, and hands over to the title.

#include "Platform/PurchaseListener.h"
#include "Scene/HbdSceneBase.h"

#include <string>
#include <vector>

namespace velorin {

class SceneBoot : public SceneBase, public pif::PurchaseListener {
public:
    static constexpr int kWarningTag = 100001;
    static constexpr const char* kWarningPicture = "img_boot_warning.png";
    // Frames a store answer or the caution picture waits before the screen moves on.
    static constexpr int kStoreAnswerFrames = 300;
    static constexpr int kWarningFrames = 600;

    enum ESeq { SeqPurchase = 1, SeqLoading = 2, SeqWarning = 3, SeqSceneNext = 4 };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneBoot* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneBoot"; }

    void onPurchaseItemInfo(pif::SPurchaseItemInfo& info, pif::EPurchaseErrorKind kind) override;

    // Four heroes for numbers 1 to 4 when the player owns none (the debug shortcuts).
    static void makeDebugHero();
    // Straight into the debug quest (debug flag 4): the debug heroes, friend 0 or the first
    // tutorial friend as the helper, the quest record, and the quest screen in the debug chrome;
    // null when the quest cannot be played.
    static engine::Scene* makeDebugQuestScene();

    int getProductIndex() const { return m_ProductIndex; }

private:
    void seqPurchase();
    void seqLoading();
    void seqWarning();
    void seqSceneNext();

    std::vector<std::string> m_ProductIds;
    int m_ProductIndex = 0;
    bool m_Touched = false;
};

} // namespace velorin
