/*
 * Plays screens by ticking the engine's Director in step and sending taps through InputHooks. Both
 * start and launch reset the Director first; after that each read begins at the running scene, and
 * the driver keeps no node between calls. The tap calls look a node up by tag path, picture, tab
 * or window and end in refusedTap, which answers with an empty string or a reason: tapNode turns
 * the reason into a failure, tryTap into a log line. Waits poll a condition between frames up to a
 * cap. Failures go through fail, which adds where the game stood.
 */
#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerYesNo.h"
#include "gameserver/GameServer.h"

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/RichElementText.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"
#include "engine/View.h"

#include <cstdio>

namespace driver {

namespace {

// A sprite matches by frame name or by file name, so callers need not know whether the picture
// came from an atlas. A menu item matches through its normal image, by the same test one level
// down.
bool showsPicture(const engine::Node* node, const std::string& name)
{
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        return sprite->getSpriteFrameName() == name || sprite->getFileName() == name;
    if (const auto* item = dynamic_cast<const engine::MenuItemSprite*>(node))
        return item->getNormalImage() != nullptr && showsPicture(item->getNormalImage(), name);
    return false;
}

// Tree order is draw order, so the last match is the topmost.
void findLastPicture(engine::Node* node, const std::string& name, engine::Node*& found)
{
    // A hidden node ends the search of its whole branch, since its children are not drawn either,
    // whatever their own flag says.
    if (!node->isVisible())
        return;
    if (showsPicture(node, name))
        found = node;
    // The search never stops at a match: with three matches in the tree, found is overwritten
    // twice and the third one stays.
    for (engine::Node* child : node->getChildren())
        findLastPicture(child, name, found);
}

void collectLabels(const engine::Node* node, std::vector<std::string>& out)
{
    if (!node->isVisible())
        return;
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        out.push_back(label->getString());
    // A rich text gives one entry: its text elements joined in order, other kinds of element
    // skipped. Text split into "Cost " and "30" is therefore read as "Cost 30".
    if (const auto* rich = dynamic_cast<const engine::RichText*>(node)) {
        std::string shown;
        for (const engine::RichElement* element : rich->getElements())
            if (const auto* text = dynamic_cast<const engine::RichElementText*>(element))
                shown += text->getText();
        out.push_back(shown);
    }
    for (const engine::Node* child : node->getChildren())
        collectLabels(child, out);
}

void dumpNode(const engine::Node* node, int depth, std::string& out)
{
    char line[200];
    // The width argument pads an empty string, which makes the indent: depth 3 gives six spaces,
    // depth 0 none. snprintf cuts at the buffer's size, so the description, of any length, is
    // added to the string instead.
    std::snprintf(line, sizeof line, "%*stag=%d z=%d vis=%d pos=(%g,%g)", depth * 2, "", node->getTag(),
                  node->getLocalZOrder(), node->isVisible() ? 1 : 0, static_cast<double>(node->getPositionX()),
                  static_cast<double>(node->getPositionY()));
    out += line;
    if (const std::string description = node->getDescription(); !description.empty())
        out += " " + description;
    out += '\n';
    for (const engine::Node* child : node->getChildren())
        dumpNode(child, depth + 1, out);
}

} // namespace

ScreenDriver::ScreenDriver(FailureSink onFailure) : m_OnFailure(std::move(onFailure)) {}

// Returns false in every case, so that callers can write "return fail(...)". The position is read
// at the moment of the call; with no SceneBase running it shows "(none)", -1 and -1.
bool ScreenDriver::fail(const std::string& message) const
{
    std::string text = message + " [screen " + screenName() + ", sequence " + std::to_string(sequence()) + ", step " +
                       std::to_string(seqStep()) + ", frame " + std::to_string(frame()) + "]";
    if (m_OnFailure)
        m_OnFailure(text);
    else
        std::fprintf(stderr, "screen driver: %s\n", text.c_str());
    return false;
}

bool ScreenDriver::start(const std::function<engine::Scene*()>& build)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // The view is in place before build runs, so a scene that lays itself out while being built
    // finds the design size already set.
    engine::View* view = engine::View::create("velorin");
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    director->setView(view);
    // An empty build function counts as no scene and ends in the failure below instead of throwing
    // bad_function_call.
    engine::Scene* scene = build ? build() : nullptr;
    if (scene == nullptr)
        return fail("no scene to start");
    director->runWithScene(scene);
    return true;
}

