// Other menu: the staff credits (sequence 8), a table of headings, persons and spacer rows
// from the credits master data, and the detail popup of one entry.

#include "Scene/HbdSceneOther.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "System/OtherMenuRules.h"
#include "System/ScrollBar.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"

namespace velorin {

namespace {

// Table rows count from 0 but credit entries from 1, so row 0 reads entry 1 and row 9 reads entry
// 10. The result can be null, and both callers test for that.
const velorinengine::SCreditInfo* creditOfRow(ssize_t row)
{
    return velorinengine::VleIF::getInstance()->getCreditInfo(static_cast<int>(row) + 1);
}

// A sprite of the sheet's frame, the sheet loaded first; null without a picture.
engine::Sprite* sheetSprite(const std::string& plist, const std::string& frame)
{
    // A plist of a single space counts as no sheet, just like an empty one. The frame is still
    // looked up afterwards, so one that is already loaded can be found.
    if (!plist.empty() && plist != " ")
        velorinengine::VleManager::getInstance()->loadTexture(plist);
    return CmUtil::getSprite(frame);
}

// The text goes through WindowLabels::localized, so fields of the credit data are passed in as
// keys. Labels that nobody looks up later keep the default tag of -1.
engine::Label* creditLabel(engine::Node* parent, const std::string& key, float size, const engine::Vec2& anchor,
                           const engine::Vec2& position, int tag = -1)
{
    return WindowLabels::addLabel(parent, WindowLabels::localized(key), size, anchor, position, tag);
}

} // namespace

// Step machine of the credits. The list is asked for in one pass and built in the next, after
// which ListOpening waits: nothing here moves it on, and showCredit hands slideIn the callback
// from nextStepWhileIn instead. DetailAsked is set by detailinfoButtonCb.
void SceneOther::seqCredit()
{
    switch (m_SeqStep) {
    case ListOpen: m_SeqStep = ListOpening; break;
    case ListOpening:
        // The frame count works as a "built already" mark. It has to be 0 when this step begins,
        // or the window is not built.
        if (m_SeqFrame == 0) {
            showCredit();
            ++m_SeqFrame;
        }
        break;
    case DetailAsked:
        showCreditDetail();
        m_SeqStep = DetailShown;
        break;
    default: break;
    }
}

// Builds the window and fills it before slideIn starts, so that the table, shields and back button
// move in as children of the window. A call while the window is up does nothing, since two
// children under kCreditWindow would make the lookups by tag ambiguous.
void SceneOther::showCredit()
{
    if (getChildByTag(kCreditWindow) != nullptr)
        return;
    addTalkDailog("comment_etc_navi_credit");
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kCreditWindow, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    CmUtil::touchEnableThisOnly(window);
    setWindowTitle(window, "title_credit");
    addCreditBlocks(window);
    slideIn(window, nextStepWhileIn(SeqCredit));
}

// The scene is both data source and delegate of the table. The window must already hang in the
// scene under kCreditWindow, because tableCellSizeForIndex finds it by that tag to get the row
// width.
void SceneOther::addCreditBlocks(engine::Node* window)
{
    const engine::Size size = window->getContentSize();
    // The 110 is 20 below the table plus 90 above it. In a window 800 high the table is 690 high
    // and reaches from 20 to 710, which is where the upper shield begins. Change these numbers
    // together with the shield positions.
    const engine::Size tableSize(size.width, size.height - 110);
    engine::TableView* table = engine::TableView::create(this, tableSize);
    table->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    table->setPosition(engine::Vec2(0, 20));
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    window->addChild(table, 0, kCreditTable);
    table->reloadData();
    // Read after reloadData, when the container has the summed height of the rows. A list that
    // fits its view gets no bar.
    const float contentHeight = table->getContainer() != nullptr ? table->getContainer()->getContentSize().height : 0;
    if (contentHeight > tableSize.height) {
        ScrollBar* bar = ScrollBar::create(tableSize.height, contentHeight, engine::Vec2(size.width - 23, 20), -1);
        window->addChild(bar, 0, kScrollBar);
    }
    // Shields above and below the table take the touches that would reach the list's hidden rows.
    const struct {
        // The anchors make the shields grow away from the table: the first stands on its bottom
        // edge and extends upwards, the second hangs from its top edge at 20 and extends
        // downwards. Visible rows stay free to touch.
        engine::Vec2 anchor, position;
    } shields[] = {{{0.5f, 0.0f}, {size.width / 2, size.height - 90}}, {{0.5f, 1.0f}, {size.width / 2, 20}}};
    for (const auto& shield : shields) {
        engine::Button* button = engine::Button::create("commn_window_20.png", "commn_window_20.png",
                                                        "commn_window_20.png", engine::TextureResType::PLIST);
        button->setTouchEnabled(true);
        button->setScaleY(2.0f);
        // Opacity 0 hides the button but leaves it touchable, whereas setVisible(false) would also
        // stop it from taking touches. Its listener is empty because the touch only has to end
        // here, and z-order 1 puts it over the table at 0.
        button->setOpacity(0);
        button->setAnchorPoint(shield.anchor);
        button->setPosition(shield.position);
        button->addTouchEventListener([](engine::Ref*, engine::Widget::TouchEventType) {});
        window->addChild(button, 1);
    }
    // The button the window came with goes first, so that kBackButton leads to the new one and not
    // to two children with the same tag.
    window->removeChildByTag(kBackButton);
    SSwfLayout back =
        swfLayout("commn_button_back", 455, 210, 100, kBackButton, [this](engine::Ref* s) { backButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&back, 1, window, 100, true);
}

// Spacers and headings count as rows too, since each entry of the credit data fills one row.
ssize_t SceneOther::numberOfCellsInTableView(engine::TableView*)
{
    return m_CreditCount;
}

// The height depends on the kind of row alone, the same kind by which addCreditCell picks the
// contents, so a new kind needs both. A row without an entry gets height 0 and takes no space.
engine::Size SceneOther::tableCellSizeForIndex(engine::TableView*, ssize_t idx)
{
    engine::Node* window = getChildByTag(kCreditWindow);
    const float width = window != nullptr ? window->getContentSize().width : 0;
    const velorinengine::SCreditInfo* credit = creditOfRow(idx);
    return engine::Size(width, credit != nullptr ? creditRowHeight(creditRowKind(*credit)) : 0);
}

engine::TableViewCell* SceneOther::tableCellAtIndex(engine::TableView* table, ssize_t idx)
{
    // Cells are never reused: a row is built anew each time it comes into view.
    if (engine::TableViewCell* old = table->dequeueCell())
        old->removeFromParentAndCleanup(true);
    engine::TableViewCell* cell = engine::TableViewCell::create();
    cell->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    addCreditCell(cell, static_cast<int>(idx));
    return cell;
}

// Fills a fresh cell by the kind of its entry. A missing entry or a spacer leaves the cell empty,
// so the gap a spacer makes comes only from its row height.
void SceneOther::addCreditCell(engine::TableViewCell* cell, int row)
{
    const velorinengine::SCreditInfo* credit = creditOfRow(row);
    if (credit == nullptr)
        return;
    switch (creditRowKind(*credit)) {
    case CreditRowSpacer: break;
    case CreditRowHeading: {
        engine::Node* window = getChildByTag(kCreditWindow);
        const float width = window != nullptr ? window->getContentSize().width : 0;
        // The heading text is in the company field. It is centred on the window's width, as the
        // cell has no size of its own here: a width of 640 gives x 320.
        creditLabel(cell, credit->company, 24, engine::Vec2(0.5f, 0.5f), engine::Vec2(width / 2, 20), kCreditHeading);
        break;
    }
    case CreditRowPerson: {
        engine::Sprite* frame = CmUtil::getSprite("commn_window_20.png");
        // Picture and labels are children of the frame and placed from its middle, so without the
        // frame the row stays blank. A missing picture, in contrast, leaves only its own place
        // empty.
        if (frame == nullptr)
            break;
        frame->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        frame->setPositionX(30);
        cell->addChild(frame, 0, kCreditFrame);
        const float middle = frame->getContentSize().height / 2;
        if (engine::Sprite* picture = sheetSprite(credit->plist, credit->body)) {
            picture->setPosition(70, middle + 10);
            frame->addChild(picture, 0, kCreditPicture);
        }
        const engine::Vec2 left(0.0f, 0.5f);
        creditLabel(frame, credit->className, 24, left, engine::Vec2(170, middle + 20), kCreditClass);
        creditLabel(frame, credit->degree, 24, left, engine::Vec2(170, middle - 20), kCreditDegree);
        creditLabel(frame, credit->name, 24, left, engine::Vec2(270, middle - 20), kCreditName);
        break;
    }
    }
}

// Keeps the bar in step with the list. A short list has no bar, and the cast of a null child gives
// null, so that case needs no test of its own.
void SceneOther::scrollViewDidScroll(engine::DelegateScrollView* view)
{
    engine::Node* window = getChildByTag(kCreditWindow);
    if (auto* bar = window != nullptr ? dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar)) : nullptr)
        bar->updateBar(view);
}

