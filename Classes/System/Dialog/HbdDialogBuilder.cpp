/*
 * Fills an SDialogInfo with set layouts that Dialog::create later turns into nodes. The make
 * methods for the three shapes assign the window fields but append texts, pictures and buttons, so
 * they need a fresh description or the old contents stay in it. Their texts go through textInfo(),
 * which gives them one common tag. The single instance holds no data and only gives access to the
 * methods.
 */
#include "System/Dialog/HbdDialogBuilder.h"

#include "System/FigurePictures.h"

namespace {

const char* const kWindowFrame = "commn_window_base.png";
const char* const kFont = "MTLmr3m";
// The part of the frame picture that stretches: 50 by 50, starting 25 in from the edge, so the
// corners keep their shape.
const engine::Rect kWindowInsets(25, 25, 50, 50);

SDialogTextInfo textInfo(bool isKey, const std::string& text, const engine::Vec2& position, const engine::Size& size,
                         const std::vector<int32_t>* numbers, const std::string& fontName, float fontSize)
{
    SDialogTextInfo info;
    info.isKey = isKey;
    info.tag = dialogtag::kText;
    info.text = text;
    info.position = position;
    info.size = size;
    info.fontName = fontName;
    info.fontSize = fontSize;
    // The list is copied, so the caller's vector may go away afterwards; null leaves it empty.
    if (numbers != nullptr)
        info.numbers = *numbers;
    return info;
}

} // namespace

DialogBuilder* DialogBuilder::s_Instance = nullptr;

DialogBuilder* DialogBuilder::getInstance()
{
    if (s_Instance == nullptr)
        s_Instance = new DialogBuilder();
    return s_Instance;
}

void DialogBuilder::deleteInstance()
{
    delete s_Instance;
    // Cleared so that the next getInstance() makes a new builder instead of returning the deleted
    // one.
    s_Instance = nullptr;
}

void DialogBuilder::makeNavigator(SDialogInfo& info, DialogTouchCallback touchCallback, const std::string& textKey,
                                  bool noNextIcon, int charNo, const std::vector<int32_t>* numbers, ECharKind kind)
{
    info.grayOut = false;
    info.frameName = kWindowFrame;
    info.capInsets = kWindowInsets;
    info.position = engine::Vec2(320, 185);
    info.size = engine::Size(620, 120);
    info.touchCallback = std::move(touchCallback);

    const float width = info.size.width;
    const float height = info.size.height;
    // Placed at (66, 60), halfway up the window. Dialog::init logs and skips a picture it cannot
    // find, so a missing face does not stop the window.
    info.images.push_back(
        {dialogtag::kFace, FigurePictures::faceFileName(kind, charNo), engine::Rect(), engine::Vec2(66, height / 2)});
    if (!noNextIcon) {
        info.images.push_back(
            {dialogtag::kNextIcon, "commn_icon_nexttext.png", engine::Rect(), engine::Vec2(width - 30, 30)});
    }
    info.texts.push_back(textInfo(true, textKey, engine::Vec2(-(width / 2) + 200, height / 2 + 12),
                                  engine::Size(475, 75), numbers, kFont, 25));
}

void DialogBuilder::makeTextOnly(SDialogInfo& info, const std::string& text, const engine::Vec2& position,
                                 const engine::Size& size, const std::vector<int32_t>* numbers,
                                 const std::string& fontName, float fontSize)
{
    info.grayOut = false;
    // A callback left in info would make the bare text swallow touches.
    info.touchCallback = nullptr;
    info.position = position;
    info.size = size;
    info.frameName.clear();
    info.texts.push_back(textInfo(false, text, position, size, numbers, fontName, fontSize));
}

void DialogBuilder::makeButtonSimple(SDialogInfo& info, const std::vector<SDialogBuildButtonInfo>& buttons,
                                     const std::string& textKey, const std::vector<int32_t>* numbers)
{
    info.grayOut = true;
    info.frameName = kWindowFrame;
    info.capInsets = kWindowInsets;
    info.position = engine::Vec2(320, 568);
    info.size = engine::Size(600, 180);

    const float width = info.size.width;
    const float height = info.size.height;
    info.texts.push_back(textInfo(true, textKey, engine::Vec2(-(width / 2) + 100, height / 2 + 20),
                                  engine::Size(475, 75), numbers, kFont, 25));
    // The + 1 leaves a gap at both ends and avoids a division by zero when there are no buttons.
    // Two buttons give 600 / 3 = 200 and centres at x 200 and 400. The cast drops fractions: six
    // buttons give 85, not 85.7.
    const int step = static_cast<int>(width / static_cast<float>(buttons.size() + 1));
    int k = 0;
    for (const SDialogBuildButtonInfo& request : buttons) {
        ++k;
        SDialogButtonInfo button;
        button.tag = request.tag;
        button.normalName = request.baseName + "_off.png";
        button.selectedName = request.baseName + "_on.png";
        // The disabled state shares the picture of the selected one.
        button.disabledName = request.baseName + "_on.png";
        button.callback = request.callback;
        button.position = engine::Vec2(static_cast<float>(k * step), 45);
        info.buttons.push_back(std::move(button));
    }
}