bool ScreenDriver::launch(engine::Application& application)
{
    engine::Director::getInstance()->reset();
    if (!application.run())
        return fail("the launch failed");
    // fail yields false, so the whole expression is false when no scene runs, and the message is
    // built only in that case.
    return engine::Director::getInstance()->getRunningScene() != nullptr || fail("the launch ran no scene");
}

bool ScreenDriver::endRequested() const
{
    return engine::Director::getInstance()->isEndRequested();
}

// Order within one frame: the before hook, the tick, the frame hook, then the observer. A count of
// zero or less runs nothing.
void ScreenDriver::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (m_BeforeFrame)
            m_BeforeFrame();
        engine::Director::getInstance()->tick();
        if (m_OnFrame)
            m_OnFrame();
        observe(Moment::AfterFrame);
    }
}

void ScreenDriver::observe(Moment moment)
{
    // The observer may call step, which leads back here. The flag makes those inner frames run
    // without calling it again; without it the recursion would have no end.
    if (m_Observer && !m_Observing) {
        m_Observing = true;
        m_Observer(moment);
        m_Observing = false;
    }
}

uint64_t ScreenDriver::frame() const
{
    return engine::Director::getInstance()->getTotalFrames();
}

// The condition is checked once more than frames are stepped, so one that comes true in the last
// frame still counts. With maxFrames 2: check, step, check, step, check, fail. With 0 it is
// checked once and nothing is stepped.
bool ScreenDriver::runUntil(const std::function<bool()>& condition, int maxFrames, const std::string& what)
{
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (condition())
            return true;
        if (frame < maxFrames)
            step();
    }
    return fail("gave up after " + std::to_string(maxFrames) + " frames waiting for " + what);
}

bool ScreenDriver::waitForScreen(const std::string& name, int maxFrames)
{
    // screenName already gives the incoming screen while a fade runs, so the name alone would
    // match too early.
    return runUntil(
        [this, &name] { return !engine::Director::getInstance()->isTransitionRunning() && screenName() == name; },
        maxFrames, "screen " + name);
}

bool ScreenDriver::waitFade()
{
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < kFadeCapFrames && director->isTransitionRunning(); ++i)
        step();
    // Asked again rather than taken from the loop, because the fade may end in the very last frame
    // allowed.
    return !director->isTransitionRunning();
}

bool ScreenDriver::tap(std::initializer_list<int> tagPath)
{
    // The wait comes before the lookup, as the frames it steps can change the tree that the path
    // is read from.
    if (!waitFade())
        return fail("a fade did not end");
    std::string what;
    // Builds the name used in a failure: tags 10, 5, 5 become "tag path {10, 5, 5}".
    for (int tag : tagPath)
        what += (what.empty() ? "tag path {" : ", ") + std::to_string(tag);
    what += "}";
    return tapNode(find(tagPath), what);
}

bool ScreenDriver::tapPicture(const std::string& pictureName)
{
    if (!waitFade())
        return fail("a fade did not end");
    return tapNode(findPicture(pictureName), "picture " + pictureName);
}

// Takes null, so lookups can be passed in directly: one that found nothing is reported as "no
// node" under the name in what.
bool ScreenDriver::tapNode(engine::Node* node, const std::string& what)
{
    const std::string why = refusedTap(node);
    return why.empty() || fail("tap: " + what + ": " + why);
}

bool ScreenDriver::tryTap(engine::Node* node)
{
    const std::string why = refusedTap(node);
    if (!why.empty())
        engine::Log::write("input refused: ScreenDriver::tryTap tag=%d: %s", node != nullptr ? node->getTag() : -1,
                           why.c_str());
    return why.empty();
}

std::string ScreenDriver::refusedTap(engine::Node* node)
{
    if (!waitFade())
        return "a fade did not end";
    if (node == nullptr)
        return "no node";
    engine::RefPtr<engine::Node> keep(node); // a handler (or the observer's frames) may remove it
    // Comes before the reachability check because the observer may step frames, after which the
    // node may be covered, hidden or gone from the scene.
    observe(Moment::BeforeTap);
    // A hidden, disabled or covered node: a finger could not reach it, nothing is sent.
    if (std::string why = engine::InputHooks::whyUnreachable(node); !why.empty())
        return why;
    const bool taken = engine::InputHooks::tap(node);
    // The frame is stepped whether or not the touch was taken; the result was stored before it, so
    // what the frame changes does not alter the answer.
    step();
    return taken ? std::string() : "did not take the touch";
}

