// Blacksmith: the material grid, its sort, the detail of a material, the sale of one unit or of
// up to ten chosen ones, and the way back to the clear result.

#include "Scene/HbdSceneBlacksmith.h"

#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerSellItem.h"
#include "Scene/HbdSceneGameResult.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace velorin {

namespace {

// An id without a record is worth 0. The price labels of the grid and the total of a sale both
// read this one function, so the sum matches what the cells show.
int sellPriceOf(int id)
{
    const velorinengine::SMaterialInfo* record = velorinengine::VleIF::getInstance()->getMaterialInfo(id);
    return record != nullptr ? record->sellPrice : 0;
}

} // namespace

// Adds the chosen units to the map as id and count and returns their price together. The map is
// added to, not cleared, so pass an empty one. Step 2 calls this for the request and applySale
// calls it again for the booking, so m_SellSelect must stay the same between the two. Indexes 2, 5
// and 7 holding ids 11, 11 and 14 at 100, 100 and 30 give {11: 2, 14: 1} and 230.
int SceneBlacksmith::makeSellItemList(std::map<int, int>& materials) const
{
    int64_t total = 0;
    for (const auto& [index, id] : m_SellSelect) {
        (void)index;
        ++materials[id];
        // A negative price counts as 0. The sum runs in 64 bits and is cut to INT32_MAX at the
        // end, so it cannot wrap around into a negative amount.
        total += std::max(0, sellPriceOf(id));
    }
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

// One step runs per call: 0 builds the window, 1 turns a touched cell into the detail layer, 2
// sends the sale and 3 books it. Step -1 matches no case, so the sequence rests there until a
// callback sets another step.
void SceneBlacksmith::seqMaterialList()
{
    switch (m_SeqStep) {
    case 0: {
        if (m_FromResult)
            setTabButtonIs(false, NodeTagTabBlacksmith);
        m_ListKind = ListMaterial;
        m_IsSellMode = false;
        m_SellSelect.clear();
        engine::Node* window = openListWindow(kMaterialWindow, "title_material");
        if (window == nullptr) {
            m_SeqStep = -1;
            return;
        }
        auto* flash = FlashConvert::getInstance();
        // The button does nothing while a sort window is open, or while a cell is selected outside
        // sell mode, because the open detail belongs to a position in the present order.
        SSwfLayout sort{"commn_button_sort00", 465, 805, 0, 1, 1, kSortButton, [this](engine::Ref* s) {
                            if (m_SortTarget != 0 || (m_SelectIndex >= 0 && !m_IsSellMode))
                                return;
                            playSe(SoundSeDecide);
                            CmUtil::buttonLockFree(s, 0.5f);
                            m_SellSelect.clear();
                            openSortWindow(kMaterialWindow, SortTargetMaterial);
                        }};
        flash->addSwfLayoutMenuSwitchPut(&sort, 1, window, 3, true);
        SSwfLayout sellAll{
            "custom_button_sellall", 205, 795, 0, 1, 1, kSellAllButton, [this](engine::Ref* s) { sellAllButtonCb(s); }};
        flash->addSwfLayoutMenuSwitchPut(&sellAll, 1, window, 3, true);
        // Must come after both buttons are put in the window: with an empty stock it looks them up
        // there to disable them.
        welcomNaviMaterial();
        addItem(kMaterialWindow);
        m_SelectIndex = -1;
        m_SeqStep = -1;
        break;
    }
    case 1: {
        // The cell touch only stores an index, and this step picks it up on a later call. In sell
        // mode touches fill m_SellSelect instead, so no detail may open.
        if (m_SelectIndex < 0 || m_IsSellMode)
            return;
        Playdata* pd = Playdata::getInstance();
        const std::vector<int32_t> list = pd->getItemMaterialList();
        // An index past the end of the list is dropped, which also lets the next touch select
        // again.
        if (m_SelectIndex >= static_cast<int>(list.size())) {
            m_SelectIndex = -1;
            return;
        }
        const int id = list[static_cast<size_t>(m_SelectIndex)];
        const SItemDetailInfo info{1,
                                   id,
                                   "title_material_detail",
                                   3,
                                   "comment_custom_navi_material_detail",
                                   "comment_custom_navi_material_sell"};
        // The callbacks run after this call has ended, so they take index and id by value rather
        // than refer to the local list or to m_SelectIndex, which is reset elsewhere.
        const int index = m_SelectIndex;
        // The first callback gives up the selection and waits for a new touch. The second puts the
        // one unit into m_SellSelect, so that a single sale goes through the same steps 2 and 3 as
        // a group sale.
        LayerItemDetail* detail = LayerItemDetail::create(
            info,
            [this] {
                m_SelectIndex = -1;
                m_SeqStep = 1;
            },
            [this, index, id] {
                m_SellSelect.clear();
                m_SellSelect[index] = id;
                // The single and the group sale share m_Net, so each resets it before it enters
                // step 2.
                m_Net.reset();
                m_SeqStep = 2;
                m_SeqFrame = 0;
            },
            getOverlayLayer(), kItemDetail);
        if (detail == nullptr) {
            m_SelectIndex = -1;
            return;
        }
        addChild(detail, 1, kItemDetail);
        pd->readMaterial(id);
        // The new mark belongs to the material and not to the unit: if three cells hold this id,
        // all three lose the mark, not just the touched one.
        if (engine::Node* window = getChildByTag(kMaterialWindow)) {
            if (engine::Node* view = window->getChildByTag(kScrollView)) {
                for (engine::Node* cell : dynamic_cast<engine::ScrollView*>(view)->getChildren()) {
                    const int tag = cell->getTag();
                    // A cell's tag is its index in the list. The range check comes first, since
                    // the tag is used as a subscript right after it.
                    if (tag >= 0 && tag < static_cast<int>(list.size()) && list[static_cast<size_t>(tag)] == id)
                        cell->removeChildByTag(kNewMark);
                }
            }
        }
        m_SeqStep = -1;
        break;
    }
    case 2: {
        // Coming from the result, no sale request is sent here. The step goes straight to the
        // booking in Playdata.
        if (m_FromResult) {
            m_SeqStep = 3;
            return;
        }
        std::map<int, int> materials;
        // The map and the total are built anew on each pass. The request lambda refers to these
        // locals, so it is valid only while this call runs.
        const int total = makeSellItemList(materials);
        const NetOutcome outcome =
            runNetStep(m_Net, 3.0f, [&] { return NetCom::getInstance()->doMaterialSale(total, materials); });
        // Nothing is booked before the outcome is Ok; returning here keeps applySale from running
        // early.
        if (outcome != NetOutcome::Ok)
            return;
        playSe(SoundSePurchase);
        m_SeqStep = 3;
        break;
    }
    case 3:
        applySale();
        m_SeqStep = -1;
        break;
    default: break;
    }
}

// Books the sale in Playdata, shows the report, closes the layer the sale came from and rebuilds
// the grid. The counts and the total must be taken while m_SellSelect is still filled, and the
// sort must run before the rebuild, which reads the list in its present order.
void SceneBlacksmith::applySale()
{
    Playdata* pd = Playdata::getInstance();
    std::map<int, int> materials;
    const int total = makeSellItemList(materials);
    for (const auto& [id, count] : materials) {
        // Each id changes two values: the stock goes down by the count and the sold tally goes up
        // by it.
        pd->addValItemMaterial(id, -count);
        pd->addValItemMaterialSell(id, count);
    }
    pd->addValGold(total);
    // The size of the map counts different ids, not units. Three units of id 11 at 100 use the
    // single text with {11, 300}, while ids 11 and 14 together use the group text with the total
    // alone. The 0 for an empty map is never shown, because single is false then.
    const int firstId = materials.empty() ? 0 : materials.begin()->first;
    const std::vector<int32_t> one{firstId, total};
    const std::vector<int32_t> group{total};
    const bool single = materials.size() == 1;
    showYesMessage(
        single ? "comment_custom_material_sell_result" : "comment_custom_material_group_sell_result", kMessage, 5,
        [this] { closeSaleReport(); }, single ? &one : &group);
    // The popup of the sale goes at once; the report stays over the rebuilt grid.
    if (m_IsSellMode) {
        // Puts the sell button and the count of free choices back to the state of an empty
        // selection, which the clear further down brings about.
        sellAllNaviMaterial();
        if (auto* popup = dynamic_cast<LayerSellItem*>(getChildByTag(kSellPopup)))
            popup->removeLayer(true);
    } else if (auto* detail = dynamic_cast<LayerItemDetail*>(getChildByTag(kItemDetail))) {
        detail->removeLayer(true);
    }
    pd->sortMaterial(pd->getMaterialSortKind());
    // Cleared before the rebuild, or the grid would paint yellow whatever units have moved to the
    // sold positions.
    m_SellSelect.clear();
    updateMaterialListScroll();
}

// Runs from the report's callback. After a single sale it returns to step 1, so that a touch opens
// a detail again. In sell mode the step may rest, since there the touch handler gathers the
// choices by itself.
void SceneBlacksmith::closeSaleReport()
{
    m_SelectIndex = -1;
    if (m_IsSellMode)
        m_SellSelect.clear();
    else
        m_SeqStep = 1;
}

// ---- Grid ----

void SceneBlacksmith::addMateItemList(engine::ScrollView* view, float top)
{
    Playdata* pd = Playdata::getInstance();
    const std::vector<int32_t> list = pd->getItemMaterialList();
    engine::Sprite* background = CmUtil::getSprite("commn_green_bg_00.png");
    const engine::Size cell = background != nullptr ? background->getContentSize() : engine::Size(80, 80);
    auto* master = velorinengine::VleIF::getInstance();
    // Six cells stand in a row, counted down from top. With cells of 80 by 80, index 8 falls in
    // column 2 of row 1, so its centre is at x = 40 + 20 + 96 * 2 = 252 and y = top - 98 - 40 =
    // top - 138. Place and tag both come from i, so a button that cannot be made leaves a gap and
    // shifts no other cell.
    for (size_t i = 0; i < list.size(); ++i) {
        const int id = list[i];
        const int column = static_cast<int>(i % 6);
        const int row = static_cast<int>(i / 6);
        engine::Button* button =
            engine::Button::create("commn_green_bg_00.png", "commn_green_bg_00.png", "", engine::TextureResType::PLIST);
        if (button == nullptr)
            continue;
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(engine::Vec2(cell.width / 2 + 20 + (cell.width + 16) * static_cast<float>(column),
                                         top - static_cast<float>(row) * (cell.height + 18) - cell.height / 2));
        button->addTouchEventListener(
            [this](engine::Ref* s, engine::Widget::TouchEventType type) { touchMaterialTableToIndexCb(s, type); });
        // The tag is the index in the material list. The touch handler and the removal of new
        // marks rely on it, so the grid has to be rebuilt whenever the list changes its order or
        // length.
        view->addChild(button, 0, static_cast<int>(i));
        const velorinengine::SMaterialInfo* record = master->getMaterialInfo(id);
        // Without a usable record the cell gets no picture, but it remains in the grid and can be
        // touched.
        if (record != nullptr && record->no > 0) {
            if (Material* picture = Material::create(*record)) {
                picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                picture->setPosition(cell.width / 2, cell.height / 2);
                button->addChild(picture);
            }
        }
        // A cell shows either its price or its new mark, so every switch of the sell mode needs a
        // rebuild. The yellow colour lives on the button alone and has to be restored from
        // m_SellSelect.
        if (m_IsSellMode) {
            engine::Label* price = engine::Label::createWithBMFont("shop_num.fnt", std::to_string(sellPriceOf(id)));
            if (price != nullptr) {
                price->setPosition(cell.width / 2, 20);
                price->setScaleX(0.65f);
                price->setScaleY(0.8f);
                button->addChild(price, 1, kPriceLabel);
            }
            if (m_SellSelect.count(static_cast<int>(i)) != 0)
                button->setColor(engine::Color3B::YELLOW);
        } else if (!pd->isReadMaterial(id)) {
            if (engine::Sprite* mark = CmUtil::getSprite("custom_new.png")) {
                mark->setPosition(cell.width / 3 + 5, cell.height / 5 - 5);
                button->addChild(mark, 1, kNewMark);
                CmUtil::runFatAction(mark);
            }
        }
    }
}

// Replaces the cells but keeps the scroll view. The inner height is set first, because the cells
// are placed downwards from its top.
void SceneBlacksmith::updateMaterialListScroll()
{
    engine::Node* window = getChildByTag(kMaterialWindow);
    auto* view = window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kScrollView)) : nullptr;
    if (view == nullptr)
        return;
    view->removeAllChildren();
    engine::Sprite* background = CmUtil::getSprite("commn_green_bg_00.png");
    const float cellHeight = background != nullptr ? background->getContentSize().height : 80;
    const int units = static_cast<int>(Playdata::getInstance()->getItemMaterialList().size());
    // The row count is rounded up: 13 units give (13 + 5) / 6 = 3 rows, which is 294 high with
    // cells of 80. An empty list gives 0.
    const float inner = static_cast<float>((units + 5) / 6) * (cellHeight + 18);
    view->setInnerContainerSize(engine::Size(view->getContentSize().width, inner));
    // With few rows the view is higher than the content, and taking the larger value lets the
    // cells hang from the upper edge of the view.
    addMateItemList(view, std::max(inner, view->getContentSize().height));
    auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar));
    // The bar is made anew for the changed height and starts from the old bar's position, or from
    // 0 when there was none.
    refreshScrollBar(window, view, bar != nullptr ? bar->getBarPosY() : 0);
}

