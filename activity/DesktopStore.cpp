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

void DesktopStore::script(Operation operation, const Reply& reply, const std::string& answeredSku)
{
    m_scripts[operation].push_back({reply, answeredSku});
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
    return {findProduct(sku) != nullptr ? success() : unknownProduct(), sku};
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
