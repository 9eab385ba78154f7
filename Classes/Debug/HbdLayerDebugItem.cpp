/*
 * Supplies pairs of rows, a status label followed by its buttons, for the amounts held in
 * Playdata. ZERO and MAX set a fixed amount, while ADD passes m_Value to the matching add call.
 * For materials and consumables m_No picks which one is shown and changed. Changes to materials
 * are followed by a new sort.
 */
#include "Debug/HbdLayerDebugItem.h"

#include "System/HbdPlaydata.h"

namespace velorin {
namespace {

constexpr int kPurchaseSe = 7;
constexpr unsigned kMaxMoney = 99999999;
constexpr int kMaxMaterialEx = 100;
constexpr int kMaxHeroEx = 175;

} // namespace

std::vector<LayerDebugCheat::Row> LayerDebugItem::makeRows()
{
    Playdata* pd = Playdata::getInstance();
    // Turns a change that returns nothing into the action a button needs, one that gives a sound
    // number. The change is moved into the returned lambda because act's own parameter is gone by
    // the time of the tap.
    auto act = [](std::function<void()> change) {
        return [change = std::move(change)] {
            change();
            return kPurchaseSe;
        };
    };
    // Sorts by the kind already in use, so the player's chosen order is kept.
    auto sortMaterials = [pd] { pd->sortMaterial(pd->getMaterialSortKind()); };
    return {
        {status([pd] { return "ゴールド：" + std::to_string(pd->getValGold()); })},
        {button("ZERO", act([pd] { pd->setValGold(0); })), button("MAX", act([pd] { pd->setValGold(kMaxMoney); })),
         button("ADD", act([this, pd] { pd->addValGold(m_Value); }))},
        {status([pd] { return "ジェム：" + std::to_string(pd->getValCharge()); })},
        {button("ZERO", act([pd] { pd->setValCharge(0); })), button("MAX", act([pd] { pd->setValCharge(kMaxMoney); })),
         button("ADD", act([this, pd] { pd->addValCharge(m_Value); }))},
        {status([this, pd] {
            return "素材No" + std::to_string(m_No) + "：" + std::to_string(pd->getValItemMaterial(m_No));
        })},
        {button("ZERO", act([this, pd, sortMaterials] {
                    // The count is changed before the sort, so that the sort works on the new
                    // amount.
                    pd->setValItemMaterial(m_No, 0);
                    sortMaterials();
                })),
         button("ADD", act([this, pd, sortMaterials] {
                    pd->addValItemMaterial(m_No, m_Value);
                    sortMaterials();
                }))},
        {status([this, pd] {
            return "消費No" + std::to_string(m_No) + "：" + std::to_string(pd->getValItemConsum(m_No));
        })},
        {button("ZERO", act([this, pd] { pd->setValItemConsum(m_No, 0); })),
         button("ADD", act([this, pd] { pd->addValItemConsum(m_No, m_Value); }))},
        {status([pd] { return "素材BOX拡張：" + std::to_string(pd->getValStockMaterialEx()); })},
        {button("ZERO", act([pd] { pd->setValStockMaterialEx(0); })),
         button("MAX", act([pd] { pd->setValStockMaterialEx(kMaxMaterialEx); })),
         button("ADD", act([this, pd] { pd->addValStockMaterialEx(m_Value); }))},
        {status([pd] { return "勇者BOX拡張：" + std::to_string(pd->getValStockHeroEx()); })},
        {button("ZERO", act([pd] { pd->setValStockHeroEx(0); })),
         button("MAX", act([pd] { pd->setValStockHeroEx(kMaxHeroEx); })),
         button("ADD", act([this, pd] { pd->addValStockHeroEx(m_Value); }))},
    };
}

} // namespace velorin
