#include "support/Harness.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"

#include <cstdio>

namespace testing_support {

using engine::Director;

int Harness::s_lastRunFrames = 0;

void Harness::resetAll()
{
    resetEverything();
}

void Harness::tick(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->tick(dt);
    }
}

bool Harness::runUntil(const std::function<bool()>& predicate, int maxFrames, const std::string& what)
{
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (predicate()) {
            s_lastRunFrames = frame;
            return true;
        }
        if (frame < maxFrames) {
            tick();
        }
    }
    s_lastRunFrames = maxFrames;
    ADD_FAILURE() << "runUntil gave up after " << maxFrames << " frames" << (what.empty() ? "" : ": ") << what;
    return false;
}

void Harness::tapAt(const engine::Vec2& worldPoint, int id)
{
    Director::getInstance()->injectTap(worldPoint.x, worldPoint.y, id);
    tick();
}

bool Harness::tap(const engine::Node* node, int id)
{
    Director* director = Director::getInstance();
    for (int frame = 0; frame < kFadeWaitFrames && director->isTransitionRunning(); ++frame) {
        tick();
    }
    if (std::string why = engine::InputHooks::whyUnreachable(node); !why.empty()) {
        engine::Log::write("input refused: Harness::tap tag=%d: %s", node ? node->getTag() : -1, why.c_str());
        return false;
    }
    engine::RefPtr<engine::Node> keep(const_cast<engine::Node*>(node)); // a handler may remove it
    tapAt(engine::InputHooks::touchPoint(node), id);
    if (!engine::InputHooks::tookLastTouch(node)) {
        engine::Log::write("input refused: Harness::tap tag=%d: nothing there took the touch", node->getTag());
        return false;
    }
    return true;
}

void Harness::drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int id)
{
    Director* director = Director::getInstance();
    director->injectTouch(engine::Event::TouchPhase::Began, from.x, from.y, id);
    tick();
    for (int i = 1; i <= steps; ++i) {
        engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        director->injectTouch(engine::Event::TouchPhase::Moved, p.x, p.y, id);
        tick();
    }
    director->injectTouch(engine::Event::TouchPhase::Ended, to.x, to.y, id);
    tick();
}

engine::Node* Harness::find(std::initializer_list<int> tags)
{
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) {
        scene = fade->getInScene();
    }
    return find(scene, tags);
}

engine::Node* Harness::find(engine::Node* root, std::initializer_list<int> tags)
{
    engine::Node* node = root;
    for (int tag : tags) {
        if (!node) {
            return nullptr;
        }
        node = node->getChildByTag(tag);
    }
    return node;
}

namespace {
void dumpNode(const engine::Node* node, int depth, std::string& out)
{
    char line[160];
    std::snprintf(line, sizeof line, "%*stag=%d z=%d vis=%d pos=(%g,%g)", depth * 2, "", node->getTag(),
                  node->getLocalZOrder(), node->isVisible() ? 1 : 0, static_cast<double>(node->getPositionX()),
                  static_cast<double>(node->getPositionY()));
    out += line;
    std::string description = node->getDescription();
    if (!description.empty()) {
        out += ' ';
        out += description;
    }
    out += '\n';
    for (const engine::Node* child : node->getChildren()) {
        dumpNode(child, depth + 1, out);
    }
}
} // namespace

std::string Harness::dumpTree(const engine::Node* root)
{
    if (!root) {
        root = Director::getInstance()->getRunningScene();
    }
    std::string out;
    if (root) {
        dumpNode(root, 0, out);
    }
    return out;
}

} // namespace testing_support
