#pragma once

// The popup that shows one hero (window, title, face and figure, rarity, skill, special attack,
// level, class, type and the three status maxima) and, by its mode, the buttons of one decision
// about that hero. It makes no request and changes no player state: every button reaches the
// opener's callback at a fixed position of the list (HbdLayerHeroDetailKind holds the table),
// and a position the list does not hold does nothing beyond the button's sound and lock.
//
// Each mode builds its buttons at step 0 and goes idle; a press that needs a confirmation moves
// to step 1, which opens the yes/no window. The popup removes itself only through the standard
// back button; otherwise the opener removes it, usually from one of its callbacks.
//
// A hero without a master record is shown without figure, face, rarity, skill and status
// values; its name, level and buttons remain, so a decision about it can still be made.

#include "Layer/HbdLayerHeroDetailKind.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace velorinengine {
struct SHeroInfo;
}

namespace velorin {

struct SHeroDetailButton;
struct SHeroDetailKindInfo;

class LayerHeroDetail : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    using Callbacks = std::vector<Callback>;

    static constexpr int kWindowTag = 1400002;
    static constexpr int kTitleTag = 1400003; // in the window
    static constexpr int kRemainingTimeTag = 1400004;
    static constexpr int kActionTag = 1400005; // the action menu and its first item (or the widget)
    static constexpr int kSecondActionTag = 1400006;
    static constexpr int kBackTag = 1000; // the back menu and its item
    static constexpr int kPartyIconTag = 3000;
    static constexpr int kRentalIconTag = 3001;
    static constexpr int kYesNoTag = NodeTagYesNoWindow; // the question layer on the popup, and its window
    static constexpr int kTutorialMarkerTag = 100;       // put on the rental button by the tutorial
    // The face, figure, name and status labels, in the window.
    static constexpr int kFaceTag = 1400010;
    static constexpr int kFigureTag = 1400011;
    static constexpr int kRarityTag = 1400012;
    static constexpr int kSkillIconTag = 1400013;
    static constexpr int kNameTag = 1400014;
    static constexpr int kPriceTag = 1400015; // the gem price (mode 6) or the sale price (mode 7)

    enum ESeqStep { SeqStepIdle = -1, SeqStepBuild = 0, SeqStepAsk = 1, SeqStepCountdown = 2 };

    // Null for a mode outside 1 to 12 or a hero with heroId below 1.
    static LayerHeroDetail* create(EHeroDetailKind kind, const SPlaydataHero& hero, const Callbacks& callbacks,
                                   const std::string& name, int tag, bool openAnimation = true, bool backButton = true);
    bool init(EHeroDetailKind kind, const SPlaydataHero& hero, const Callbacks& callbacks, const std::string& name,
              int tag, bool openAnimation, bool backButton);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The name shown for a hero: the player's for their own hero, the given name (or the default
    // user name) for a friend's player character (heroes 1 to 4), else the master record's.
    static std::string shownName(const SPlaydataHero& hero, const std::string& name);

    EHeroDetailKind getKind() const { return m_Kind; }
    int getSequence() const { return m_Sequence; }
    int getSeqStep() const { return m_SeqStep; }
    const SPlaydataHero& getHero() const { return m_Hero; }

private:
    // Content (HbdLayerHeroDetailLayout).
    bool buildWindow();
    void buildHero(const velorinengine::SHeroInfo* info, const std::string& name);
    void buildStatus(const velorinengine::SHeroInfo* info);
    void buildPartyIcons();
    void buildRemainingTime();
    void buildSalePrice();
    void buildPrice(const std::string& key, const std::string& icon, const std::string& value);
    void refreshRemainingTime();

    // Buttons and steps.
    void buildButtons();
    void buildBackButton();
    void buildActionButtons();
    void onAction(engine::Ref* sender, const SHeroDetailButton& button);
    void onStandardBack(engine::Ref* sender);
    void onPlainBack(engine::Ref* sender);
    void openQuestion();
    void onAnswer(bool yes);
    bool hasCallback(int index) const;
    // The opener's callback at the position, when the list holds it; the popup stays alive
    // while it runs even when the callback removes it.
    void callBack(int index);

    int m_Sequence = 0;
    int m_SeqStep = SeqStepBuild;
    int m_FrameCount = 0;
    EHeroDetailKind m_Kind = HeroDetailKindSimple;
    Callbacks m_Callbacks;
    SPlaydataHero m_Hero;
    bool m_IsOpenAnimation = true;
    bool m_IsBackButton = true;
    const SHeroDetailKindInfo* m_Info = nullptr;
    bool m_IsClosing = false;
};

} // namespace velorin
