// Home screen: the rental heroes on offer, an expired rental hero released or kept for gems.

#include "Scene/HbdSceneHome.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/ContractEffect.h"
#include "System/Character/HbdHero.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdChargeLog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "engine/ActionInstant.h"
#include "engine/Button.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"

namespace velorin {

namespace {

// Runs three step machines of the home scene: renting a hero from the offered list, asking what to
// do with an expired rental hero, and keeping that hero for gems. m_SeqStep selects the case to
// run; -1 matches none, so a sequence rests until a button or dialog callback writes the next
// step. The list sequence takes the chosen row from m_SelectIndex. The two expired-hero sequences
// share m_RentalEndHeroId, look the hero up in Playdata by it, and clear it once the hero is
// released or kept, before handing control back to SeqCheckNew. Local data changes after
// runNetStep reports Ok.
constexpr int kAllTabsButHome = 47;

// A row of the rental list, or null outside it.
bool rentalAt(int row, SPlaydataHero& hero)
{
    // Works on a copy of the list and copies the row out as well, so the caller's hero stays valid
    // if NetCom replaces its list later.
    const std::vector<SPlaydataHero> list = NetCom::getInstance()->getRentalHeroList();
    // Covers the -1 that m_SelectIndex holds when nothing is chosen, as well as a row past the end
    // of a list that has become shorter. The caller's hero is left untouched in both cases.
    if (row < 0 || row >= static_cast<int>(list.size()))
        return false;
    hero = list[static_cast<size_t>(row)];
    return true;
}

} // namespace

// ---- Sequence 3: the rental heroes on offer ----

void SceneHome::seqRentalHero()
{
    // Steps 0 and 1 request the list, 2 opens the window, 3 fills it and then talks, 4 waits for a
    // row, 5 rents the chosen hero. Closing a detail leads back to 3 with m_SeqFrame at 1, which
    // repeats the talk without building a second table.
    switch (m_SeqStep) {
    case 0:
    case 1:
        m_ListKind = ListRental;
        m_SeqStep = 1;
        // Until the outcome is Ok the step stays at 1, so the next pass comes through here again.
        if (runNetStep(m_Net, 3.0f, [] { return NetCom::getInstance()->getRentalList(); }) == NetOutcome::Ok)
            m_SeqStep = 2;
        break;
    case 2:
        openListWindow(ListRental, kRentalWindow, "title_rental");
        m_SeqFrame = 0;
        m_SeqStep = 3;
        break;
    case 3:
        // Frame 0 builds the table and returns; the talk follows on the next pass. Callbacks that
        // come back to step 3 must set m_SeqFrame to 1, or another table would be added over the
        // one already there.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            if (engine::Node* window = getChildByTag(kRentalWindow)) {
                const engine::Size size = window->getContentSize();
                // The content height is 180 per offered hero: three heroes give 540.
                const float content = 180.0f * static_cast<float>(NetCom::getInstance()->getRentalHeroList().size());
                engine::TableView* table = addTable(window, kRentalTable, engine::Size(size.width, size.height - 110),
                                                    engine::Vec2(0, 30), content, 20);
                // Refreshes the remaining times once a second. The action runs on the table
                // itself, so it ends with the table and needs no separate stop.
                table->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::CallFunc::create([this] { updateRentalHeroCell(); }),
                                             engine::DelayTime::create(1.0f), nullptr)));
            }
            return;
        }
        addTalkDailog("comment_home_navi_rental_hero");
        m_SeqFrame = 0;
        m_SeqStep = 4;
        break;
    case 4:
        // Step 4 polls for a chosen row. openRentalDetail parks the sequence at once, so the same
        // choice does not open a second detail on the next pass.
        if (m_SelectIndex >= 0)
            openRentalDetail(m_SelectIndex);
        break;
    case 5: {
        // The row is looked up again inside the request; if it is no longer in the list, the
        // lambda returns false and getRentalStart is not called.
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [this] {
            SPlaydataHero hero;
            return rentalAt(m_SelectIndex, hero) && NetCom::getInstance()->getRentalStart(hero.trnHeroId);
        });
        if (outcome != NetOutcome::Ok)
            return;
        m_SeqStep = -1;
        SPlaydataHero hero;
        if (!rentalAt(m_SelectIndex, hero))
            return;
        // The hero enters the local data after the server has accepted the rental. From then on
        // openRentalDetail finds its trnHeroId and treats the row as already rented.
        Playdata::getInstance()->addDataHero(hero, true);
        const std::vector<int32_t> values = {hero.heroId};
        // The step stays at -1 while the message is open. Its callback puts the sequence back to
        // the filled list with no row chosen, then closes the detail that is still underneath.
        showMessage("comment_home_start_rental", &values, [this] {
            m_SeqStep = 3;
            m_SeqFrame = 1;
            m_SelectIndex = -1;
            closeRentalDetail();
        });
        break;
    }
    default: break;
    }
}

