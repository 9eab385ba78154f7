#pragma once

#include "Platform/MovieListener.h"

#include <cstdint>
#include <string>

enum EMovie : int32_t {
    MovieNone = 0,
    Movie001 = 1, // 640 x 1136
};

// A full-screen movie played by the activity. On Android the director is paused while it runs
// and resumed when the activity reports the end. Main thread only.
class Movie : public pif::MovieListener {
public:
    static Movie* getInstance();
    static void deleteInstance();

    // True when the activity took the request. A refused request leaves neither the director
    // paused nor the playing flag set: no end would ever be reported for it.
    virtual bool play(EMovie movie, bool flag);
    virtual bool getPlaying() const { return m_Playing; }
    void onFinish() override;

    // The name with ".mp4" on Android; empty for a number without a movie.
    virtual std::string getFileName(EMovie movie) const;

    virtual void sleep() {}
    virtual void resume() {}
    virtual void enterBackground() {}
    virtual void enterForeground() {}
    virtual void setEnabled(bool /*enabled*/) {}
    virtual bool isEnabled() const { return false; }

    virtual ~Movie() = default;

protected:
    Movie() = default;

private:
    bool m_Playing = false;
    bool m_PausedDirector = false; // this movie paused it (so the end resumes it)
};
