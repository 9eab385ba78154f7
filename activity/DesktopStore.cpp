/*
 * Answers store requests from scripted queues first, then from the product table and the set of
 * owned products. nextAnswer does not change ownership. That happens in recordSuccess, so a
 * purchase that is answered but not recorded leaves the product unowned.
 */
#include "activity/DesktopStore.h"

namespace activity {

void DesktopStore::addProduct(const Product& product)
{
    for (auto& existing : m_Products) {
        if (existing.sku == product.sku) {
            existing = product;
            return;
        }
    }
    m_Products.push_back(product);
}

// The pointer leads into m_Products, so it must not be kept across addProduct or clearProducts.
const DesktopStore::Product* DesktopStore::findProduct(const std::string& sku) const
{
    for (const auto& product : m_Products)
        if (product.sku == sku)
            return &product;
    return nullptr;
}

void DesktopStore::script(Operation operation, const Reply& reply, const std::string& answeredSku, int deliveries)
{
    m_Scripts[operation].push_back({reply, answeredSku, deliveries});
}

DesktopStore::Answer DesktopStore::nextAnswer(Operation operation, const std::string& sku)
{
    auto& queue = m_Scripts[operation];
    if (!queue.empty()) {
        Answer answer = queue.front();
        queue.pop_front();
        // A script without its own sku answers for the product asked, which is known only now.
        if (answer.sku.empty())
            answer.sku = sku;
        return answer;
    }
    // Tested before ownership: an owned product no longer in the table answers kUnknownProduct,
    // even to Consume.
    if (findProduct(sku) == nullptr)
        return {unknownProduct(), sku};
    switch (operation) {
    case Operation::Purchase: return {isOwned(sku) ? Reply::withCode(kAlreadyOwned) : success(), sku};
    case Operation::Consume: return {isOwned(sku) ? success() : error(), sku};
    case Operation::ItemInfo:
    case Operation::IsPurchased: break;
    }
    return {success(), sku};
}

void DesktopStore::recordSuccess(Operation operation, const std::string& sku)
{
    if (operation == Operation::Purchase) {
        m_Purchases.push_back(sku);
        m_Owned.insert(sku);
    } else if (operation == Operation::Consume) {
        m_Consumptions.push_back(sku);
        m_Owned.erase(sku);
    }
}

} // namespace activity
