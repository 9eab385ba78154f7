/*
 * Turns the rows a derived class describes into a menu of status labels and buttons under two
 * number boxes. init() numbers the items through all rows, and that running index links a menu
 * item's tag to its SItem in m_Items. A tap goes from the tag to the entry's action, then to the
 * sound the action returns, then to updateText(), which asks each status label for its text again.
 * The boxes only write m_No and m_Value, which the derived classes' actions and labels read when
 * they run.
 */
#include "Debug/HbdLayerDebugCheat.h"

#include "Debug/DebugWidgets.h"
#include "System/HbdCommnUtility.h"
#include "Utility/kputil/Util.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scale9Sprite.h"

namespace velorin {

bool LayerDebugCheat::init()
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B::WHITE, window.width, window.height))
        return false;
    debugtools::addBackButton(this, [this](engine::Ref*) { removeFromParentAndCleanup(true); });
    viewEditBox();

    // m_Items keeps pointers into m_Rows, so m_Rows must not be changed or reassigned after this.
    m_Rows = makeRows();
    std::vector<engine::MenuItem*> items;
    std::vector<int> perRow;
    for (const Row& row : m_Rows) {
        perRow.push_back(static_cast<int>(row.size()));
        for (const SItem& entry : row) {
            const bool isButton = static_cast<bool>(entry.action);
            engine::Label* text =
                engine::Label::createWithSystemFont(isButton ? entry.caption : std::string(), CmUtil::kFont, 42);
            text->setTextColor(engine::Color4B::BLACK);
            engine::MenuItem* item = nullptr;
            if (isButton) {
                // menuCallback() accepts only toggles, so buttons have to stay this type. With a
                // single sub-item there is no second state to switch to.
                item = engine::MenuItemToggle::createWithCallback([this](engine::Ref* s) { menuCallback(s); },
                                                                  {engine::MenuItemLabel::create(text)});
            } else {
                item = engine::MenuItemLabel::create(text);
                item->setEnabled(false);
            }
            // The size before the push is this entry's index, so the first item gets kFirstItemTag
            // + 0.
            item->setTag(kFirstItemTag + static_cast<int>(m_Items.size()));
            m_Items.push_back(&entry);
            items.push_back(item);
        }
    }
    m_Menu = engine::Menu::createWithItems(items);
    m_Menu->setTag(kMenuTag);
    m_Menu->alignItemsInColumns(perRow);
    m_Menu->setPosition(engine::Vec2(window.width / 2, window.height / 2));
    addChild(m_Menu);

    // Status labels were created empty and get their first text here. It has to follow the
    // assignment of m_Menu, without which updateText() returns at once.
    updateText();
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerDebugCheat::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerDebugCheat::onExit()
{
    unscheduleUpdate();
    // The boxes hold this layer as their delegate; clearing it stops their reports once the layer
    // has left. The null checks cover a layer whose init() failed before the boxes were made.
    if (m_NoBox != nullptr)
        m_NoBox->setDelegate(nullptr);
    if (m_ValueBox != nullptr)
        m_ValueBox->setDelegate(nullptr);
    engine::LayerColor::onExit();
}

void LayerDebugCheat::viewEditBox()
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    auto makeBox = [&](const char* placeholder, float top, int tag) {
        engine::Scale9Sprite* frame =
            engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
        engine::EditBox* box = engine::EditBox::create(engine::Size(visible.width, 80), frame);
        box->setInputMode(engine::EditBox::InputMode::NUMERIC);
        box->setFont(CmUtil::kFont, 50);
        box->setFontColor(engine::Color3B::WHITE);
        box->setPlaceholderFont(CmUtil::kFont, 50);
        box->setPlaceholderFontColor(engine::Color3B::WHITE);
        box->setPlaceHolder(placeholder);
        // Anchored at the middle of the top edge, so the position's y is the box's upper border.
        box->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        box->setPosition(engine::Vec2(origin.x + visible.width / 2, top));
        box->setDelegate(this);
        addChild(box, 0, tag);
        return box;
    };
    const float top = origin.y + visible.height;
    m_NoBox = makeBox("No入力(デフォルト：1)", top, kNoBoxTag);
    // One box height lower, so the two touch: with the visible area's top at 1136 the first spans
    // 1136 to 1056 and this one 1056 to 976.
    m_ValueBox = makeBox("値入力(デフォルト：1000)", top - 80, kValueBoxTag);
}

void LayerDebugCheat::updateText()
{
    if (m_Menu == nullptr)
        return;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        const SItem& entry = *m_Items[i];
        // Buttons have no label function and keep the caption they were created with.
        if (!entry.label)
            continue;
        if (auto* item =
                dynamic_cast<engine::MenuItemLabel*>(m_Menu->getChildByTag(kFirstItemTag + static_cast<int>(i))))
            item->setString(entry.label());
    }
}

// Adds up the sizes of the rows before the wanted one to get the running index. With rows of 1, 3,
// 1 and 3 items, row 3 column 2 is 1 + 3 + 1 + 2 = 7, so tag kFirstItemTag + 7. The column is
// checked against its own row; otherwise a column too large would reach into the next row.
engine::Node* LayerDebugCheat::getItem(int row, int column) const
{
    int index = 0;
    for (int r = 0; r < static_cast<int>(m_Rows.size()); ++r) {
        const int count = static_cast<int>(m_Rows[static_cast<size_t>(r)].size());
        if (r == row)
            return column >= 0 && column < count && m_Menu != nullptr
                       ? m_Menu->getChildByTag(kFirstItemTag + index + column)
                       : nullptr;
        index += count;
    }
    return nullptr;
}

void LayerDebugCheat::menuCallback(engine::Ref* sender)
{
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (toggle == nullptr)
        return;
    engine::Log::write("index=%d\n", static_cast<int>(toggle->getSelectedIndex()));
    const int index = toggle->getTag() - kFirstItemTag;
    if (index < 0 || index >= static_cast<int>(m_Items.size()) || !m_Items[static_cast<size_t>(index)]->action)
        return;
    // The action runs first because its result names the sound; the labels follow, so they show
    // the changed state.
    debugtools::playSe(m_Items[static_cast<size_t>(index)]->action());
    updateText();
}

// Stores the number only; a label that shows it changes when updateText() next runs.
void LayerDebugCheat::editBoxReturn(engine::EditBox* box)
{
    if (box == m_NoBox)
        m_No = Util::getInstance()->StringToInt(box->getText());
    else if (box == m_ValueBox)
        m_Value = Util::getInstance()->StringToInt(box->getText());
}

} // namespace velorin