// Each pass either taps or steps. The cap counts passes and is asked for again on every one, so it
// can grow while the loop runs.
bool ScreenDriver::answerAsks(const std::vector<SAsk>& asks, const std::function<bool()>& done,
                              const std::function<int()>& maxFrames, const std::string& what)
{
    engine::Director* director = engine::Director::getInstance();
    SteadyTarget target;
    int frame = 0;
    for (; frame < maxFrames(); ++frame) {
        if (done())
            return true;
        engine::Node* node = nullptr;
        const char* name = "";
        // The order of asks is their priority: the first reachable one wins and later ones are not
        // looked up in that pass. During a fade no find is called and the node stays null.
        for (const SAsk& ask : asks) {
            engine::Node* found = director->isTransitionRunning() ? nullptr : ask.find();
            if (reachable(found)) {
                node = found;
                name = ask.what;
                break;
            }
        }
        // Fed on each pass, with null too when nothing can be reached, so the target sees gaps as
        // well as nodes.
        if (target.standsStill(node)) {
            if (!tapNode(node, name))
                return false;
            target.reset();
            // Skips the step below, because the tap has already run a frame of its own.
            continue;
        }
        step();
    }
    return fail("gave up after " + std::to_string(frame) + " frames waiting for " + what);
}

bool ScreenDriver::tapButton(const std::string& picture)
{
    if (!waitFade())
        return fail("a fade did not end");
    return tapNode(findButton(picture), "button " + picture);
}

bool ScreenDriver::tapTab(int index)
{
    velorin::SceneBase* s = screen();
    engine::Node* tab = s != nullptr ? s->getMenuChrome().getTab(index) : nullptr;
    return tapNode(tab, "footer tab " + std::to_string(index));
}

// The window is found only while its yes button is enabled, and that holds for answering no as
// well. Any missing link, from window to menu to item, leaves null and is reported as "no node".
bool ScreenDriver::answerYesNo(int windowTag, bool yes)
{
    engine::Node* window = openYesNoWindow(windowTag);
    engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
    engine::Node* item = menu != nullptr
                             ? menu->getChildByTag(yes ? velorin::LayerYesNo::kYesTag : velorin::LayerYesNo::kNoTag)
                             : nullptr;
    return tapNode(item, std::string(yes ? "yes" : "no") + " of yes/no window " + std::to_string(windowTag));
}

// Only queues the touch; no frame is stepped here, so the caller must step for the game to see it.
void ScreenDriver::touch(engine::Event::TouchPhase phase, float x, float y)
{
    engine::Director::getInstance()->injectTouch(phase, x, y);
}

engine::Scene* ScreenDriver::scene() const
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // While a fade runs the Director's scene is the transition itself. Unwrapping it here makes
    // every lookup and name read work on the incoming scene.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running))
        return fade->getInScene();
    return running;
}

velorin::SceneBase* ScreenDriver::screen() const
{
    return velorin::SceneBase::findIn(scene());
}

std::string ScreenDriver::screenName() const
{
    const velorin::SceneBase* s = screen();
    return s != nullptr ? s->getScreenName() : std::string("(none)");
}

int ScreenDriver::sequence() const
{
    const velorin::SceneBase* s = screen();
    return s != nullptr ? s->getSequence() : -1;
}

int ScreenDriver::seqStep() const
{
    const velorin::SceneBase* s = screen();
    return s != nullptr ? s->getSeqStep() : -1;
}

// Each tag names a direct child of the node before it, unlike findTag, which searches at any
// depth. A missing link gives null, and an empty path gives the scene itself.
engine::Node* ScreenDriver::find(std::initializer_list<int> tagPath) const
{
    engine::Node* node = scene();
    for (int tag : tagPath) {
        if (node == nullptr)
            return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

engine::Node* ScreenDriver::findTag(int tag, engine::Node* root) const
{
    return findTagBelow(root != nullptr ? root : scene(), tag);
}

engine::Button* ScreenDriver::findButton(const std::string& picture, engine::Node* root) const
{
    return findButtonBelow(root != nullptr ? root : scene(), picture);
}

engine::Node* ScreenDriver::openYesNoWindow(int windowTag) const
{
    return yesNoWindowBelow(scene(), windowTag);
}

// A child is tested before its own descendants, and those before its next sibling. The root's own
// tag is never compared, and hidden nodes count.
engine::Node* ScreenDriver::findTagBelow(engine::Node* root, int tag)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (child->getTag() == tag)
            return child;
        if (engine::Node* found = findTagBelow(child, tag))
            return found;
    }
    return nullptr;
}

