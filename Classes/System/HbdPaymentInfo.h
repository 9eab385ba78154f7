#pragma once

#include <string>

// Which screen opened the gem shop or the item shop.
enum EScreenKind : int {
    ScreenKindHome = 2,
    ScreenKindQuestSelect = 3,
    ScreenKindPartyEdit = 4, // the tavern, and the game-over popup
    ScreenKindShop = 6,
    ScreenKindRetireResult = 8,
};

// One finished gem purchase, handed to the screen that opened the shop for its charge log.
struct SPaymentInfo {
    std::string payment;  // the product's price text without the currency sign and the first comma
    std::string charge;   // gems bought, decimal
    std::string sku = {}; // the store's product
};
