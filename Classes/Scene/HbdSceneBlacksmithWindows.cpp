/*
 * Builds the parts of the blacksmith screen that need no state of their own: the menu window, an
 * empty grid view, its scroll bar and the hero cells. The functions share data only through the
 * nodes passed in and through fixed child tags, by which the view and its bar are found again. A
 * caller makes the grid view first and hands the top it gets back to the cell functions, which
 * place their cells downwards from there. The bar is a separate call, to be repeated whenever the
 * inner height changes.
 */
#include "Scene/HbdSceneBlacksmithWindows.h"

#include "Scene/HbdSceneBase.h"
#include "System/HbdPlaydata.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/MenuItemSprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kTitleBarTag = 1000;
constexpr int kRentalPosition = 3;

// Looks through the three slots of each deck and stops at the first match. It runs once per hero
// cell, so with 5 decks a hero in none of them costs 15 lookups.
bool standsInAnyDeck(const Playdata& pd, int heroIndex)
{
    for (int deck = 0; deck < pd.getUnitNum(); ++deck) {
        for (int slot = 0; slot < 3; ++slot)
            if (pd.getHeroIndex(deck, slot) == heroIndex)
                return true;
    }
    return false;
}

// The size follows the cell picture. The fixed 80 by 80 keeps the grid laid out when the picture
// is not there.
engine::Size heroCellSize()
{
    engine::Sprite* background = CmUtil::getSprite("commn_black_bg_00.png");
    return background != nullptr ? background->getContentSize() : engine::Size(80, 80);
}

} // namespace

engine::Node* BlacksmithWindows::makeMenuWindow(engine::Node* screen, const CmUtil::ButtonCallback& home,
                                                const CmUtil::ButtonCallback& synthesis,
                                                const CmUtil::ButtonCallback& materials)
{
    // Loaded before the first picture is asked for, as the sprites below are fetched by name.
    velorinengine::VleManager::getInstance()->loadTexture("ui_custom");
    if (auto* base = dynamic_cast<SceneBase*>(screen)) {
        if (engine::Sprite* background = CmUtil::getSprite("custom_bg.png"))
            base->setBackground(background);
    }
    engine::Node* window = CmUtil::makeCmWindowM(screen, kMenuWindow, home, 0);
    // The background may already be set at this point, so a null result does not mean an unchanged
    // screen.
    if (window == nullptr)
        return nullptr;
    // Title bar and home button are looked up in the finished window, and one that is not found is
    // passed over without giving up the window.
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
        bar->setSpriteFrame("custom_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, "title_custom", true);
    }
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(CmUtil::getSwfConvBtn(window, kHomeButton))) {
        item->setNormalImage(CmUtil::getSprite("commn_button_gohome_off.png"));
        item->setSelectedImage(CmUtil::getSprite("commn_button_gohome_on.png"));
        item->setDisabledImage(CmUtil::getSprite("commn_button_gohome_disable.png"));
    }
    auto* flash = FlashConvert::getInstance();
    SSwfLayout cut{"custom_cut.png", 40, 590, 0, 1, 1, 0};
    flash->addSwfLayoutPut(&cut, 1, window);
    SSwfLayout synth[] = {{"custom_button_smithmenu0", 320, 460, 0, 1, 1, kMenuSynthButton, synthesis}};
    SSwfLayout material[] = {{"custom_button_smithmenu1", 320, 540, 0, 1, 1, kMenuMaterialButton, materials}};
    flash->addSwfLayoutMenuSwitchPut(synth, 1, window, 0, true);
    flash->addSwfLayoutMenuSwitchPut(material, 1, window, 0, true);
    return window;
}

