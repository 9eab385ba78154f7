/*
 * Watches the driver's frames and taps, and sends the application to the background and back when
 * the current screen step is found waiting. observe() decides when: it counts how long a step has
 * been held and lets each screen, sequence and step through once per road. sendAway() notes the
 * state before leaving, compares it while away and after the return, and stores one Row. The rows
 * pile up over the roads, and table(), allPassed() and timeChecks() are read from them.
 */
#include "driver/RoadBackground.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/Network/HbdNetTime.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace driver {

namespace {

bool isDateRequest(const std::string& url)
{
    // Compares the end of the address, so the host in front does not matter. The size test comes
    // first because the subtraction is unsigned and would wrap for an address shorter than the
    // path.
    static const std::string kDatePath = "/common/date";
    return url.size() >= kDatePath.size() &&
           url.compare(url.size() - kDatePath.size(), kDatePath.size(), kDatePath) == 0;
}

bool isSaving(int saveKind)
{
    // The foreground kind is the time check that a return itself starts, so it does not count as a
    // save that was interrupted.
    return saveKind != SaveKindNone && saveKind != SaveKindForeground && saveKind != SaveKindFinished;
}

} // namespace

RoadBackground::RoadBackground(ScreenDriver& driver, std::function<engine::Application*()> application, Say say)
    : m_Driver(driver), m_Application(std::move(application)), m_Say(std::move(say))
{
}

RoadBackground::~RoadBackground()
{
    detach();
}

void RoadBackground::attach()
{
    m_Driver.setObserver([this](ScreenDriver::Moment moment) { observe(moment); });
}

void RoadBackground::detach()
{
    // The installed observer captures this, so it has to be gone before the object is; the
    // destructor relies on it.
    m_Driver.setObserver({});
}

void RoadBackground::beginRoad(const std::string& road)
{
    // Only the per-road state is reset. m_Rows stays, so the table covers all the roads played
    // with this object.
    m_Road = road;
    m_Visited.clear();
    m_Last = {"", -1, -1};
    m_Held = 0;
}

bool RoadBackground::allPassed() const
{
    return std::all_of(
        m_Rows.begin(), m_Rows.end(), [](const Row& row) { return row.passed; });
}

int RoadBackground::timeChecks() const
{
    return static_cast<int>(std::count_if(
        m_Rows.begin(), m_Rows.end(), [](const Row& row) { return row.timeChecked; }));
}

std::vector<std::string> RoadBackground::table() const
{
    std::vector<std::string> lines{"road 6: " + std::to_string(m_Rows.size()) + " returns from the background, " +
                                   std::to_string(timeChecks()) + " with the time check"};
    for (const Row& row : m_Rows) {
        lines.push_back("  " + row.road + " | " + row.screen + " | sequence " + std::to_string(row.sequence) +
                        " | step " + std::to_string(row.step) + " | " + (row.passed ? "" : "FAILED: ") + row.outcome);
    }
    return lines;
}

void RoadBackground::observe(ScreenDriver::Moment moment)
{
    velorin::SceneBase* screen = m_Driver.screen();
    engine::Application* application = m_Application ? m_Application() : nullptr;
    if (screen == nullptr || application == nullptr || m_Driver.endRequested() ||
        engine::Director::getInstance()->isTransitionRunning()) {
        // The count starts again after a transition, so frames seen before it do not make the new
        // screen look held.
        m_Held = 0;
        return;
    }
    Key key{m_Driver.screenName(), screen->getSequence(), screen->getSeqStep()};
    if (key != m_Last) {
        m_Last = key;
        m_Held = 0;
    }
    // Counts frames in a row on the same key. A step first seen in frame 1 passes as held in frame
    // 3, while a coming tap, a request in flight or an owed answer makes it wait at once.
    ++m_Held;
    const bool waits = moment == ScreenDriver::Moment::BeforeTap ||
                       engine::HttpClient::getInstance()->getInFlightCount() > 0 || pendingAnswers() > 0 ||
                       m_Held >= kHeldFrames;
    // A failed save's error window waits for its own answer; the road fails there anyway.
    if (!waits || screen->getBaseSeqStep() == -1 || screen->getSaveKind() == SaveKindForeground ||
        !m_Visited.insert(key).second)
        return;
    // The key went into m_Visited as the last test above, so a step skipped for another reason is
    // not used up and can still be taken in a later frame. It is also marked before leaving, so
    // the frames stepped during the trip cannot send the same step away again.
    sendAway(*application, key);
}

int RoadBackground::pendingAnswers() const
{
    return m_PendingAnswers ? m_PendingAnswers() : 0;
}

bool RoadBackground::failRow(Row& row, const std::string& what)
{
    // Failures are joined with "; " and the checks in sendAway go on after one, so a single row
    // can report several.
    row.passed = false;
    row.outcome += (row.outcome.empty() ? "" : "; ") + what;
    return m_Driver.fail("back from the background: " + what);
}