void SceneBlacksmith::welcomNaviMaterial()
{
    engine::Node* window = getChildByTag(kMaterialWindow);
    if (Playdata::getInstance()->getItemMaterialNum() < 1) {
        showTalk("comment_custom_navi_material_not_have");
        CmUtil::disableSwfConvBtn(window, kSortButton);
        CmUtil::disableSwfConvBtn(window, kSellAllButton);
    } else {
        showTalk("comment_custom_navi_material_list");
    }
}

// Shows sell mode with nothing chosen: the sell button is off and the text gets the full kMaxSell.
// Callers empty m_SellSelect in the same call, so that the display and the selection agree.
void SceneBlacksmith::sellAllNaviMaterial()
{
    CmUtil::disableSwfConvBtn(getChildByTag(kMaterialWindow), kSellButton);
    const std::vector<int32_t> left{kMaxSell};
    showTalk("comment_custom_navi_material_group_select", &left);
}

void SceneBlacksmith::touchMaterialTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (cell == nullptr)
        return;
    if (type == engine::Widget::TouchEventType::BEGAN) {
        cell->setScale(1.05f);
        return;
    }
    // Every event other than BEGAN restores the size, so a cell cannot stay enlarged after a
    // cancelled touch.
    cell->setScale(1.0f);
    if (type != engine::Widget::TouchEventType::ENDED || m_SortTarget != 0)
        return;
    if (!m_IsSellMode) {
        // Only the first touch counts. Later ones are ignored until a callback sets m_SelectIndex
        // back to -1.
        if (m_SelectIndex < 0) {
            playSe(SoundSeDecide);
            m_SelectIndex = cell->getTag();
        }
        return;
    }
    playSe(SoundSeDecide);
    const int index = cell->getTag();
    if (m_SellSelect.count(index) == 0) {
        // The limit is tested only when a unit is added, so with a full selection a chosen cell
        // can still be released.
        if (static_cast<int>(m_SellSelect.size()) >= kMaxSell) {
            const std::vector<int32_t> limit{kMaxSell};
            showYesMessage(
                "comment_custom_navi_material_group_sell_max", kMessage, 5, [this] { m_SelectIndex = -1; }, &limit);
            return;
        }
        const std::vector<int32_t> list = Playdata::getInstance()->getItemMaterialList();
        if (index < 0 || index >= static_cast<int>(list.size()))
            return;
        // The key is the position and not the id, so two units of the same material can be chosen
        // separately.
        m_SellSelect[index] = list[static_cast<size_t>(index)];
        cell->setColor(engine::Color3B::YELLOW);
    } else {
        m_SellSelect.erase(index);
        cell->setColor(engine::Color3B::WHITE);
    }
    engine::Node* window = getChildByTag(kMaterialWindow);
    if (m_SellSelect.empty())
        CmUtil::disableSwfConvBtn(window, kSellButton);
    else
        CmUtil::enableSwfConvBtn(window, kSellButton);
    // Counts what may still be chosen: after three choices the text gets kMaxSell - 3.
    const std::vector<int32_t> left{kMaxSell - static_cast<int>(m_SellSelect.size())};
    showTalk("comment_custom_navi_material_group_select", &left);
}

