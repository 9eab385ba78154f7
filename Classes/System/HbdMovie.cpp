/*
 * Starts a movie through the platform layer and keeps track of it until its end is reported.
 * play() turns the movie number into a path, pauses the director on Android and passes itself as
 * the listener. onFinish() then undoes that pause and lets the next play() through.
 */
#include "System/HbdMovie.h"

#include "Platform/PlatformIF.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Application.h"
#include "engine/Director.h"

#include <memory>

namespace {

struct SMovieRow {
    const char* name;
    int width;
    int height;
};

// Indexed by the EMovie value, so the rows must follow the enum's order, with row 0 as filler for
// MovieNone.
constexpr SMovieRow kMovies[] = {
    {"", 0, 0},
    {"mov_001", 640, 1136},
};

bool isAndroid()
{
    return engine::Application::getTargetPlatform() == engine::Platform::Android;
}

std::unique_ptr<Movie>& instanceSlot()
{
    static std::unique_ptr<Movie> instance;
    return instance;
}

} // namespace

Movie* Movie::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Movie());
    return slot.get();
}

void Movie::deleteInstance()
{
    instanceSlot().reset();
}

std::string Movie::getFileName(EMovie movie) const
{
    if (movie != Movie001)
        return {};
    std::string name = kMovies[movie].name;
    if (isAndroid())
        name += ".mp4";
    return name;
}

bool Movie::play(EMovie movie, bool flag)
{
    if (m_Playing || movie != Movie001)
        return false;
    const std::string name = getFileName(movie);
    if (name.empty())
        return false;
    const bool android = isAndroid();
    // Movie001 becomes "Movie/mov_001.mp4" on Android and plain "mov_001" elsewhere.
    const std::string path = android ? "Movie/" + name : name;
    engine::Director* director = engine::Director::getInstance();
    // Only a pause made here is undone later: a director that was already paused stays paused
    // after the movie.
    const bool pausing = android && !director->isPaused();
    if (pausing)
        director->pause();
    if (!pif::PlatformIF::playMovie(path, kMovies[movie].width, kMovies[movie].height, flag, this)) {
        // The activity will never report an end for this request: undo the pause, or the game
        // would wait for ever.
        KPLOG("movie refused: %s", path.c_str());
        if (pausing)
            director->resume();
        return false;
    }
    m_PausedDirector = pausing;
    m_Playing = true;
    return true;
}

void Movie::onFinish()
{
    if (isAndroid() && m_PausedDirector)
        engine::Director::getInstance()->resume();
    m_PausedDirector = false;
    m_Playing = false;
}