engine::MenuItem* ScreenDriver::findItemBelow(engine::Node* root, int tag)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        // A node with the right tag that is not a menu item is passed over, but its children are
        // still searched, so a menu sharing its item's tag does not hide the item.
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item != nullptr && item->getTag() == tag)
            return item;
        if (engine::MenuItem* found = findItemBelow(child, tag))
            return found;
    }
    return nullptr;
}

engine::Button* ScreenDriver::findButtonBelow(engine::Node* root, const std::string& picture)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        auto* button = dynamic_cast<engine::Button*>(child);
        // A button that shows the picture but is covered, hidden or disabled does not end the
        // search, so a reachable one further on can still be found.
        if (button != nullptr && button->getNormalTextureName() == picture && reachable(button))
            return button;
        if (engine::Button* found = findButtonBelow(child, picture))
            return found;
    }
    return nullptr;
}

engine::Node* ScreenDriver::yesNoWindowBelow(engine::Node* root, int windowTag)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        auto* layer = dynamic_cast<velorin::LayerYesNo*>(child);
        // The layer and its window are matched by one tag: the layer must report it, and the
        // window must be its direct child carrying it.
        engine::Node* window =
            layer != nullptr && layer->getWindowTag() == windowTag ? layer->getChildByTag(windowTag) : nullptr;
        engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
        auto* yes = menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(velorin::LayerYesNo::kYesTag))
                                    : nullptr;
        // An open window is told by its enabled yes item. One that fails the test is passed over
        // and the search goes on, so another window with the same tag can still be found.
        if (yes != nullptr && yes->isEnabled())
            return window;
        if (engine::Node* found = yesNoWindowBelow(child, windowTag))
            return found;
    }
    return nullptr;
}

bool ScreenDriver::reachable(engine::Node* node)
{
    return node != nullptr && engine::InputHooks::whyUnreachable(node).empty();
}

engine::Node* ScreenDriver::findPicture(const std::string& pictureName) const
{
    engine::Node* found = nullptr;
    if (engine::Scene* root = scene())
        findLastPicture(root, pictureName, found);
    return found;
}

// Lists only direct children of the overlay layer, hidden ones included, in tree order. The
// pointers are plain and hold nothing alive, so use them before stepping further frames.
std::vector<engine::Node*> ScreenDriver::popups() const
{
    std::vector<engine::Node*> list;
    const velorin::SceneBase* s = screen();
    if (s != nullptr && s->getOverlayLayer() != nullptr)
        for (engine::Node* child : s->getOverlayLayer()->getChildren())
            list.push_back(child);
    return list;
}

std::vector<int> ScreenDriver::popupTags() const
{
    std::vector<int> tags;
    for (const engine::Node* node : popups())
        tags.push_back(node->getTag());
    return tags;
}

std::vector<std::string> ScreenDriver::labelTexts(const engine::Node* root) const
{
    std::vector<std::string> texts;
    if (root == nullptr)
        root = scene();
    if (root != nullptr)
        collectLabels(root, texts);
    return texts;
}

bool ScreenDriver::showsText(const std::string& text) const
{
    // Compares whole texts, not parts: "12" does not match a label reading "12/50". Hidden labels
    // are not collected and so never match.
    for (const std::string& shown : labelTexts())
        if (shown == text)
            return true;
    return false;
}

std::vector<std::string> ScreenDriver::serverPaths() const
{
    return m_Server != nullptr ? m_Server->paths() : std::vector<std::string>();
}

// The root is printed too, at depth 0, and hidden nodes are kept and marked vis=0, unlike in
// labelTexts. With no scene running the result is empty.
std::string ScreenDriver::dumpTree(const engine::Node* root) const
{
    std::string out;
    if (root == nullptr)
        root = scene();
    if (root != nullptr)
        dumpNode(root, 0, out);
    return out;
}

} // namespace driver
