/*
 * Collects the names of the sprite sheets to load and drives the loading from update() with a
 * small state machine. init() clears both caches, puts up the screen and enters StateLoading;
 * seqLoading() lets the first frames pass and then calls threadLoadingMenu(), which returns only
 * when the whole list has been handed to the loaders. The following update turns StateDone into
 * the flag that getIsFinish() returns. Nothing here removes the layer.
 */
#include "Layer/HbdLayerLoading.h"

#include "Platform/PlatformIF.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace velorin {

namespace {

enum { StateIdle = 0, StateLoading = 1, StateDone = 2 };
constexpr int kNormalEnemyBase = 1000;

} // namespace

// A sheet can be listed twice, for example when a hero in getDataHero() is also marked by
// isGetHero(). The records the lookups return are dropped, so those calls matter only for what
// they do inside VleIF.
std::vector<std::string> menuWarmUpSheets()
{
    Playdata* playdata = Playdata::getInstance();
    velorinengine::VleIF* vle = velorinengine::VleIF::getInstance();
    std::vector<std::string> sheets;
    for (const SPlaydataHero& hero : playdata->getDataHero()) {
        vle->getHeroInfo(hero.heroId);
        sheets.push_back("hero_no" + std::to_string(hero.heroId));
    }
    for (const auto& [id, count] : playdata->getItemMaterial()) {
        vle->getMaterialInfo(id);
        sheets.push_back("material_no" + std::to_string(id));
    }
    // Without a setting record the three limits are 0, the loops below do not run, and only the
    // player's own heroes and materials are listed.
    const velorinengine::SSettingInfo* setting = vle->getSettingInfo();
    const int heroMax = setting != nullptr ? setting->heroMaxNo : 0;
    const int bossMax = setting != nullptr ? setting->bossMaxNo : 0;
    const int enemyMax = setting != nullptr ? setting->enemyMaxNo : 0;
    for (int i = 1; i <= heroMax; ++i) {
        if (playdata->isGetHero(i)) {
            vle->getHeroInfo(i);
            sheets.push_back("hero_no" + std::to_string(i));
        }
    }
    for (int i = 1; i <= bossMax; ++i) {
        if (playdata->isGetEnemy(i)) {
            vle->getEnemyInfo(i);
            sheets.push_back("enemy_no" + std::to_string(i));
        }
    }
    for (int i = 1; i <= enemyMax; ++i) {
        // Bosses and normal enemies share isGetEnemy() and the enemy_no prefix; the base keeps
        // their numbers apart, so i = 1 gives 1001 and the sheet enemy_no1001.
        const int number = kNormalEnemyBase + i;
        if (playdata->isGetEnemy(number)) {
            vle->getEnemyInfo(number);
            sheets.push_back("enemy_no" + std::to_string(number));
        }
    }
    return sheets;
}

LayerLoading* LayerLoading::create(ELoadingKind kind, int value)
{
    auto* layer = new LayerLoading();
    if (!layer->init(kind, value)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerLoading::~LayerLoading()
{
    pif::PlatformIF::closeIndicator();
    // The name is still empty when initWithColor() failed, and then there is no picture to drop
    // from the cache.
    if (!m_PictureName.empty())
        engine::TextureCache::getInstance()->removeTextureForKey(m_PictureName);
}

bool LayerLoading::init(ELoadingKind kind, int value)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 255)))
        return false;
    // The caches are emptied before the picture is created, since clearing afterwards would drop
    // the picture's texture again.
    engine::TextureCache::getInstance()->removeAllTextures();
    velorinengine::VleIF::getInstance()->cacheClear();
    m_Kind = kind;
    m_Value = value;
    m_PictureName = kPicture;
    if (engine::Sprite* picture = engine::Sprite::create(m_PictureName)) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(320, 568);
        addChild(picture);
    }
    m_Message = engine::Label::createWithSystemFont(Localization::getInstance()->getString("inapp_loading_msg"),
                                                    CmUtil::kFont, 25);
    m_Message->setColor(engine::Color3B::WHITE);
    m_Message->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    m_Message->setPosition(540, 12);
    addChild(m_Message, 1);
    pif::PlatformIF::showIndicator(pif::EIndicatorKind_Default, 0.94f, 0.03f);
    m_State = StateLoading;
    Sound::getInstance()->stopBgm();
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerLoading::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerLoading::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerLoading::update(float dt)
{
    engine::LayerColor::update(dt);
    if (m_State == StateLoading) {
        seqLoading();
    } else if (m_State == StateDone) {
        m_Finished = true;
        m_State = StateIdle;
    }
}

void LayerLoading::seqLoading()
{
    if (m_Phase == 0) {
        // The counter is compared before it is raised: the updates see 0, 1 and 2, the third one
        // sets the phase, and loading starts on the fourth.
        if (m_FrameCount++ > 1)
            m_Phase = 1;
        return;
    }
    if (m_Kind == LoadingKindMenu)
        threadLoadingMenu();
}

void LayerLoading::threadLoadingMenu()
{
    // Despite the method's name this runs synchronously inside update(), so no frame is drawn
    // until the loop ends.
    for (const std::string& sheet : menuWarmUpSheets())
        velorinengine::VleManager::getInstance()->loadTexture(sheet);
    for (const char* chip : kMapChips)
        engine::TextureCache::getInstance()->addImage(chip);
    m_State = StateDone;
}

} // namespace velorin
