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

void DesktopStore::script(Operation operation, const Reply& reply)
{
    m_scripts[operation].push_back(reply);
}

Reply DesktopStore::nextReply(Operation operation, const std::string& sku)
{
    auto& queue = m_scripts[operation];
    if (!queue.empty()) {
        const Reply reply = queue.front();
        queue.pop_front();
        return reply;
    }
    return findProduct(sku) != nullptr ? success() : unknownProduct();
}

void DesktopStore::recordSuccess(Operation operation, const std::string& sku)
{
    if (operation == Operation::Purchase) {
        m_purchases.push_back(sku);
    } else if (operation == Operation::Consume) {
        m_consumptions.push_back(sku);
    }
}

} // namespace activity
