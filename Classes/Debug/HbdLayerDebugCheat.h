#pragma once

// What the four cheat layers share: a white modal layer with a BACK button, two numeric edit
// boxes (a number "No", default 1, and a value, default 1000) and a centred menu of rows made of
// status labels and buttons. A cheat layer only says what its rows are; a button runs its action
// on the player state in memory, plays its sound and refreshes the labels. Nothing is sent or
// saved here.

#include "Debug/DebugWidgets.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Menu;
class MenuItemLabel;
class Ref;
} // namespace engine

namespace velorin {

class LayerDebugCheat : public engine::LayerColor, public debugtools::LoggingEditBoxDelegate {
public:
    static constexpr int kMenuTag = 3200101;
    static constexpr int kNoBoxTag = 3200102;
    static constexpr int kValueBoxTag = 3200103;
    // Items of the rows are tagged from here on, in row order.
    static constexpr int kFirstItemTag = 3200110;

    struct SItem {
        std::string caption;                // a button's caption; empty for a status label
        std::function<std::string()> label; // a status label's text
        std::function<int()> action;        // a button's action; gives the sound effect to play
    };
    using Row = std::vector<SItem>;

    static SItem status(std::function<std::string()> text) { return {{}, std::move(text), {}}; }
    static SItem button(std::string caption, std::function<int()> action)
    {
        return {std::move(caption), {}, std::move(action)};
    }

    using engine::LayerColor::init;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void viewEditBox();
    void updateText();
    void menuCallback(engine::Ref* sender);

    void editBoxReturn(engine::EditBox* box) override;

    int getNo() const { return m_No; }
    int getValue() const { return m_Value; }
    // The item of the menu by its place: row and column from 0.
    engine::Node* getItem(int row, int column) const;

protected:
    virtual std::vector<Row> makeRows() = 0;

    int m_No = 1;
    int m_Value = 1000;

private:
    std::vector<Row> m_Rows;
    std::vector<const SItem*> m_Items; // by item tag - kFirstItemTag
    engine::EditBox* m_NoBox = nullptr;
    engine::EditBox* m_ValueBox = nullptr;
    engine::Menu* m_Menu = nullptr;
};

} // namespace velorin
