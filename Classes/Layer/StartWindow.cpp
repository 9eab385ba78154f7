/*
 * Builds the start-screen window and the animated figure inside it. openStartWindow picks a
 * background, sizes and places it, attaches it and starts the opening action; addRunningHero takes
 * such a window and centres the figure from its content size, so the window has to be sized first.
 */
#include "Layer/StartWindow.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdSceneBaseTypes.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

#include <iterator>

namespace velorin {

namespace {

constexpr const char* kWindowPicture = "img_window_base.png";
constexpr float kWindowWidth = 600.0f;
constexpr const char* kHeroFrames[] = {"img_hero_seq1.png", "img_hero_seq2.png"};
constexpr float kHeroFrameSeconds = 0.5f;

engine::Scale9Sprite* makeWindowPicture()
{
    const engine::Rect insets(25, 25, 50, 50);
    // Tries the sprite frame, then a file of the same name, then an empty nine-slice, so a missing
    // picture still leaves a window to size and fill.
    if (engine::Scale9Sprite* window = engine::Scale9Sprite::createWithSpriteFrameName(kWindowPicture, insets))
        return window;
    if (engine::Scale9Sprite* window = engine::Scale9Sprite::create(kWindowPicture, insets))
        return window;
    KPLOG("no window picture %s", kWindowPicture);
    return engine::Scale9Sprite::create();
}

} // namespace

engine::Node* openStartWindow(engine::Node* parent, float height, int z)
{
    engine::Scale9Sprite* window = makeWindowPicture();
    window->setContentSize(engine::Size(kWindowWidth, height));
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(320, 568);
    parent->addChild(window, z, NodeTagDialogWindow);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    return window;
}

engine::Sprite* addRunningHero(engine::Node* window)
{
    engine::Sprite* hero = CmUtil::getSprite(kHeroFrames[0]);
    // An empty sprite takes the place of a missing first picture, so the animation still has a
    // node to run on.
    if (hero == nullptr)
        hero = engine::Sprite::create();
    const engine::Size size = window->getContentSize();
    // In a window 600 wide and 400 high the hero stands at (300, 160).
    hero->setPosition(size.width * 0.5f, size.height * 0.5f - 40);
    window->addChild(hero);
    engine::Animation* animation =
        engine::Animation::create({std::begin(kHeroFrames), std::end(kHeroFrames)}, kHeroFrameSeconds);
    animation->setRestoreOriginalFrame(true);
    hero->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return hero;
}

} // namespace velorin
