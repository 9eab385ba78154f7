/*
 * Starts engine actions on a node the caller passes in: windows pop or slide, icons loop, and
 * coloured overlays flash or fade. One-shot window moves go through runThen, which chains the
 * callbacks after the motion, while the back-and-forth loops go through runForever. Overlay
 * effects add a child layer sized to the node and take it away at the end of their sequence.
 * Earlier actions on the node are not stopped here, so starting a second move or loop adds to the
 * one still running.
 */
#include "System/HbdCommnUtility.h"

#include "System/HbdSceneBaseTypes.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"

#include <vector>

namespace {

constexpr float kPopupTime = 0.3f;
// Opening starts from this scale and closing ends on it. A closed window therefore stays in the
// tree, almost invisible, until a callback removes it.
constexpr float kPopupSmall = 0.001f;
constexpr float kSideTime = 0.2f;
constexpr float kSideDistance = 640.0f;
constexpr int kDialogWindowTag = NodeTagDialogWindow;
constexpr int kDialogNextIconTag = NodeTagDialogNextIcon;

// On a null node this logs the caller's name, and the caller then returns without running its
// callbacks.
bool present(const engine::Node* node, const char* what)
{
    if (node == nullptr) {
        KPLOG("%s: no node", what);
        return false;
    }
    return true;
}

// The action, then each callback that is set, as one sequence on the node.
void runThen(engine::Node* node, engine::FiniteTimeAction* action, std::initializer_list<CmUtil::Callback> callbacks)
{
    // The action is the first step, so a size of 1 means that no callback was set and the action
    // runs without a Sequence around it. With two callbacks set there are 3 steps, run in the
    // order given.
    std::vector<engine::FiniteTimeAction*> steps{action};
    for (const CmUtil::Callback& callback : callbacks)
        if (callback)
            steps.push_back(engine::CallFunc::create(callback));
    node->runAction(steps.size() == 1 ? action : engine::Sequence::createWithList(steps));
}

// The two halves must cancel out, or the node drifts a little further on each round.
void runForever(engine::Node* node, engine::FiniteTimeAction* there, engine::FiniteTimeAction* back)
{
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(there, back)));
}

// A moving overlay above everything, tinted by the colour; its opacity is set by the caller.
engine::LayerColor* addOverlay(engine::Node* node, const engine::Color4B& color, uint8_t opacity)
{
    const engine::Size size = node->getContentSize();
    engine::LayerColor* overlay = engine::LayerColor::create(color, size.width, size.height);
    // Replaces the alpha that came with the colour, so of the colour only red, green and blue
    // count.
    overlay->setOpacity(opacity);
    overlay->setGlobalZOrder(CmUtil::kOverlayGlobalZ);
    node->addChild(overlay);
    return overlay;
}

engine::CallFunc* removeLater(engine::Node* overlay)
{
    // The reference lives in the callback, so the overlay stays valid until the action is
    // released, even if the node has dropped its children by then.
    engine::RefPtr<engine::Node> keep(overlay);
    return engine::CallFunc::create([keep] { keep->removeFromParentAndCleanup(true); });
}

// Blinks one overlay by showing and hiding it, then removes it. The whole run lasts lead + count *
// (0.05 + interval) seconds: 3 flashes with 0.5 for both take 0.5 + 3 * 0.55 = 2.15. With a count
// of 0 the removal still runs.
void flashRepeated(engine::Node* node, const engine::Color4B& color, int count, float interval, float lead)
{
    engine::LayerColor* overlay = addOverlay(node, color, 64);
    overlay->setVisible(false);
    engine::RefPtr<engine::Node> keep(overlay);
    std::vector<engine::FiniteTimeAction*> steps;
    if (lead > 0)
        steps.push_back(engine::DelayTime::create(lead));
    for (int i = 0; i < count; ++i) {
        steps.push_back(engine::CallFunc::create([keep] { keep->setVisible(true); }));
        steps.push_back(engine::DelayTime::create(0.05f));
        steps.push_back(engine::CallFunc::create([keep] { keep->setVisible(false); }));
        steps.push_back(engine::DelayTime::create(interval));
    }
    steps.push_back(removeLater(overlay));
    // Runs on the node, not on the overlay, so stopping the node's actions midway also cancels the
    // overlay's removal.
    node->runAction(engine::Sequence::createWithList(steps));
}

} // namespace