void SceneBlacksmith::materialSortBtnTouchCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    const int kind = sortChoice(sender, type, kMaterialWindow);
    if (kind < 0)
        return;
    // Kinds 1 to 3 sort the list. Another tag from 0 up leaves the order alone, but the grid is
    // still rebuilt.
    if (kind >= 1 && kind <= 3)
        Playdata::getInstance()->sortMaterial(kind);
    if (m_IsSellMode) {
        // The choices are kept by position, and after a sort the same positions may hold other
        // units.
        m_SellSelect.clear();
        sellAllNaviMaterial();
    }
    updateMaterialListScroll();
}

// Enters sell mode from the plain grid. It is refused while a sort window is open or a cell is
// selected, since both still work on the grid as it stands.
void SceneBlacksmith::sellAllButtonCb(engine::Ref* sender)
{
    if (m_IsSellMode || m_SortTarget != 0 || m_SelectIndex >= 0)
        return;
    playSe(SoundSeDecide);
    CmUtil::buttonLockFree(sender, 0.5f);
    engine::Node* window = getChildByTag(kMaterialWindow);
    if (window == nullptr)
        return;
    // Set before the grid is rebuilt, because the cells read it to decide on price labels.
    m_IsSellMode = true;
    m_SellSelect.clear();
    // Hidden rather than removed, as materialBackCb makes the same button visible again. The sell
    // button is removed there and made anew here.
    if (engine::Node* sellAll = window->getChildByTag(kSellAllButton))
        sellAll->setVisible(false);
    SSwfLayout sell{"custom_button_sell", 240, 800, 0, 1, 1, kSellButton, [this](engine::Ref* s) { sellButtonCb(s); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&sell, 1, window, 3, true);
    // Needs the sell button to be in the window already, since it disables it.
    sellAllNaviMaterial();
    Playdata* pd = Playdata::getInstance();
    pd->sortMaterial(pd->getMaterialSortKind());
    updateMaterialListScroll();
    m_SeqStep = -1;
}

// Opens the popup with one entry per chosen unit, so two units of one id are listed twice. The
// choices stay in m_SellSelect, where steps 2 and 3 read them after the confirmation.
void SceneBlacksmith::sellButtonCb(engine::Ref* sender)
{
    if (m_SellSelect.empty() || getChildByTag(kSellPopup) != nullptr)
        return;
    playSe(SoundSeDecide);
    CmUtil::buttonLockFree(sender, 0.5f);
    SSellItemInfo info;
    for (const auto& [index, id] : m_SellSelect) {
        (void)index;
        info.items.push_back({1, id});
    }
    info.title = "title_material_sell_select";
    info.naviChara = 3;
    info.naviText = "comment_custom_navi_material_group_sell";
    LayerSellItem* popup = LayerSellItem::create(
        info,
        [this] {
            m_Net.reset();
            m_SeqStep = 2;
            m_SeqFrame = 0;
        },
        {}, getOverlayLayer(), kSellPopup);
    if (popup != nullptr)
        addChild(popup, 4, kSellPopup);
}

// Goes back by one level: from sell mode to the plain grid, from the grid to the menu, or to the
// result when the scene was entered from there.
void SceneBlacksmith::materialBackCb(engine::Ref* sender)
{
    if (m_Leaving)
        return;
    engine::Node* window = getChildByTag(kMaterialWindow);
    if (window == nullptr)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeCancel);
    if (m_IsSellMode) {
        // Must be false before the rebuild, so that the cells lose their prices and regain their
        // new marks.
        m_IsSellMode = false;
        window->removeChildByTag(kSellButton);
        if (engine::Node* sellAll = window->getChildByTag(kSellAllButton))
            sellAll->setVisible(true);
        m_SellSelect.clear();
        updateMaterialListScroll();
        welcomNaviMaterial();
        // Step 1 lets a touched cell open its detail again.
        m_SeqStep = 1;
        return;
    }
    if (!m_FromResult) {
        closeListWindow(kMaterialWindow);
        return;
    }
    Playdata* pd = Playdata::getInstance();
    // The result cannot be reached while more units are held than the stock allows. With a limit
    // of 50, 50 units pass and 51 bring up the message.
    if (pd->getItemMaterialNum() > static_cast<unsigned>(pd->getValStockMaterial())) {
        showYesMessage("comment_result_material_msg", kMessage, 10000, {});
        return;
    }
    // The start index is set before the result scene is created and put back if there is none,
    // since this scene then stays on screen.
    pd->setSceneStartIndex(kStartBackToResult);
    engine::Scene* result = SceneGameResult::createScene(CmMenuMenu, false);
    if (result == nullptr) {
        pd->setSceneStartIndex(kStartFromResult);
        return;
    }
    // Set only once the new scene exists, so a failed attempt leaves the button usable.
    m_Leaving = true;
    replaceWithScene(result);
}

} // namespace velorin