// Shows the detail of one offered row. The hero counts as rented if its trnHeroId is already among
// the player's heroes, and that decides the kind of detail, the talk and whether a rent button is
// passed. The sequence stays parked at -1 while the detail is open; ways out without a detail
// restore step 4 and clear the choice.
void SceneHome::openRentalDetail(int row)
{
    SPlaydataHero hero;
    m_SeqStep = -1;
    // A row the server sent without a hero (heroId 0) has no detail to show.
    if (!rentalAt(row, hero) || hero.heroId < 1) {
        m_SelectIndex = -1;
        m_SeqStep = 4;
        return;
    }
    Playdata* pd = Playdata::getInstance();
    const bool rented = pd->getHeroIndex(hero.trnHeroId) != -1;
    LayerHeroDetail::Callbacks buttons = {[this] { closeRentalDetail(); }};
    // The close callback comes first in the list and the rent callback second. A rented hero gets
    // the close callback alone, so it cannot be rented twice from here.
    if (!rented) {
        buttons.push_back([this, pd] {
            // Renting needs a free place: with room for 30 heroes, 29 owned lets the request start
            // and 30 owned shows the message. In the full case the step stays at -1 and the detail
            // remains open.
            if (pd->getHeroNum() < pd->getValStockHero()) {
                m_SeqStep = 5;
                return;
            }
            showMessage("comment_home_get_hero_max", nullptr, {});
        });
    }
    LayerHeroDetail* detail = LayerHeroDetail::create(rented ? HeroDetailKindRentalUse : HeroDetailKindRental, hero,
                                                      buttons, "", kHeroDetailTag, true, true);
    // Without a layer there is no button to leave by, so the step must be restored here or the
    // list would stop reacting.
    if (detail == nullptr) {
        m_SelectIndex = -1;
        m_SeqStep = 4;
        return;
    }
    addTalkDailog(rented ? "comment_home_navi_hero_detail_use" : "comment_home_navi_hero_detail");
    addChild(detail, 3, kRentalDetail);
}

// Returns from the detail to the list. The reset is handed to the closing animation as its
// callback, so the layer is removed by that callback and not while it is still being animated. If
// no detail exists, the same reset runs directly.
void SceneHome::closeRentalDetail()
{
    engine::Node* detail = getChildByTag(kRentalDetail);
    auto back = [this] {
        removeChildByTag(kRentalDetail);
        // Step 3 with frame 1 skips the table building and repeats the navigator's talk before
        // step 4 polls again. The choice has to be cleared, or step 4 would reopen the same hero.
        m_SeqStep = 3;
        m_SeqFrame = 1;
        m_SelectIndex = -1;
    };
    if (detail == nullptr) {
        back();
        return;
    }
    CmUtil::runClosePopupWindowAction(detail, back);
}

void SceneHome::addRentalHeroCell(engine::TableViewCell* cell, int row)
{
    // Table cells are reused for other rows, so the old block goes first. A row with no hero or no
    // hero record then leaves the cell empty instead of showing the previous hero.
    cell->removeChildByTag(kRentalBlock);
    SPlaydataHero hero;
    const velorinengine::SHeroInfo* info =
        rentalAt(row, hero) ? velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId) : nullptr;
    if (info == nullptr)
        return;
    // The row is captured by value, so the button reports the row this block was built for.
    // Reusing the cell replaces the block and its callback together.
    engine::Sprite* block =
        addRentalHeroBlock(cell, *info, hero.lv, [this, row](engine::Ref* sender, engine::Widget::TouchEventType type) {
            listButtonCb(sender, type, row);
        });
    if (block == nullptr)
        return;
    block->setPositionX(30);
    updateRentalHeroCell();
}

