/*
 * Supplies store tests with a fixed catalogue: each purchase id is paired by position with a
 * display price and handed to the store as one product. The price list is built once and shared by
 * reference.
 */
#pragma once

// The five gem products of the desktop store, priced in yen the way the store writes them.

#include "System/HbdCommnUtility.h"
#include "activity/DesktopStore.h"

#include <string>
#include <vector>

namespace gemtest {

inline const std::vector<std::string>& prices()
{
    // The sign and the digits are separate literals because a hex escape swallows every hex digit
    // after it: "\xA5120" would be one escape.
    static const std::vector<std::string> texts = {"\xEF\xBF\xA5"
                                                   "120",
                                                   "\xEF\xBF\xA5"
                                                   "600",
                                                   "\xEF\xBF\xA5"
                                                   "1,200",
                                                   "\xEF\xBF\xA5"
                                                   "2,500",
                                                   "\xEF\xBF\xA5"
                                                   "12,000,000"};
    return texts;
}

inline void addProducts(activity::DesktopStore& store)
{
    const std::vector<std::string> ids = CmUtil::getPurchaseItemName();
    // prices() is read at the id's position, so there must be no more ids than prices.
    for (size_t i = 0; i < ids.size(); ++i)
        store.addProduct({ids[i], "Bag " + std::to_string(i + 1), "Gems for you", prices()[i]});
}

} // namespace gemtest