// Only notes the entry and the step; seqCredit builds the popup in its next pass. A second tap
// finds the step no longer at ListShown and is dropped, so the chosen entry cannot change under an
// open popup.
void SceneOther::detailinfoButtonCb(engine::Ref*, int entry)
{
    if (m_Sequence != SeqCredit || m_SeqStep != ListShown)
        return;
    playSe(SoundSeDecide);
    m_SeqStep = DetailAsked;
    m_SeqFrame = 0;
    m_SelectedEntry = entry;
}

void SceneOther::showCreditDetail()
{
    // The number is used as it is, without the + 1 of creditOfRow, so detailinfoButtonCb must be
    // given the entry number and not the table row.
    const velorinengine::SCreditInfo* credit = velorinengine::VleIF::getInstance()->getCreditInfo(m_SelectedEntry);
    if (credit == nullptr)
        return;
    addTalkDailog("comment_etc_navi_credit");
    const SSwfLayout frame = swfLayout("commn_window_06", 10, 195, 23, kCreditDetail);
    FlashConvert::getInstance()->addSwfLayout(&frame, 1, this);
    engine::Node* popup = getChildByTag(kCreditDetail);
    if (popup == nullptr)
        return;
    SSwfLayout back =
        swfLayout("commn_button_back", 455, 210, 25, kBackButton, [this](engine::Ref* s) { detailRetButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&back, 1, popup, 1, true);
    SSwfLayout bar = swfLayout("commn_subscr_titlebg_00", 25, 212, 63, kTitleBar);
    FlashConvert::getInstance()->addSwfLayoutPut(&bar, 1, popup);
    // This bar is the node just placed and hides the layout of the same name above.
    if (engine::Node* bar = popup->getChildByTag(kTitleBar)) {
        engine::Label* title = creditLabel(bar, "title_credit_detail", 25, engine::Vec2(0.0f, 0.5f),
                                           engine::Vec2(50, bar->getContentSize().height / 2 + 2), 1001);
        title->setTextColor(engine::Color4B::BLACK);
    }
    const engine::Size size = popup->getContentSize();
    // Height of the two pictures, from which the texts below are measured. For a popup 700 high it
    // is 520, which puts the degree at 430, the name at 390 and the top of the comment at 310.
    const float a = size.height - 180;
    const struct {
        const std::string& frame;
        float x;
    } pictures[] = {{credit->face, size.width / 2 - 50}, {credit->body, size.width / 2 + 50}};
    for (const auto& picture : pictures) {
        if (engine::Sprite* sprite = sheetSprite(credit->plist, picture.frame)) {
            sprite->setPosition(picture.x, a);
            popup->addChild(sprite);
        }
    }
    const engine::Vec2 centre(0.5f, 0.5f);
    creditLabel(popup, credit->degree, 25, centre, engine::Vec2(size.width / 2, a - 90));
    creditLabel(popup, credit->name, 25, centre, engine::Vec2(size.width / 2, a - 130));
    // Anchored at its top edge, so a comment of several lines grows downwards and not up into the
    // name.
    engine::Label* comment =
        creditLabel(popup, credit->comment, 25, engine::Vec2(0.5f, 1.0f), engine::Vec2(size.width / 2, a - 210));
    comment->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    CmUtil::touchEnableThisOnly(popup);
    CmUtil::runOpenPopupWindowAction(popup, nullptr, getChildByTag(kCreditWindow));
}

} // namespace velorin