// Builds one hero block and attaches it to the parent under kRentalBlock, the tag by which the
// cell code removes it and the refresh finds it. Returns null, with nothing added, if the
// background sprite is missing. The remaining-time label starts empty; updateRentalHeroCell fills
// it.
engine::Sprite* SceneHome::addRentalHeroBlock(engine::Node* parent, const velorinengine::SHeroInfo& hero, int level,
                                              const engine::Widget::ccWidgetTouchCallback& detailCallback)
{
    engine::Sprite* block = CmUtil::getSprite("commn_window_11.png");
    if (block == nullptr)
        return nullptr;
    const velorinengine::SHeroInfo* info = &hero;
    block->setAnchorPoint(engine::Vec2(0, 0));
    parent->addChild(block, 0, kRentalBlock);
    const engine::Size size = block->getContentSize();
    engine::Button* detail = engine::Button::create("commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png",
                                                    "commn_button_detailinfo_on.png", engine::TextureResType::PLIST);
    detail->setPressedActionEnabled(true);
    detail->setPosition(engine::Vec2(510, 70));
    detail->addTouchEventListener(detailCallback);
    // Depth 2 keeps the detail button above the dark cover, which updateRentalHeroCell adds at
    // depth 1 over the texts and the figure at depth 0.
    block->addChild(detail, 2, kRentalDetailButton);
    // Without a figure there is no face either, since the figure supplies the face's file name.
    // The block is still completed with its texts.
    if (Hero* figure = Hero::create(*info, CharDirDown, false)) {
        figure->setPosition(170, 70);
        block->addChild(figure, 0, 300017);
        if (engine::Sprite* face = CmUtil::getSprite(figure->getFaceFileName(FaceNormal))) {
            face->setPosition(70, 70);
            block->addChild(face, 0, 300016);
        }
    }
    Localization* text = Localization::getInstance();
    engine::Label* name = engine::Label::createWithSystemFont(text->getString(info->name), CmUtil::kFont, 25);
    name->setAnchorPoint(engine::Vec2(0, 1));
    name->setPosition(10, size.height - 10);
    block->addChild(name, 0, kRentalName);
    engine::Label* remaining = engine::Label::createWithSystemFont("", CmUtil::kFont, 25);
    // Anchored at the top right, so the text grows to the left when the time is written later and
    // stays inside the block.
    remaining->setAnchorPoint(engine::Vec2(1, 1));
    remaining->setPosition(size.width - 10, size.height - 10);
    block->addChild(remaining, 0, kRentalRemaining);
    const struct {
        std::string text;
        float y;
        int tag;
    } lines[] = {
        {text->getString("word_class") + " : " + CmUtil::getStrHeroClass(info->classNo), 95, 300022},
        {text->getString("word_type") + " : " + CmUtil::getStrHeroType(info->typeNo), 67.5f, 300023},
        {text->getString("word_level") + " : " + std::to_string(level), 40, 300024},
    };
    for (const auto& line : lines) {
        engine::Label* label = engine::Label::createWithSystemFont(line.text, CmUtil::kFont, 22);
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(225, line.y);
        block->addChild(label, 0, line.tag);
    }
    return block;
}

// Rewrites the remaining times and darkens the rows of heroes the player already has. The table's
// timer calls it once a second and a freshly filled cell calls it too, so it must cope with a
// missing window or table and with being repeated.
void SceneHome::updateRentalHeroCell()
{
    engine::Node* window = getChildByTag(kRentalWindow);
    auto* table = window != nullptr ? dynamic_cast<engine::TableView*>(window->getChildByTag(kRentalTable)) : nullptr;
    if (table == nullptr)
        return;
    const std::vector<SPlaydataHero> list = NetCom::getInstance()->getRentalHeroList();
    // One reading of the time serves the whole pass, so the rows are compared against the same
    // moment.
    const long now = static_cast<long>(NetTime::getInstance()->getTimeSec());
    for (size_t row = 0; row < list.size(); ++row) {
        // The table holds cells for rows in view; a row scrolled out gives null and is skipped, as
        // is a cell without a block or label.
        engine::TableViewCell* cell = table->cellAtIndex(static_cast<ssize_t>(row));
        engine::Node* block = cell != nullptr ? cell->getChildByTag(kRentalBlock) : nullptr;
        auto* label = block != nullptr ? dynamic_cast<engine::Label*>(block->getChildByTag(kRentalRemaining)) : nullptr;
        if (label == nullptr)
            continue;
        // The lookup by tag keeps the cover to one per block. Without it another half-transparent
        // layer would be added every second and the row would grow darker.
        if (Playdata::getInstance()->getDataHero(list[row].trnHeroId) != nullptr &&
            block->getChildByTag(kRentalCover) == nullptr) {
            engine::LayerColor* cover = engine::LayerColor::create(
                engine::Color4B(0, 0, 0, 128), block->getContentSize().width, block->getContentSize().height);
            block->addChild(cover, 1, kRentalCover);
            CmUtil::makeLayoutIsRentalWindow(cover);
        }
        label->setString(Localization::getInstance()->getString("word_remnant") + " : " +
                         Util::getInstance()->diffTimeFmt(now, list[row].rentalEndDate));
    }
}

