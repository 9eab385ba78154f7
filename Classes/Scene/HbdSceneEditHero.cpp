// Tavern: the hero list with a hero's detail and the jump to the blacksmith's power-up, a
// rental hero kept for gems (with the gem shop and its charge log) and a hero sold for gold.
//
// A contract or sale the server accepted is applied to the player state in the frame its
// answer arrives; the effect that follows is only a picture, and a hero without a figure still
// joins.

#include "Scene/HbdSceneEdit.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerHeroList.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/ContractEffect.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

namespace velorin {

namespace {

// The slide-out hero lists of both sequences in this part pass this picture along with their own
// title key.
const char* kListPicture = "edit_titlebg_00.png";

} // namespace

// Shared by the hero check and the contract sequence. The list's choice callback only stores the
// hero's index; the calling sequence polls it in the step passed as nextStep. If no list can be
// made, the screen falls back to SeqInit and nextStep is not used.
void SceneEdit::openHeroList(const std::string& titleKey, int nextStep)
{
    LayerHeroList* list = LayerHeroList::create(
        {kListPicture, titleKey},
        [this] {
            LayerHeroList* shown = getHeroList();
            slideMenuBack(shown, shown != nullptr ? shown->getChildByTag(LayerHeroList::kWindowTag) : nullptr);
        },
        [this](int heroIndex) { m_SelectedHeroIndex = heroIndex; }, LayerHeroList::kLayerTag);
    if (list == nullptr) {
        setSequence(SeqInit);
        return;
    }
    addChild(list, 3, LayerHeroList::kLayerTag);
    slideMenuOut(list);
    m_SeqStep = nextStep;
}

// ---- Sequence 2: the hero list ----

void SceneEdit::seqMenber()
{
    switch (m_SeqStep) {
    case MenberOpen:
        openHeroList("title_hero_check", MenberWaitChoice);
        talk("comment_edit_navi_edit_hero_list");
        m_SelectedHeroIndex = -1;
        break;
    case MenberWaitChoice:
        if (m_SelectedHeroIndex >= 0) {
            // The switch has no case for -1, so the sequence rests while the detail is open and
            // the detail is made once instead of once a frame. From here the detail's callbacks
            // choose the next step.
            m_SeqStep = -1;
            openHeroDetail();
        }
        break;
    default: break;
    }
}

void SceneEdit::openHeroDetail()
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_SelectedHeroIndex);
    const LayerHeroDetail::Callbacks buttons = {
        [this] {
            talk("comment_edit_navi_edit_hero_list");
            // The index must be cleared along with the step: MenberWaitChoice would otherwise find
            // the old value, still 0 or more, and open the same detail again on its next pass.
            m_SelectedHeroIndex = -1;
            m_SeqStep = MenberWaitChoice;
        },
        [this] { talk("comment_edit_navi_goto_synth"); },
        [this] {
            // The deck save runs before the blacksmith opens, so edits made here reach the server.
            Playdata* pd = Playdata::getInstance();
            pd->setSceneStartIndex(1);
            pd->setSceneTableIndex(m_SelectedHeroIndex);
            goToScene(NextSceneBlacksmith);
        },
        [this] { talk("comment_edit_navi_edit_hero_detail"); },
    };
    LayerHeroDetail* detail = hero != nullptr ? LayerHeroDetail::create(HeroDetailKindSynthesis, *hero, buttons, "",
                                                                        kHeroDetailTag, true, true)
                                              : nullptr;
    // A hero record that cannot be found and a layer that cannot be made end the same way: the
    // choice is dropped and the list waits for another tap.
    if (detail == nullptr) {
        m_SelectedHeroIndex = -1;
        m_SeqStep = MenberWaitChoice;
        return;
    }
    talk("comment_edit_navi_edit_hero_detail");
    addChild(detail, 4, kHeroDetailTag);
}

// ---- Sequence 3: contract and sale ----