engine::ScrollView* BlacksmithWindows::makeGridView(engine::Node* window, const std::string& cellPicture, int columns,
                                                    int count, float& top)
{
    engine::Sprite* cell = CmUtil::getSprite(cellPicture);
    const engine::Size cellSize = cell != nullptr ? cell->getContentSize() : engine::Size(80, 80);
    // Rounded up to whole rows: 11 cells in 5 columns give (11 + 4) / 5 = 3. The columns must not
    // be 0.
    const int rows = (count + columns - 1) / columns;
    const engine::Size windowSize = window->getContentSize();
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(windowSize.width, windowSize.height - 180));
    view->setPosition(engine::Vec2(0, 95));
    const float inner = static_cast<float>(rows) * (cellSize.height + 18);
    view->setInnerContainerSize(engine::Size(windowSize.width, inner));
    // The bar is looked up on each event instead of being captured, because refreshScrollBar
    // replaces it and leaves none when the content fits.
    view->addEventListener([window](engine::Ref* sender, engine::ScrollView::EventType) {
        auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar));
        if (bar != nullptr)
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
    });
    window->addChild(view, 1, kScrollView);
    // The larger height, so that a short grid starts at the upper edge of the view and not at its
    // bottom.
    top = std::max(inner, view->getContentSize().height);
    return view;
}

// Takes the old bar away first, so there is never more than one under the tag. A new one is added
// only when the content is higher than the view: 294 in a view of 600 gets none, and neither does
// an equal height.
void BlacksmithWindows::refreshScrollBar(engine::Node* window, engine::ScrollView* view, float start)
{
    window->removeChildByTag(kScrollBar);
    const float viewHeight = view->getContentSize().height;
    const float inner = view->getInnerContainerSize().height;
    if (inner > viewHeight)
        window->addChild(
            ScrollBar::create(viewHeight, inner, engine::Vec2(window->getContentSize().width - 23, 95), start), 2,
            kScrollBar);
}

// With cells of 80 by 80, index 11 falls in column 1 of row 2: x = 40 + 20 + 96 = 156 and y = top
// - 196 - 40 = top - 236. The row step of cell height plus 18 must match the one makeGridView uses
// for the inner height.
engine::Vec2 BlacksmithWindows::heroCellCentre(int index, float top)
{
    const engine::Size cell = heroCellSize();
    const int column = index % 5;
    const int row = index / 5;
    return engine::Vec2(cell.width / 2 + 20 + (cell.width + 16) * static_cast<float>(column),
                        top - static_cast<float>(row) * (cell.height + 18) - cell.height / 2);
}

// The index in the hero list gives a cell its place and its tag, so the cells have to be made
// again after a sort. A button that cannot be made is skipped and leaves its place empty.
void BlacksmithWindows::addHeroCells(engine::Node* owner, engine::ScrollView* view, float top,
                                     const CmUtil::TouchCallback& touch)
{
    Playdata* pd = Playdata::getInstance();
    for (int i = 0; i < pd->getHeroNum(); ++i) {
        engine::Button* button = CmUtil::makeHeroBlockButton(owner, view, heroCellCentre(i, top), i, i, touch);
        if (button == nullptr)
            continue;
        const engine::Size size = button->getContentSize();
        const SPlaydataHero* hero = pd->getDataHero(i);
        if (hero != nullptr && hero->position == kRentalPosition) {
            if (engine::Sprite* mark = CmUtil::getSprite("commn_icon_rentalhero.png")) {
                mark->setAnchorPoint(engine::Vec2(1, 1));
                mark->setPosition(size.width - 2, size.height + 3);
                button->addChild(mark, 10000);
            }
        }
        // Independent of the rental mark: that one sits in the upper right corner and this one in
        // the upper left, so a hero can carry both.
        if (standsInAnyDeck(*pd, i)) {
            if (engine::Sprite* mark = CmUtil::getSprite("commn_icon_partymember.png")) {
                mark->setAnchorPoint(engine::Vec2(0, 1));
                mark->setPosition(2, size.height + 3);
                button->addChild(mark, 10000);
            }
        }
    }
}

} // namespace velorin
