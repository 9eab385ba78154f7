// The common yes-dialog, a message box built by the dialog builder.

#include "System/HbdCommnUtility.h"

#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"

// Fills a build record with one yes button, creates the dialog from it and opens it at once. The
// result is null when creation fails, so check it before use. A null numbers is handed on to the
// builder unchanged.
Dialog* CmUtil::makeSimpleYesDialog(const std::string& textKey, const std::function<void(engine::Ref*)>& callback,
                                    const std::vector<int32_t>* numbers)
{
    SDialogInfo info;
    const std::vector<SDialogBuildButtonInfo> buttons = {{dialogtag::kYesButton, callback, "commn_button_yes"}};
    DialogBuilder::getInstance()->makeButtonSimple(info, buttons, textKey, numbers);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    if (dialog != nullptr) {
        dialog->popupOpen();
        dialog->setTag(dialogtag::kDialog);
    }
    return dialog;
}
