#include "activity/DesktopStore.h"

namespace activity {

void DesktopStore::addProduct(const Product& product)
{
    for (auto& existing : m_products) {
        if (existing.sku == product.sku) {
            existing = product;
            return;
        }
    }
    m_products.push_back(product);
}

const DesktopStore::Product* DesktopStore::findProduct(const std::string& sku) const
{
    for (const auto& product : m_products) {
        if (product.sku == sku) {
            return &product;
        }
    }
    return nullptr;
}

void DesktopStore::script(Operation operation, const Reply& reply, const std::string& answeredSku, int deliveries)
{
    m_scripts[operation].push_back({reply, answeredSku, deliveries});
}

DesktopStore::Answer DesktopStore::nextAnswer(Operation operation, const std::string& sku)
{
    auto& queue = m_scripts[operation];
    if (!queue.empty()) {
        Answer answer = queue.front();
        queue.pop_front();
        if (answer.sku.empty())
            answer.sku = sku;
        return answer;
    }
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
        m_purchases.push_back(sku);
        m_owned.insert(sku);
    } else if (operation == Operation::Consume) {
        m_consumptions.push_back(sku);
        m_owned.erase(sku);
    }
}

} // namespace activity
