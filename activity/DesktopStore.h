#pragma once

#include "activity/Reply.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace activity {

// The store behind the desktop activity: a table of products and, per operation, a queue of
// scripted replies that the next requests take in order (each with its code, its delay in
// frames, no answer at all, another product's id, or the same answer delivered more than once).
// Without a script a known product succeeds and an unknown one answers kUnknownProduct. As a
// real store does, a bought product stays owned until it is consumed: buying it again answers
// kAlreadyOwned, consuming it succeeds only while it is owned, and isPurchasedItem answers
// whether it is owned (a script sets only when that answer comes).
class DesktopStore {
public:
    enum class Operation { ItemInfo, Purchase, Consume, IsPurchased };

    struct Product {
        std::string sku;
        std::string title;
        std::string description;
        std::string price;
    };

    // The store's result codes.
    static constexpr int kSuccess = 0;
    static constexpr int kError = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kUnknownProduct = 4;
    static constexpr int kAlreadyOwned = 7;

    static Reply success() { return Reply::withCode(kSuccess); }
    static Reply error() { return Reply::withCode(kError); }
    static Reply cancel() { return Reply::withCode(kCancelled); }
    static Reply unknownProduct() { return Reply::withCode(kUnknownProduct); }
    static Reply noAnswer() { return Reply::none(); }

    void addProduct(const Product& product); // replaces one with the same sku
    void clearProducts() { m_Products.clear(); }
    const Product* findProduct(const std::string& sku) const;

    // A reply for the next request of the operation. answeredSku, when not empty, is the product
    // id the answer names in place of the one asked (a store answering for another product).
    void script(Operation operation, const Reply& reply, const std::string& answeredSku = {}, int deliveries = 1);
    void clearScripts() { m_Scripts.clear(); }

    struct Answer {
        Reply reply;
        std::string sku;    // the product id the answer names
        int deliveries = 1; // how many times the answer comes, a frame apart
    };
    // The scripted answer for the next request of the operation, else the default.
    Answer nextAnswer(Operation operation, const std::string& sku);

    // Completed purchases and consumptions (successful answers only), in order.
    const std::vector<std::string>& purchases() const { return m_Purchases; }
    const std::vector<std::string>& consumptions() const { return m_Consumptions; }
    void recordSuccess(Operation operation, const std::string& sku);
    // Bought and not yet consumed.
    bool isOwned(const std::string& sku) const { return m_Owned.count(sku) != 0; }

private:
    std::vector<Product> m_Products;
    std::map<Operation, std::deque<Answer>> m_Scripts;
    std::vector<std::string> m_Purchases;
    std::vector<std::string> m_Consumptions;
    std::set<std::string> m_Owned;
};

} // namespace activity