// ---- Sequence 4: an expired rental hero ----

void SceneHome::openExpiredDetail(bool animate)
{
    // The hero may have left the local data since the id was stored; the news checks then take
    // over again.
    SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_RentalEndHeroId);
    if (hero == nullptr) {
        setSequence(SeqCheckNew);
        return;
    }
    const std::vector<int32_t> values = {hero->gem};
    addTalkDailog("comment_home_navi_agreement", &values);
    // The order of the callbacks matters: the first does nothing, the second starts keeping the
    // hero for gems, the third leads to the release question.
    LayerHeroDetail::Callbacks buttons = {[] {}, [this] { setSequence(SeqGetHero); }, [this] { m_SeqStep = 2; }};
    LayerHeroDetail* detail =
        LayerHeroDetail::create(HeroDetailKindAgreementEx, *hero, buttons, "", kHeroDetailTag, animate, false);
    if (detail == nullptr) {
        // Nothing to show for a hero without a record: the release question still comes, so
        // nothing is sold unasked.
        m_SeqStep = 2;
        return;
    }
    addChild(detail, 3, kExpiredDetail);
}

void SceneHome::seqRentalEnd()
{
    // Step 0 talks, 1 shows the detail, 2 asks whether to release, 3 sends the release and 4
    // removes the hero locally. Answering no in step 2 returns to step 1.
    switch (m_SeqStep) {
    case 0:
        if (m_RentalEndHeroId.empty()) {
            setSequence(SeqCheckNew);
            return;
        }
        addTalkDailog("comment_home_navi_rental_end");
        runStepWait(1.0f, [this] { m_SeqStep = 1; });
        break;
    case 1: {
        m_SeqStep = -1;
        // A detail still on screen, as after a no to the release question, is swapped for a new
        // one without the opening animation. On the first showing there is none to replace and the
        // animation runs.
        const bool replaced = getChildByTag(kExpiredDetail) != nullptr;
        removeChildByTag(kExpiredDetail);
        openExpiredDetail(!replaced);
        break;
    }
    case 2: {
        m_SeqStep = -1;
        addTalkDailog("comment_home_navi_rental_advice");
        LayerYesNo* question = LayerYesNo::create(
            [this] {
                m_SeqStep = 3;
                m_SeqFrame = 0;
            },
            [this] { m_SeqStep = 1; }, kYesNo);
        if (question != nullptr)
            addChild(question, 5);
        break;
    }
    case 3: {
        // The request captures its own copy of the id, so it does not depend on the member while
        // it is pending.
        const std::string id = m_RentalEndHeroId;
        if (runNetStep(m_Net, 3.0f, [id] { return NetCom::getInstance()->sellHero(id, 0); }) == NetOutcome::Ok)
            m_SeqStep = 4;
        break;
    }
    case 4: {
        m_SeqStep = -1;
        Playdata* pd = Playdata::getInstance();
        // The heroId for the message has to be read before deleteHero, because the pointer refers
        // to the player's data and must not be used after the deletion. A hero that is already
        // gone gives 0.
        const SPlaydataHero* hero = pd->getDataHero(m_RentalEndHeroId);
        const std::vector<int32_t> values = {hero != nullptr ? hero->heroId : 0};
        pd->deleteHero(m_RentalEndHeroId);
        m_RentalEndHeroId.clear();
        showMessage("comment_home_leave_hero", &values, [this] {
            removeChildByTag(kExpiredDetail);
            setSequence(SeqCheckNew);
        });
        break;
    }
    default: break;
    }
}

// ---- Sequence 5: keeping the expired hero for gems ----

