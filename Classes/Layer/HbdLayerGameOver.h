#pragma once

// The popup over a quest whose whole party is down: the game-over banner, the mission status of
// the quest and the offer of a revival for gems; declined, the retire question, and then the
// retire result. Missing gems are bought in the gem shop, whose purchases go on to the quest
// scene (which reports them); the popup itself never talks to the server. A player with at most
// two clears of stage 1 is revived for free after three pages of the guide's talk, and a player's
// very first game over opens with a help page.
//
// The revival ends when one hero's first revival effect has ended, or after a frame limit should
// an effect emit for ever; without heroes it does not wait at all. It then calls the first
// callback (the quest scene's continue, which removes the popup).
//
// States: 0 start, 1 banner, 2 pause, 3 offer, 4 pay, 5 revive, 6 retire?, 7 gem shop,
// 8 free revival, 9 first game over; each with steps (-1 idle) counted in frames.

#include "System/HbdCommnUtility.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/LayerColor.h"

#include <functional>
#include <vector>

class Hero;

namespace engine {
class Event;
class Ref;
class Scene;
class Touch;
} // namespace engine

namespace velorin {

class LayerGameOver : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    using PurchaseCallback = std::function<void(const SPaymentInfo&)>;

    enum EState {
        StateStart = 0,
        StateBanner = 1,
        StatePause = 2,
        StateOffer = 3,
        StatePay = 4,
        StateRevive = 5,
        StateRetire = 6,
        StateGemShop = 7,
        StateFreeRevival = 8,
        StateFirstGameOver = 9
    };

    static constexpr int kBannerTag = 8;
    static constexpr int kTalkTag = NodeTagTalkDialog;
    static constexpr int kMissionTag = 2300008;
    static constexpr int kHelpTag = NodeTagTutorialHelp;
    static constexpr int kRecoverYesNoTag = NodeTagYesNoWindow;
    static constexpr int kBuyWindowTag = NodeTagBuyDetail;
    static constexpr int kJemUseYesNoTag = NodeTagBuyYesNo;
    static constexpr int kGemShopTag = NodeTagGemShop;
    static constexpr int kHeldGemsTextTag = 700015;
    static constexpr int kReviveEffectTag = 3;
    static constexpr int kReviveEndEffectTag = 4;
    static constexpr int kGemShopKind = 4;
    static constexpr int kHelpKind = 18;
    static constexpr int kGameOverTutorial = 11;
    static constexpr int kFreeRevivalClears = 2;
    static constexpr int kBannerFrames = 100;
    static constexpr int kOfferFrames = 300;
    static constexpr int kFreeTalkFrames = 150;
    static constexpr int kReviveEndFrames = 99;
    // The longest the revival waits for the first effect to end (5 s).
    static constexpr int kReviveEffectFrameLimit = 300;

    // The scene a retire leads to, made by the opener (which knows the screens).
    using SceneMaker = std::function<engine::Scene*()>;

    static LayerGameOver* create(const std::vector<Callback>& callbacks, const PurchaseCallback& purchase,
                                 SceneMaker retireScene);
    using engine::LayerColor::init;
    bool init(const std::vector<Callback>& callbacks, const PurchaseCallback& purchase, SceneMaker retireScene);
    ~LayerGameOver() override;

    // The party the revival acts on (retained while the popup lives).
    void setHeroes(const std::vector<Hero*>& heroes);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void yesRecoverCb();
    void noRecoverCb();
    void yesJemUseCb();
    void noJemUseCb();
    void yesRetireCb();
    void noRetireCb();
    void nextCb(engine::Touch* touch, engine::Event* event, int value);
    void nextGameOverCb(engine::Ref* sender, int touchType, int value);

    int getState() const { return m_State; }
    int getStep() const { return m_Step; }
    const SBuyInfo& getBuyInfo() const { return m_BuyInfo; }

private:
    void setState(int state, int step);
    void addTalkDailog(const std::string& key, const std::function<void(engine::Touch*, engine::Event*)>& touch,
                       bool nextIcon, bool openAnimation);
    void addYesNo(const Callback& yes, const Callback& no, int tag, int z);
    void showBanner();
    void removeBanner();
    void stepOffer();
    void stepPay();
    void stepRevive();
    void stepFreeRevival();
    void stepFirstGameOver();
    void openGemShop();
    void gemShopClosed();
    // Closes the purchase window (once, however often tapped), then runs the callback.
    void closeBuyWindow(const Callback& closed);
    void addHeroEffect(const std::string& file, int tag, float height);
    void removeHeroEffects(int tag);
    bool anyHeroEffectEnded() const;
    void replayMusic();

    int m_State = StateStart;
    int m_Step = 0;
    int m_FrameCount = 0;
    std::vector<Callback> m_Callbacks;
    PurchaseCallback m_PurchaseCallback;
    SceneMaker m_RetireScene;
    bool m_Closing = false;
    int m_NextValue = 0;
    SBuyInfo m_BuyInfo;
    std::vector<Hero*> m_Heroes; // retained
    bool m_Continued = false;
};

} // namespace velorin
