#pragma once

// Talk windows, message boxes and text panels: a colour layer built from a plain description.
// It takes the touches below it only when it has buttons or a touch callback.

#include "System/HbdSceneBaseTypes.h"
#include "engine/Geometry.h"
#include "engine/LayerColor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Ref;
class Touch;
} // namespace engine

// Node tags of dialogs.
namespace dialogtag {
inline constexpr int kTalkDialog = NodeTagTalkDialog;   // where screens keep their talk window
inline constexpr int kDialog = NodeTagDialog;           // the tag callers give the dialog layer
inline constexpr int kWindow = NodeTagDialogWindow;     // the window inside the layer
inline constexpr int kFace = NodeTagDialogFace;         // the speaker's face
inline constexpr int kNextIcon = NodeTagDialogNextIcon; // the next-text icon
inline constexpr int kText = NodeTagDialogText;         // the text of the builders
inline constexpr int kYesButton = NodeTagDialogButton;  // the button of the common yes-dialog
} // namespace dialogtag

// Speaker of a talk window.
enum ECharKind : int32_t { CharKindHero = 1, CharKindEnemy = 2, CharKindPeople = 3 };

struct SDialogImageInfo {
    int32_t tag = 0;
    std::string frameName;
    engine::Rect rect; // not read
    engine::Vec2 position;
};

struct SDialogTextInfo {
    bool isKey = false; // true: text is a localization key
    int32_t tag = 0;
    std::string text;
    engine::Size size;     // the box each piece wraps in
    engine::Color3B color; // not read: every text starts white
    std::string fontName;
    float fontSize = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    std::vector<int32_t> numbers; // values of the name and number tags
    engine::Vec2 position;        // top-left corner of the first piece in the window
};

using DialogButtonCallback = std::function<void(engine::Ref*)>;
using DialogTouchCallback = std::function<void(engine::Touch*, engine::Event*)>;

struct SDialogButtonInfo {
    int32_t tag = 0;
    std::string normalName;
    std::string selectedName;
    std::string disabledName;
    engine::Rect rect; // not read
    DialogButtonCallback callback;
    engine::Vec2 position; // the button's centre in the window
};

struct SDialogInfo {
    bool grayOut = false;
    std::string frameName; // nine-slice window frame; empty: a window without picture
    engine::Size size;
    engine::Rect capInsets;
    engine::Vec2 position; // window centre in the layer
    std::vector<SDialogImageInfo> images;
    std::vector<SDialogTextInfo> texts;
    std::vector<SDialogButtonInfo> buttons;
    DialogTouchCallback touchCallback; // fires on the first touch end anywhere
};

struct SDialogBuildButtonInfo {
    int32_t tag = 0;
    DialogButtonCallback callback;
    std::string baseName; // pictures baseName + "_off.png" and "_on.png"
};

class Dialog : public engine::LayerColor {
public:
    // Line distance of the pieces of a text, in font sizes.
    static constexpr float kLineSpacing = 1.25f;

    static Dialog* create(SDialogInfo& info, int tag);
    using engine::LayerColor::init;
    bool init(SDialogInfo& info, int tag);

    // The window (tag 2800009), or null.
    engine::Node* getWindowNode() const;
    // Grows the window in after 0.3 s, then calls back. Nothing without a window.
    void popupOpen(const std::function<void()>& callback = nullptr);
    // Shrinks the window, removes the dialog from its parent, then calls back. Nothing without
    // a window (the callback is then not called).
    void popupClose(const std::function<void()>& callback = nullptr);

    bool getIsFired() const { return m_IsFired; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    void addTextPieces(engine::Node* window, const SDialogTextInfo& text, int z);
    void listenForTouchCallback();

    DialogTouchCallback m_TouchCallback;
    bool m_IsFired = false;
};
