#pragma once

#include <string>

namespace pif {

// Result of a store operation. 0 and 1 are the game's own; the activity's codes 2 to 4 and
// negative codes pass unchanged, anything above 4 is folded into 1 (see toPurchaseErrorKind).
enum EPurchaseErrorKind : int {
    EPurchaseErrorKind_Success = 0,
    EPurchaseErrorKind_Error = 1,
};

// Result of an SNS post: the activity's code when it lies in 1 to 4, else 0.
enum ESnsRespons : int {
    ESnsRespons_None = 0,
};

// Number of the SNS service, handed to the activity as it is.
enum ESnsKind : int {
    ESnsKind_Twitter = 1,
    ESnsKind_Facebook = 2,
};

// Style number of the busy indicator, handed to the activity as it is.
enum EIndicatorKind : int {
    EIndicatorKind_Default = 1,
};

// Store product details, in the order the store gives them.
struct SPurchaseItemInfo {
    std::string sku;
    std::string title;
    std::string description;
    std::string price; // the store's localized price text
};

inline EPurchaseErrorKind toPurchaseErrorKind(int code)
{
    return static_cast<EPurchaseErrorKind>(code > 4 ? 1 : code);
}

inline ESnsRespons toSnsRespons(int code)
{
    return static_cast<ESnsRespons>(code >= 1 && code <= 4 ? code : 0);
}

} // namespace pif