void CmUtil::runOpenPopupWindowAction(engine::Node* node, const Callback& done, engine::Node* grayoutParent)
{
    if (!present(node, "runOpenPopupWindowAction"))
        return;
    if (grayoutParent != nullptr) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        const engine::Size parent = grayoutParent->getContentSize();
        engine::LayerColor* gray = engine::LayerColor::create(getLayerGrayoutColor(), window.width, window.height);
        // The layer is a child, so its position is in the parent's own coordinates. A 400 by 600
        // parent at (320, 480) gives (-120, -180). If that parent is anchored at its centre and
        // unscaled, this puts the layer's lower left corner on the origin of the parent's own
        // parent.
        gray->setPosition(parent.width / 2 - grayoutParent->getPositionX(),
                          parent.height / 2 - grayoutParent->getPositionY());
        grayoutParent->addChild(gray, kGrayoutZ, kGrayoutTag);
    }
    // Set before the action starts, so the window does not show at full size first. The node's
    // earlier scale is lost, as the action ends at 1.
    node->setScale(kPopupSmall);
    runThen(node, engine::EaseBackOut::create(engine::ScaleTo::create(kPopupTime, 1.0f)), {done});
}

void CmUtil::runClosePopupWindowAction(engine::Node* node, const Callback& first, const Callback& second)
{
    if (!present(node, "runClosePopupWindowAction"))
        return;
    runThen(node, engine::EaseBackIn::create(engine::ScaleTo::create(kPopupTime, kPopupSmall)), {first, second});
}

void CmUtil::runSideInWindowAction(engine::Node* node, const Callback& done, int offset)
{
    if (!present(node, "runSideInWindowAction"))
        return;
    // The place where the node stands at the call is where it ends up, so it must not be in the
    // middle of another slide. From x 320, an offset of 640 starts it at 960; a negative offset
    // brings it in from the left.
    const engine::Vec2 home = node->getPosition();
    node->setPosition(home.x + static_cast<float>(offset), home.y);
    runThen(node, engine::MoveTo::create(kSideTime, home), {done});
}

void CmUtil::runSideOutWindowAction(engine::Node* node, const Callback& first, const Callback& second)
{
    if (!present(node, "runSideOutWindowAction"))
        return;
    // The node is left 640 to the left of its start. Put it back before sliding it in again,
    // because runSideInWindowAction takes the current position as the goal.
    runThen(node, engine::MoveBy::create(kSideTime, engine::Vec2(-kSideDistance, 0)), {first, second});
}

void CmUtil::runSideOutReverseWindowAction(engine::Node* node, const Callback& done)
{
    if (!present(node, "runSideOutReverseWindowAction"))
        return;
    runThen(node, engine::MoveBy::create(kSideTime, engine::Vec2(kSideDistance, 0)), {done});
}

void CmUtil::runSideInReverseWindowAction(engine::Node* node, const Callback& first, const Callback& second)
{
    if (!present(node, "runSideInReverseWindowAction"))
        return;
    const engine::Vec2 to(node->getPositionX() + kSideDistance, node->getPositionY());
    runThen(node, engine::MoveTo::create(kSideTime, to), {first, second});
}

void CmUtil::runDialogImgNextPage(engine::Node* dialog)
{
    engine::Node* window = dialog != nullptr ? dialog->getChildByTag(kDialogWindowTag) : nullptr;
    engine::Node* icon = window != nullptr ? window->getChildByTag(kDialogNextIconTag) : nullptr;
    if (icon == nullptr)
        return;
    icon->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Hide::create(), engine::DelayTime::create(0.5f), engine::Show::create(),
                                 engine::DelayTime::create(0.5f))));
}

