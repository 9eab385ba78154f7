#pragma once

// Fills dialog descriptions for the three shapes screens use: the talk window of the guide or
// another character, a bare text and a grey message box with buttons. No state.

#include "System/Dialog/HbdDialog.h"

#include <cstdint>
#include <string>
#include <vector>

enum EDialogKind : int32_t { DialogKindNone = 0 };

class DialogBuilder {
public:
    static DialogBuilder* getInstance();
    static void deleteInstance();

    // The talk window: face of the speaker (kind and record number), the text of the key, the
    // next-text icon unless `noNextIcon`, and the touch callback.
    void makeNavigator(SDialogInfo& info, DialogTouchCallback touchCallback, const std::string& textKey,
                       bool noNextIcon, int charNo, const std::vector<int32_t>* numbers, ECharKind kind);
    // A literal text in a window without picture at the position, wrapping in the size.
    void makeTextOnly(SDialogInfo& info, const std::string& text, const engine::Vec2& position,
                      const engine::Size& size, const std::vector<int32_t>* numbers, const std::string& fontName,
                      float fontSize);
    // The grey message box: the text of the key and the buttons spread evenly along the bottom.
    void makeButtonSimple(SDialogInfo& info, const std::vector<SDialogBuildButtonInfo>& buttons,
                          const std::string& textKey, const std::vector<int32_t>* numbers);

    void make(EDialogKind, SDialogInfo&) {}
    void relese(SDialogInfo&) {}

    DialogBuilder(const DialogBuilder&) = delete;
    DialogBuilder& operator=(const DialogBuilder&) = delete;

private:
    DialogBuilder() = default;
    static DialogBuilder* s_Instance;
};