void SceneEdit::seqAgreeChange()
{
    Playdata* pd = Playdata::getInstance();
    NetCom* net = NetCom::getInstance();
    // Looked up again by index on each pass, so it is null while nothing valid is chosen. The
    // contract and sale requests test it and go back to AgreeAsk, which clears the choice before
    // the list is polled again.
    const SPlaydataHero* hero = pd->getDataHero(m_SelectedHeroIndex);
    switch (m_SeqStep) {
    case AgreeOpenList: openHeroList("title_agree_change", AgreeAsk); break;
    case AgreeAsk:
        talk("comment_edit_navi_agree_select");
        // Clears the last choice first, so that AgreeWaitChoice reacts only to a tap made after
        // the question was asked.
        m_SelectedHeroIndex = -1;
        m_SeqStep = AgreeWaitChoice;
        break;
    case AgreeWaitChoice:
        if (m_SelectedHeroIndex >= 0) {
            m_SeqStep = -1;
            openAgreeDetail();
        }
        break;
    case AgreeGemCheck:
        if (hero == nullptr) {
            m_SeqStep = AgreeAsk;
            return;
        }
        // A cost equal to the balance is enough: with 5 gems, a hero costing 5 goes on to the
        // contract, while one costing 6 leads to the shop after the short wait. The frame counter
        // starts from 0 for the request.
        if (static_cast<unsigned>(hero->gem) <= pd->getValCharge()) {
            m_SeqStep = AgreeContract;
            m_SeqFrame = 0;
            return;
        }
        talk("comment_edit_navi_lack_charge");
        runStepWait(0.5f, [this] { openContractGemShop(); });
        break;
    case AgreeContract: {
        if (hero == nullptr) {
            m_SeqStep = AgreeAsk;
            return;
        }
        // The copy keeps the id, the cost and the hero number at hand after chgDataHero has
        // touched the record that the pointer refers to.
        const SPlaydataHero kept = *hero;
        // This step is run again each frame until the outcome is Ok; up to then neither the hero's
        // position nor the gem count is changed.
        if (runNetStep(m_Net, 3.0f, [net, kept] { return net->getRentalHero(kept.trnHeroId, kept.gem); }) !=
            NetOutcome::Ok)
            return;
        pd->chgDataHero(kept.trnHeroId, HeroPositionAgree);
        pd->addValCharge(-kept.gem);
        m_ContractHeroNo = kept.heroId;
        m_SeqStep = AgreeApply;
        break;
    }
    // Takes a single pass: the effect is added and the counter zeroed, so runContractEffect hands
    // the effect frame 1 on its first call.
    case AgreeApply:
        applyContract();
        m_SeqFrame = 0;
        m_SeqStep = AgreeEffect;
        break;
    case AgreeEffect: runContractEffect(); break;
    case SellAsk: {
        m_SeqStep = -1;
        talk("comment_edit_navi_sell_advice");
        const std::vector<int32_t> price = {static_cast<int32_t>(pd->getHeroSalePrice(hero))};
        LayerYesNo* question = LayerYesNo::create(
            [this] {
                // Agreeing does not sell yet. It leads to SellGuard, whose one-time test runs only
                // when the frame counter is 0, so the counter is cleared here too.
                m_SeqStep = SellGuard;
                m_SeqFrame = 0;
            },
            [this, price] {
                // Declining only repeats the offer with the price. The detail underneath is not
                // removed, and with the step at -1 its buttons decide what happens next.
                talk("comment_edit_navi_sell_hero", &price);
                m_SeqStep = -1;
            },
            kYesNo);
        if (question != nullptr)
            addChild(question, 5);
        break;
    }
    case SellGuard: {
        if (m_SeqFrame != 0)
            return;
        m_SeqFrame = 1;
        // An empty key means that the hero may be sold. Otherwise the key is the text shown to the
        // player, and the sequence rests at -1 without a request having been sent.
        const std::string refusal = heroSaleRefusalKey(*pd, hero);
        if (!refusal.empty()) {
            m_SeqStep = -1;
            m_SeqFrame = 0;
            showYesMessage(refusal, kDialog, 6, {});
            return;
        }
        m_SeqStep = SellRequest;
        m_SeqFrame = 0;
        break;
    }
    case SellRequest: {
        if (hero == nullptr) {
            m_SeqStep = AgreeAsk;
            return;
        }
        const std::string id = hero->trnHeroId;
        const int price = static_cast<int>(pd->getHeroSalePrice(hero));
        if (runNetStep(m_Net, 3.0f, [net, id, price] { return net->sellHero(id, price); }) != NetOutcome::Ok)
            return;
        // SellApply has no case of its own; applySale runs in the same pass and sets the step to
        // -1 at once.
        m_SeqStep = SellApply;
        applySale();
        break;
    }
    case ChargeLogWait:
    case ChargeLog: {
        // Success and failure of the charge log both end here. Only Waiting keeps the step for
        // another frame.
        if (runChargeLogStepAfterShop(m_ChargeLogs, 3.0f) == NetOutcome::Waiting)
            return;
        m_SeqStep = -1;
        break;
    }
    default: break;
    }
}

void SceneEdit::removeAgreeDetail()
{
    removeChildByTag(kAgreeDetailTag);
}