void RoadBackground::sendAway(engine::Application& application, const Key& key)
{
    Row row{m_Road, std::get<0>(key), std::get<1>(key), std::get<2>(key), {}, false, true};
    engine::HttpClient* http = engine::HttpClient::getInstance();
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    engine::Director* director = engine::Director::getInstance();
    // These states have to be read before the application leaves, since leaving is expected to
    // stop both the clock and the music.
    const bool clockRan = Playdata::getInstance()->getTimerVisible();
    const bool musicPlayed = audio.isMusicPlaying();
    const bool saving = isSaving(m_Driver.screen()->getSaveKind());
    const int owed = pendingAnswers();
    // Answers come in the order the requests went: the last ones sent are those in flight.
    const auto& sent = http->getSentRequests();
    const size_t sentBefore = sent.size();
    const size_t inFlight = std::min(http->getInFlightCount(), sentBefore);
    // A request sent again carries the same address and the same body.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> flying;
    // With 5 requests sent and 2 in flight, this copies numbers 3 and 4. The min above keeps the
    // start index from wrapping below zero.
    for (size_t i = sentBefore - inFlight; i < sentBefore; ++i)
        flying.emplace_back(sent[i].url, sent[i].body);

    application.enterBackground();
    if (director->isAnimating())
        failRow(row, "the engine kept running in the background");
    if (audio.isMusicPlaying())
        failRow(row, "the music kept playing in the background");
    if (clockRan && NetTime::getInstance()->getTimeSec() != -1)
        failRow(row, "the clock kept running in the background");
    m_Driver.step(kAwayFrames);
    if (http->getSentRequests().size() != sentBefore)
        failRow(row, "a request went out in the background");
    application.enterForeground();

    bool layerShown = false;
    const auto checking = [this] {
        const velorin::SceneBase* now = m_Driver.screen();
        return now != nullptr && now->getSaveKind() == SaveKindForeground;
    };
    // The first frame is stepped in any case; after it the loop goes on only while the time check
    // is running. The wait layer may be gone by the end, so having seen it in one frame is enough.
    for (int frame = 0; frame < kReturnFrames && (frame == 0 || checking()); ++frame) {
        m_Driver.step();
        layerShown = layerShown || (m_Driver.screen() != nullptr && m_Driver.screen()->existConnectingLayer());
    }
    if (checking())
        failRow(row, "the time check did not end");

    const auto& after = http->getSentRequests();
    int dates = 0;
    // Only requests sent since leaving are looked at. A date request counts towards the time
    // check; another one fails the row if both its address and body match one that was in flight.
    for (size_t i = sentBefore; i < after.size(); ++i)
        if (isDateRequest(after[i].url))
            ++dates;
        else if (std::find(flying.begin(), flying.end(), std::make_pair(after[i].url, after[i].body)) != flying.end())
            failRow(row, "the request in flight went again: " + after[i].url);
    std::vector<std::string> words;
    if (clockRan) {
        // With the clock running before, exactly one date request, a clock above zero and a wait
        // layer seen are all needed. Without it, a single date request is already a failure.
        row.timeChecked = dates == 1 && NetTime::getInstance()->getTimeSec() > 0 && layerShown;
        if (!row.timeChecked)
            failRow(row, "no time check: " + std::to_string(dates) + " date requests, the wait layer " +
                             (layerShown ? "shown" : "not shown") + ", the clock at " +
                             std::to_string(NetTime::getInstance()->getTimeSec()));
        words.emplace_back("time check");
    } else {
        if (dates != 0)
            failRow(row, "a time check before the clock ran");
        words.emplace_back("no clock yet");
    }
    if (musicPlayed && !audio.isMusicPlaying())
        failRow(row, "the music did not resume");
    words.emplace_back(musicPlayed ? "music resumed" : "no music");
    if (!flying.empty())
        words.emplace_back(std::to_string(flying.size()) + (flying.size() == 1 ? " request" : " requests") +
                           " in flight answered once");
    if (owed > 0)
        words.emplace_back("the activity's answer kept coming");
    if (saving) {
        const velorin::SceneBase* now = m_Driver.screen();
        if (now != nullptr && now->getBaseSeqStep() == -1)
            failRow(row, "the save in progress failed");
        words.emplace_back("the save in progress kept");
    }
    std::string outcome;
    for (const std::string& word : words)
        outcome += (outcome.empty() ? "" : ", ") + word;
    // Until here row.outcome holds only the failures. A passed row gets the summary alone, a
    // failed one the summary followed by its failures.
    row.outcome = row.passed ? outcome : outcome + "; " + row.outcome;
    if (m_Say)
        m_Say("    background at " + row.screen + " sequence " + std::to_string(row.sequence) + " step " +
              std::to_string(row.step) + ": " + row.outcome);
    m_Rows.push_back(std::move(row));
}

} // namespace driver