void CmUtil::runSideLoopAction(engine::Node* node)
{
    if (!present(node, "runSideLoopAction"))
        return;
    const engine::Vec2 move(node->getContentSize().width / 4, 0);
    // With a rate of 0.5 the move out is quick at first and slows towards the far end, and the way
    // back starts slowly and speeds up. A node 80 wide swings 20 to the right.
    runForever(node, engine::EaseIn::create(engine::MoveBy::create(0.5f, move), 0.5f),
               engine::EaseOut::create(engine::MoveBy::create(0.5f, -move), 0.5f));
}

void CmUtil::runUpDownAction(engine::Node* node)
{
    if (!present(node, "runUpDownAction"))
        return;
    // A quarter of the width, also for this vertical move.
    const engine::Vec2 move(0, node->getContentSize().width / 4);
    runForever(node, engine::EaseIn::create(engine::MoveBy::create(0.5f, move), 0.5f),
               engine::EaseOut::create(engine::MoveBy::create(0.5f, -move), 0.5f));
}

void CmUtil::runFatAction(engine::Node* node)
{
    if (!present(node, "runFatAction"))
        return;
    // ScaleBy multiplies, so the way back is 1 / 1.3 and the node returns to whatever scale it
    // had. A factor of 0.7 would leave 0.91 after one round.
    runForever(node, engine::EaseOut::create(engine::ScaleBy::create(0.5f, 1.3f), 0.5f),
               engine::EaseIn::create(engine::ScaleBy::create(0.5f, 1.0f / 1.3f), 0.5f));
}

void CmUtil::runSmallFatAction(engine::Node* node)
{
    if (!present(node, "runSmallFatAction"))
        return;
    runForever(node, engine::EaseOut::create(engine::ScaleBy::create(0.98f, 1.02f), 0.5f),
               engine::EaseIn::create(engine::ScaleBy::create(0.98f, 1.0f / 1.02f), 0.5f));
}

void CmUtil::runSideLoopAction(engine::Node* node, int direction)
{
    static const engine::Vec2 moves[] = {{-15, 0}, {15, 0}, {0, 15}, {0, -15}};
    // Directions 0 to 3 are left, right, up and down and index the table directly, so the limit
    // must change along with its entries.
    if (!present(node, "runSideLoopAction") || direction < 0 || direction > 3)
        return;
    engine::ActionInterval* nudge = engine::EaseOut::create(engine::MoveBy::create(0.3f, moves[direction]), 0.5f);
    runForever(node, nudge, nudge->reverse());
}

void CmUtil::flashWindow(engine::Node* node, const engine::Color4B& color)
{
    if (!present(node, "flashWindow"))
        return;
    engine::LayerColor* overlay = addOverlay(node, color, 64);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(0.05f), removeLater(overlay)));
}

void CmUtil::flashWindow(engine::Node* node, const engine::Color4B& color, int count)
{
    if (present(node, "flashWindow"))
        flashRepeated(node, color, count, 0.5f, 0.5f);
}

void CmUtil::flashWindow(engine::Node* node, const engine::Color4B& color, int count, float interval)
{
    if (present(node, "flashWindow"))
        flashRepeated(node, color, count, interval, 0.0f);
}

void CmUtil::fadeWindow(engine::Node* node, const engine::Color4B& color, float time, const Callback& done)
{
    if (!present(node, "fadeWindow"))
        return;
    engine::LayerColor* overlay = addOverlay(node, color, 0);
    // The overlay runs its own fade, so its removal stops the sequence: the callback (a copy)
    // runs in the same step, after the removal (the action manager keeps the overlay alive
    // through the call).
    engine::Node* keep = overlay;
    Callback then = done;
    overlay->runAction(engine::Sequence::create(engine::FadeTo::create(time, 200),
                                                engine::DelayTime::create(done ? 0.2f : 0.3f),
                                                engine::FadeTo::create(0.1f, 0), engine::CallFunc::create([keep, then] {
                                                    keep->removeFromParentAndCleanup(true);
                                                    if (then)
                                                        then();
                                                })));
}
