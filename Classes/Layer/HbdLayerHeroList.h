#pragma once

// The tavern's list of every owned hero in a large window, five to a row, with a sort button.
// A tapped hero reaches the opener one frame later (select), which shows its detail on top; the
// list stays beneath and is told to lay its rows out again after a contract or a sale
// (updateScroll). The list changes nothing but the sort order.

#include "engine/LayerColor.h"
#include "engine/Widget.h"

#include <functional>
#include <string>

namespace velorin {

struct SHeroListInfo {
    std::string titlePicture; // sprite frame of the window's title node
    std::string titleKey;
};

class LayerHeroList : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    using SelectCallback = std::function<void(int heroIndex)>;

    static constexpr int kLayerTag = 2200001; // the opener's tag
    static constexpr int kWindowTag = 2100002;

    static LayerHeroList* create(const SHeroListInfo& info, const Callback& back, const SelectCallback& select,
                                 int tag);
    bool init(const SHeroListInfo& info, const Callback& back, const SelectCallback& select, int tag);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The blocks laid out again for the heroes owned now, in the content size the list had.
    void updateScroll();

    int getPending() const { return m_Pending; }

private:
    void touchTableCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    engine::Node* window() const { return getChildByTag(kWindowTag); }

    int m_Sequence = 0;
    int m_SeqStep = 0;
    Callback m_Back;
    SelectCallback m_Select;
    int m_Pending = -1;
};

} // namespace velorin
