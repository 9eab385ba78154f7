#include "Scene/SceneBlacksmithStandIn.h"

#include "Scene/HbdSceneGameResult.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/MasterLookup.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Button.h"
#include "engine/Label.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kStartIndexFromResult = 2;
constexpr int kStartIndexBackToResult = 4;

void addButton(engine::Node* parent, const std::string& name, float y, int tag, const std::function<void()>& onTap)
{
    engine::Button* button = engine::Button::create(name + "_off.png", name + "_on.png", name + "_off.png");
    if (button == nullptr)
        return;
    button->setPosition(320, y);
    button->addTouchEventListener([onTap](engine::Ref* sender, engine::Widget::TouchEventType type) {
        if (type != engine::Widget::TouchEventType::ENDED)
            return;
        CmUtil::buttonLockFree(sender, 0.5f);
        onTap();
    });
    parent->addChild(button, 1, tag);
}

} // namespace

engine::Scene* SceneBlacksmithStandIn::createScene(ECmMenu menu, bool fade)
{
    auto* screen = new SceneBlacksmithStandIn();
    if (!screen->init()) {
        // Not yet handed to the autorelease pool, so a screen whose init() failed must be deleted
        // by hand.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen->createSceneBase(menu, fade);
}

bool SceneBlacksmithStandIn::init()
{
    if (!SceneStandIn::init("SceneBlacksmith", SaveTypeBlacksmith))
        return false;
    // Kept in a member because back() later overwrites the start index with 4.
    m_FromResult = Playdata::getInstance()->getSceneStartIndex() == kStartIndexFromResult;
    if (m_FromResult)
        KPLOG("the blacksmith stand-in sells materials for the result");
    if (m_FromResult) {
        addButton(this, "commn_button_yes", 400, kSellButtonTag, [this] { sellSurplus(); });
        addButton(this, "commn_button_back", 250, kBackButtonTag, [this] { back(); });
    }
    return true;
}

void SceneBlacksmithStandIn::sellSurplus()
{
    Playdata* pd = Playdata::getInstance();
    // Signed, so that a box with room gives a negative number and not a huge one: 95 held with
    // room for 100 gives -5, and nothing is sold.
    const int over = static_cast<int>(pd->getItemMaterialNum()) - pd->getValStockMaterial();
    if (over <= 0)
        return;
    const auto& held = pd->getItemMaterial();
    const auto most =
        std::max_element(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == held.end() || most->second <= 0)
        return;
    const int no = most->first;
    // With 105 held, room for 100 and 3 of the largest material, over is 5 and 3 are sold; the
    // remaining 2 are left for another tap.
    const int count = std::min(over, most->second);
    const velorinengine::SMaterialInfo* info = MasterLookup::current().material(no);
    pd->addValItemMaterial(no, -count);
    pd->addValItemMaterialSell(no, count);
    pd->addValGold(info != nullptr ? ResultRules::saleGold(info->sellPrice, count) : 0);
}

void SceneBlacksmithStandIn::back()
{
    if (m_Leaving || !m_FromResult)
        return;
    Playdata* pd = Playdata::getInstance();
    if (pd->getItemMaterialNum() > static_cast<unsigned>(pd->getValStockMaterial())) {
        if (getChildByTag(kMessageTag) == nullptr) {
            engine::Label* message = engine::Label::createWithSystemFont(
                Localization::getInstance()->getString("comment_result_material_msg"), CmUtil::kFont, 25);
            message->setPosition(320, 700);
            addChild(message, 1, kMessageTag);
        }
        return;
    }
    // Set before the result is made, so the index is in place if the new screen reads it while
    // starting up, as init() does here.
    pd->setSceneStartIndex(kStartIndexBackToResult);
    engine::Scene* result = SceneGameResult::createScene(CmMenuMenu, false);
    if (result == nullptr)
        return;
    // Set only once there is a scene to go to, so after a failed creation the button still
    // answers.
    m_Leaving = true;
    replaceWithScene(result);
}

} // namespace velorin
