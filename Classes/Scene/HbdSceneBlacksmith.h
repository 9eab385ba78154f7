#pragma once

// The blacksmith: from its menu window the player powers up a hero's equipment (the hero grid,
// then the synthesis popup, answered with the synthesis request) or opens the material list (a
// sortable grid of one cell per unit held, the detail of a material, a sale of one unit or of up
// to ten chosen ones, answered with the sale request and then applied).
//
// Entered with scene start index 1 it opens the power-up of the owned hero at the table index;
// with 2 (the clear result's box over capacity) it opens the material list with the other tabs
// off, sells without a request, and its back button returns to the result (start index 4) once
// the materials fit the box.
//
// A synthesis step that has nothing to send (no next equipment, an unknown kind, a negative
// cost) sends nothing and polls nothing: the popup stays as it was.
//
// Sources: HbdSceneBlacksmith (life cycle, menu, tabs, scene change), HbdSceneBlacksmithSynth
// (hero grid and synthesis), HbdSceneBlacksmithMaterial (material grid and sale).

#include "Scene/HbdSceneBase.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/Widget.h"

#include <map>
#include <string>

namespace engine {
class ScrollView;
}

namespace velorin {

class SceneBlacksmith : public SceneBase {
public:
    enum ESequence { SeqInit = 0, SeqSynthesis = 1, SeqMaterialList = 2, SeqSceneNext = 3 };
    enum EListKind { ListNone = 0, ListHero = 1, ListMaterial = 2 };

    static constexpr int kMenuWindow = 600001;
    static constexpr int kScrollView = 600002;
    static constexpr int kHeroWindow = 600003;
    static constexpr int kMaterialWindow = 600005;
    static constexpr int kNewMark = 600011;
    static constexpr int kSellButton = 600013;
    static constexpr int kSellAllButton = 600014;
    static constexpr int kSortButton = 600015;
    static constexpr int kScrollBar = 600021;
    static constexpr int kMenuSynthButton = 600031;    // the team's own: the menu window's two buttons
    static constexpr int kMenuMaterialButton = 600032; //
    static constexpr int kHeroSortButton = 600033;     // the team's own
    static constexpr int kSortWindow = 600034;         // the team's own
    static constexpr int kPriceLabel = 600035;         // the team's own: a cell's price in sale mode
    static constexpr int kSynthesisPopup = 1000001;
    static constexpr int kSellPopup = 1600001;
    static constexpr int kItemDetail = 1700001;
    static constexpr int kMessage = NodeTagDialog;
    static constexpr int kBackButton = 2400001; // of a list window
    static constexpr int kHomeButton = 3;       // of the menu window
    static constexpr int kMaxSell = 10;
    static constexpr int kStartSynthesis = 1;
    static constexpr int kStartFromResult = 2;
    static constexpr int kStartBackToResult = 4;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneBlacksmith* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneBlacksmith"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // Sale: the gold of the units chosen (ascending list index) and the count per material.
    int makeSellItemList(std::map<int, int>& materials) const;

    // ---- Reads for tests and tools ----
    int getListKind() const { return m_ListKind; }
    int getSelectIndex() const { return m_SelectIndex; }
    const std::map<int, int>& getSellSelect() const { return m_SellSelect; }
    bool getIsSellMode() const { return m_IsSellMode; }
    bool getFromResult() const { return m_FromResult; }

private:
    void goToScene(int next);
    void homeButtonCb(engine::Ref* sender);
    void seqInit();
    void showTalk(const std::string& key, const std::vector<int32_t>* values = nullptr);
    engine::Node* openListWindow(int tag, const std::string& titleKey);
    void closeListWindow(int tag);
    // A grid of cells in the window's scroll view (5 heroes or 6 materials to a row).
    engine::ScrollView* addItem(int windowTag);
    void refreshScrollBar(engine::Node* window, engine::ScrollView* view, float start);

    // Synthesis.
    void seqSynthesis();
    void addPowerupHeros(engine::ScrollView* view, float top);
    void touchPowerupTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void heroSortBtnTouchCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void openSortWindow(int windowTag, int target);
    // A sort button's touch: scaled while pressed; on its end the sort window closes and the
    // button's kind is returned (-1 for any other touch).
    int sortChoice(engine::Ref* sender, engine::Widget::TouchEventType type, int windowTag);
    void runSynthesisStep();

    // Materials.
    void seqMaterialList();
    void addMateItemList(engine::ScrollView* view, float top);
    void updateMaterialListScroll();
    void welcomNaviMaterial();
    void sellAllNaviMaterial();
    void touchMaterialTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void materialSortBtnTouchCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void sellAllButtonCb(engine::Ref* sender);
    void sellButtonCb(engine::Ref* sender);
    void materialBackCb(engine::Ref* sender);
    void applySale();
    void closeSaleReport();

    int m_ListKind = ListNone;
    int m_SelectIndex = -1;
    std::map<int, int> m_SellSelect;
    int m_SortTarget = 0;
    bool m_IsSellMode = false;
    ESynthItemKind m_SynthKind = SynthItemWeapon;

    // The team's own.
    NetStep m_Net;
    bool m_FromResult = false;
    bool m_Leaving = false;
};

} // namespace velorin
