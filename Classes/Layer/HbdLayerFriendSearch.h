#pragma once

// The modal popup where the player reads the own user code and types another player's code to
// search for. It sends nothing: the search button hands the code the edit box reported last to
// the opener, which sends the search and removes the popup.

#include "engine/EditBox.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>

namespace velorin {

class LayerFriendSearch : public engine::LayerColor, public engine::EditBoxDelegate {
public:
    using SearchCallback = std::function<void(const std::string& code)>;
    using Callback = std::function<void()>;

    static constexpr int kLayerTag = 1900001; // the opener's tag
    static constexpr int kWindowTag = 1900002;
    static constexpr int kPanelTag = 1900003;
    static constexpr int kEditBoxTag = 1900004;    // in the panel
    static constexpr int kSearchMenuTag = 1900005; // in the panel
    static constexpr int kOwnCodeTag = 1900006;    // in the panel

    static LayerFriendSearch* create(const SearchCallback& onSearch, const Callback& onBack, int tag);
    bool init(const SearchCallback& onSearch, const Callback& onBack, int tag);

    void onEnter() override;
    void onExit() override;

    void editBoxEditingDidBegin(engine::EditBox*) override {}
    void editBoxEditingDidEnd(engine::EditBox*) override {}
    void editBoxTextChanged(engine::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::EditBox* box) override;

    // At once, or after the window's closing action.
    void removeLayer(bool animated);

    const std::string& getTypedCode() const { return m_TypedCode; }
    engine::EditBox* getEditBox() const { return m_EditBox; }

private:
    void searchCb(engine::Ref* sender);

    SearchCallback m_OnSearch;
    Callback m_OnBack;
    engine::EditBox* m_EditBox = nullptr; // the scene graph owns it
    std::string m_TypedCode;
};

} // namespace velorin
