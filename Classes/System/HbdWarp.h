#pragma once

// The warp hole at the end of a quest: two particle systems and the warp point, a particle on
// every hero once they are hit, and a closing burst when all are in.

#include "engine/Node.h"

#include <vector>

class Hero;

class Warp : public engine::Node {
public:
    // Null (with a log line) when either particle system is missing.
    static Warp* create();
    ~Warp() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void setHeroes(const std::vector<Hero*>& heroes);
    bool getWarpHit() const { return m_WarpHit; }
    void setWarpHit(bool on) { m_WarpHit = on; }
    bool getWarpFinish() const { return m_WarpFinish; }
    void setWarpFinish(bool on) { m_WarpFinish = on; }
    int getState() const { return m_State; }

private:
    Warp() = default;
    bool initParticles();

    bool m_WarpHit = false;
    bool m_WarpFinish = false;
    int m_State = 0;
    int m_Counter = 0;
    std::vector<Hero*> m_Heroes; // retained
};