void SceneHome::openKeepGemShop()
{
    // The expired detail is removed before the shop opens. If the shop is left without buying,
    // SeqRentalEnd finds no old detail and opens a new one with its animation.
    removeChildByTag(kExpiredDetail);
    openGemShop(
        ScreenKindHome, GetChargeHomeRental, kAllTabsButHome,
        [this] {
            removeChildByTag(kKeepConfirm);
            setSequence(SeqRentalEnd);
        },
        [this](const SPaymentInfo& info) {
            KPLOG("購入通知受信.");
            // Price and gem amount of the purchase are stored first, then the charge-log steps
            // begin. Once these finish they lead to KeepAsk, which compares the balance with the
            // hero's price again.
            m_PaymentPrice = info.payment;
            m_PaymentGem = info.charge;
            m_SeqStep = KeepChargeLogWait;
            m_SeqFrame = 0;
        });
}

void SceneHome::showKeepAnimation(const SPlaydataHero& hero)
{
    ContractEffect::add(this, 4, kKeepLayer, hero.heroId, false);
}

void SceneHome::seqGetHero()
{
    Playdata* pd = Playdata::getInstance();
    // Looked up anew on each pass, since the hero can be missing by then; the cases below deal
    // with null themselves.
    const SPlaydataHero* hero = pd->getDataHero(m_RentalEndHeroId);
    switch (m_SeqStep) {
    case KeepAsk:
        m_SeqStep = -1;
        // Having exactly the price is enough: with a price of 5, a balance of 5 opens the
        // confirmation and 4 leads to the shop. A hero that is no longer found also takes the shop
        // branch.
        if (hero != nullptr && pd->getValCharge() >= static_cast<unsigned>(hero->gem)) {
            SBuyItemInfo info;
            const velorinengine::SHeroInfo* record = velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId);
            // The warrior is created just to ask for the file name of its face. Without a hero
            // record the icon is left unset.
            if (Warrior* figure = record != nullptr ? Warrior::create(*record, CharDirDown) : nullptr)
                info.icon = figure->getFaceFileName(FaceNormal);
            info.title = "title_agree_change";
            info.itemKind = velorinengine::MoneyCharge;
            info.price = hero->gem;
            removeChildByTag(kKeepConfirm);
            LayerBuyItem* confirm = LayerBuyItem::create(
                info,
                [this] {
                    m_SeqFrame = 0;
                    m_SeqStep = KeepContract;
                },
                [this] { setSequence(SeqRentalEnd); }, kKeepConfirm);
            if (confirm != nullptr)
                addChild(confirm, 5000, kKeepConfirm);
            return;
        }
        addTalkDailog("comment_home_navi_lack_charge");
        runStepWait(0.5f, [this] { openKeepGemShop(); });
        break;
    case KeepContract: {
        if (hero == nullptr) {
            setSequence(SeqCheckNew);
            return;
        }
        // A copy keeps the id and price the same for the request and for the booking after it,
        // whatever happens to the entry in Playdata.
        const SPlaydataHero kept = *hero;
        const NetOutcome outcome =
            runNetStep(m_Net, 3.0f, [kept] { return NetCom::getInstance()->getRentalHero(kept.trnHeroId, kept.gem); });
        if (outcome != NetOutcome::Ok)
            return;
        // The hero's position and the gem balance change after the server's Ok and in the same
        // pass. A price of 5 is booked as -5.
        pd->chgDataHero(kept.trnHeroId, HeroPositionAgree);
        pd->addValCharge(-kept.gem);
        showKeepAnimation(kept);
        m_SeqFrame = 0;
        m_SeqStep = KeepAnimation;
        break;
    }
    case KeepAnimation: {
        // m_SeqFrame counts the passes of the effect and was set to 0 when it was added. The step
        // repeats until ContractEffect::step reports the end.
        if (!ContractEffect::step(getChildByTag(kKeepLayer), ++m_SeqFrame))
            return;
        m_SeqStep = -1;
        const std::vector<int32_t> values = {hero != nullptr ? hero->heroId : 0};
        showMessage("comment_cm_get_hero", &values, [this] {
            removeChildByTag(kKeepLayer);
            removeChildByTag(kExpiredDetail);
            // The id is cleared when the message is closed and not earlier, because this method
            // looks the hero up by it on each pass until then.
            m_RentalEndHeroId.clear();
            setSequence(SeqCheckNew);
        });
        break;
    }
    case KeepChargeLogWait:
    case KeepChargeLog: {
        const NetOutcome outcome = runChargeLogStepAfterShop(m_ChargeLogs, 3.0f);
        if (outcome == NetOutcome::Ok)
            m_SeqStep = KeepAsk;
        break;
    }
    default: break;
    }
}

} // namespace velorin
