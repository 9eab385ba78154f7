/*
 * Turns a gold shortage into an amount of gems and leads the player through popup, check and
 * request, handing control back to the screen through its hooks. offer and check both work the
 * amounts out afresh through missing, which leaves them in m_Gems and m_Gold. request copies them
 * for the server call and apply books them, so missing must not run between those two. The
 * dialog's callback holds this object by pointer, so the object must outlive the dialog.
 */
#include "Scene/GemToGoldExchange.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Scene/HbdSceneBase.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "VelorinEngine/VleEnums.h"

#include "engine/MenuItem.h"

#include <vector>

namespace velorin {

namespace {

constexpr int kPayGold = 1;

} // namespace

GemToGoldExchange::GemToGoldExchange(SceneBase& screen, int popupZ, int messageZ, Hooks hooks)
    : m_Screen(screen), m_PopupZ(popupZ), m_MessageZ(messageZ), m_Hooks(std::move(hooks))
{
}

bool GemToGoldExchange::missing()
{
    // Both amounts are cleared before the utility fills them. A price of 500 with 380 gold held
    // gives a lack of 120; gold that covers the price gives zero or less, since the cast keeps the
    // subtraction signed.
    m_Gems = 0;
    m_Gold = 0;
    const int lack =
        ResultRules::staminaRefillPrice(kPayGold) - static_cast<int>(Playdata::getInstance()->getValGold());
    return CmUtil::getExchangeChargeToGold(lack, m_Gems, m_Gold);
}

void GemToGoldExchange::offer()
{
    // Tested before missing, so an open popup keeps the amounts it was made with.
    if (m_Screen.getChildByTag(NodeTagConfirmPopup) != nullptr)
        return;
    if (!missing()) {
        // Nothing missing any more (a purchase came in between), or no rate: the gold offer again.
        m_Hooks.offerGold();
        return;
    }
    const std::vector<int32_t> values{m_Gems, m_Gold};
    m_Screen.addTalkDailog("comment_mission_navi_charge2gold", &values);
    SBuyItemInfo info;
    info.icon = "commn_icon_cng-jemtomil.png";
    info.title = "title_exchange_charge2gold";
    info.itemKind = velorinengine::MoneyCharge;
    info.price = m_Gems;
    info.count = 0;
    LayerBuyItem* popup = LayerBuyItem::create(info, m_Hooks.toCheckStep, m_Hooks.offerGems, NodeTagConfirmPopup);
    if (popup != nullptr)
        m_Screen.addChild(popup, m_PopupZ, NodeTagConfirmPopup);
}

void GemToGoldExchange::check()
{
    if (!missing()) {
        m_Hooks.offerGold();
        return;
    }
    // Holding exactly the price is enough: 5 gems against a price of 5 go on to the exchange.
    if (Playdata::getInstance()->getValCharge() >= static_cast<unsigned>(m_Gems)) {
        m_Hooks.toExchangeStep();
        return;
    }
    playSe(SoundSeRefuse);
    Dialog* dialog = CmUtil::makeSimpleYesDialog("comment_shop_need_charge", [this](engine::Ref* sender) {
        CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
        playSe(SoundSeDecide);
        // Once the shop closes, offer starts over and counts the gold again, as a purchase may
        // have changed what is missing.
        const auto shop = [this] { m_Hooks.openGemShop([this] { offer(); }); };
        if (auto* shown = dynamic_cast<Dialog*>(m_Screen.getChildByTag(NodeTagDialog)))
            shown->popupClose(shop);
        else
            shop();
    });
    if (dialog != nullptr)
        m_Screen.addChild(dialog, m_MessageZ, NodeTagDialog);
}

std::function<bool()> GemToGoldExchange::request() const
{
    // Copied by value, so the returned function does not depend on this object or on later changes
    // to its amounts.
    const int gems = m_Gems;
    const int gold = m_Gold;
    return [gems, gold] { return NetCom::getInstance()->buyMile(gems, gold); };
}

void GemToGoldExchange::apply()
{
    playSe(SoundSePurchase);
    Playdata* pd = Playdata::getInstance();
    pd->addValGold(m_Gold);
    pd->addValCharge(-m_Gems);
}

} // namespace velorin
