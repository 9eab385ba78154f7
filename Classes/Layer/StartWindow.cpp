#include "Layer/StartWindow.h"

#include "Scene/HbdSceneBaseTypes.h"
#include "System/HbdCommnUtility.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Scale9Sprite.h"

namespace velorin {

namespace {
constexpr const char* kWindowPicture = "img_window_base.png";
constexpr float kWindowWidth = 600.0f;
} // namespace

engine::Node* openStartWindow(engine::Node* parent, float height, int z)
{
    engine::Scale9Sprite* window = engine::Scale9Sprite::create(kWindowPicture, engine::Rect(25, 25, 50, 50));
    if (window == nullptr) {
        KPLOG("no window picture %s", kWindowPicture);
        window = engine::Scale9Sprite::create();
    }
    window->setContentSize(engine::Size(kWindowWidth, height));
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(320, 568);
    parent->addChild(window, z, NodeTagDialogWindow);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    return window;
}

} // namespace velorin