void SceneEdit::openAgreeDetail()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataHero* hero = pd->getDataHero(m_SelectedHeroIndex);
    if (hero == nullptr) {
        m_SeqStep = AgreeAsk;
        return;
    }
    // The hero's position picks the popup: a User hero can only be viewed, a Rental hero can be
    // kept for gems, and the remaining positions use this initial kind with the sale as the second
    // button.
    EHeroDetailKind kind = HeroDetailKindAgreementRel;
    LayerHeroDetail::Callbacks buttons;
    const std::vector<int32_t> gems = {hero->gem};
    const std::vector<int32_t> price = {static_cast<int32_t>(pd->getHeroSalePrice(hero))};
    switch (hero->position) {
    case HeroPositionUser:
        talk("comment_edit_navi_cant_sell_hero");
        kind = HeroDetailKindSimple;
        buttons = {[this] { m_SeqStep = AgreeAsk; }};
        break;
    case HeroPositionRental:
        talk("comment_edit_navi_agree_check", &gems);
        kind = HeroDetailKindAgreementEx;
        buttons = {[this] {
                       playSe(SoundSeCancel);
                       engine::Node* popup = getChildByTag(kAgreeDetailTag);
                       engine::Node* window =
                           popup != nullptr ? popup->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
                       // The step changes only after the closing animation, so the list is not
                       // polled while the popup is still moving. Without a window to animate, the
                       // same ending runs directly.
                       auto done = [this] {
                           m_SeqStep = AgreeAsk;
                           removeAgreeDetail();
                       };
                       if (window == nullptr) {
                           done();
                           return;
                       }
                       CmUtil::runClosePopupWindowAction(window, done);
                   },
                   [this] { m_SeqStep = AgreeGemCheck; }};
        break;
    default:
        talk("comment_edit_navi_sell_hero", &price);
        buttons = {[this] { m_SeqStep = AgreeAsk; }, [this] { m_SeqStep = SellAsk; }};
        break;
    }
    LayerHeroDetail* detail = LayerHeroDetail::create(kind, *hero, buttons, "", kHeroDetailTag, true, true);
    if (detail == nullptr) {
        m_SeqStep = AgreeAsk;
        return;
    }
    addChild(detail, 4, kAgreeDetailTag);
}

void SceneEdit::openContractGemShop()
{
    // The detail goes before the shop opens. A detail for the same hero is built afresh once the
    // shop is closed.
    removeAgreeDetail();
    openGemShop(
        ScreenKindPartyEdit, GetChargePartyEdit, NodeTagTabBar,
        [this] {
            setTabButtonIs(true, NodeTagTabBar);
            // The chosen index is still set, so AgreeWaitChoice opens this hero's detail again on
            // its next pass and the player can try the contract with the new balance.
            m_SeqStep = AgreeWaitChoice;
        },
        [this](const SPaymentInfo& info) {
            KPLOG("購入通知受信.");
            m_PaymentPrice = info.payment;
            m_PaymentGem = info.charge;
            // The purchase callback only moves the step; the log itself is sent by the
            // ChargeLogWait case from the frame loop.
            m_SeqStep = ChargeLogWait;
            m_SeqFrame = 0;
        });
}

void SceneEdit::applyContract()
{
    ContractEffect::add(this, 5, kEffectLayerTag, m_ContractHeroNo, true);
}

void SceneEdit::runContractEffect()
{
    // The counter goes up before the call, and nothing below runs until the effect reports its
    // end. Setting the step to -1 then keeps the message from being shown a second time.
    if (!ContractEffect::step(getChildByTag(kEffectLayerTag), ++m_SeqFrame))
        return;
    m_SeqStep = -1;
    const std::vector<int32_t> values = {m_ContractHeroNo};
    if (LayerHeroList* list = getHeroList())
        list->updateScroll();
    showYesMessage(
        "comment_cm_get_hero", kDialog, 6,
        [this] {
            removeChildByTag(kEffectLayerTag);
            removeAgreeDetail();
            m_SeqStep = AgreeAsk;
            m_SeqFrame = 0;
        },
        &values);
}

void SceneEdit::applySale()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataHero* hero = pd->getDataHero(m_SelectedHeroIndex);
    // Set before the record is looked up, so neither a missing hero nor the open message can bring
    // the sale round again.
    m_SeqStep = -1;
    if (hero == nullptr)
        return;
    // Price and id are taken from the record while it exists: hero points at the entry that
    // deleteHero removes, so it must not be read after that call.
    const unsigned price = pd->getHeroSalePrice(hero);
    pd->addValGold(static_cast<int>(price));
    pd->deleteHero(hero->trnHeroId);
    playSe(SoundSePurchase);
    const std::vector<int32_t> values = {static_cast<int32_t>(price)};
    showYesMessage(
        "comment_edit_sell_hero", kDialog, 5,
        [this] {
            removeAgreeDetail();
            m_SeqStep = AgreeAsk;
        },
        &values);
    if (LayerHeroList* list = getHeroList())
        list->updateScroll();
}

} // namespace velorin
