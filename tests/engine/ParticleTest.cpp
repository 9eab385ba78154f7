/*
 * These tests write particle settings files, and pictures where needed, create systems from them
 * and check the values read, the texture size and the life of the system on stage. Settings are
 * turned into plist text by small helpers, so a case states only the keys it is about. The timing
 * tests count frames of a sixtieth of a second: emission runs for the duration, then the last
 * particles live on, and only then may a system remove itself. Tests that look at a system after
 * its removal retain it first.
 */
#include "VisualsFixture.h"

#include "Utility/kputil/Base64.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::Vec2;
using testing_support::Harness;

namespace {

// The value is a whole XML element, so a case can choose the type as well as the number, such as a
// number inside a string.
struct Setting {
    const char* key;
    std::string value; // "<real>0.5</real>" and the like
};

// Keys and values go in unescaped and in the given order, so callers must pass well-formed XML
// unless a broken file is what they want.
std::string particlePlist(const std::vector<Setting>& settings)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& s : settings)
        text += std::string("<key>") + s.key + "</key>" + s.value;
    return text + "</dict></plist>\n";
}

std::string real(double value)
{
    // std::to_string writes six decimals, so 0.25 becomes 0.250000 and anything finer is lost.
    return "<real>" + std::to_string(value) + "</real>";
}

class ParticleTest : public visuals_test::VisualsTest {
protected:
    void SetUp() override
    {
        VisualsTest::SetUp();
        // Systems are created by bare file name and found through this search path, while the
        // files are written with the folder in front.
        engine::FileUtils::shared().setSearchPaths({"Particle"});
        m_Scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_Scene);
    }

    // Half a second of emission; particles live 0.25 s + 0.05 s variance.
    void writeShortBurst(const std::string& name)
    {
        // The variance is negative in the file, yet the longest life is still 0.25 + 0.05 = 0.3 s.
        // The frame counts in the tests that use this burst rest on that.
        writeText("Particle/" + name, particlePlist({{"duration", real(0.5)},
                                                     {"maxParticles", "<integer>40</integer>"},
                                                     {"particleLifespan", real(0.25)},
                                                     {"particleLifespanVariance", real(-0.05)},
                                                     {"textureFileName", "<string>spark.png</string>"}}));
    }

    engine::Scene* m_Scene = nullptr;
};

TEST_F(ParticleTest, ReadsTheSettingsAndThePictureOfTheFile)
{
    // Width and height differ, so a swap of the two would show.
    writePng("Particle/spark.png", 48, 24);
    // The vertical position variance is given as a string on purpose: a number in text form must
    // be read like a real one, as the check for (4, 6) shows.
    writeText("Particle/particle_hit.plist", particlePlist({{"duration", real(-1)},
                                                            {"emitterType", real(0)},
                                                            {"maxParticles", "<integer>120</integer>"},
                                                            {"particleLifespan", real(0.5)},
                                                            {"angle", real(90)},
                                                            {"angleVariance", real(10)},
                                                            {"gravityx", real(0)},
                                                            {"gravityy", real(-300)},
                                                            {"speed", real(120)},
                                                            {"sourcePositionVariancex", real(4)},
                                                            {"sourcePositionVariancey", "<string>6</string>"},
                                                            {"textureFileName", "<string>spark.png</string>"}}));
    ParticleSystemQuad* system = ParticleSystemQuad::create("particle_hit.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getFile(), "particle_hit.plist");
    EXPECT_FLOAT_EQ(system->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    // The file has no key for this, so FREE is the default.
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(system->getTotalParticles(), 120);
    // 120 particles that live 0.5 s each need 240 a second to keep the count full.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 240) << "no rate in the file: particles / life";
    EXPECT_FLOAT_EQ(system->getAngle(), 90);
    EXPECT_EQ(system->getGravity(), Vec2(0, -300));
    EXPECT_EQ(system->getPosVar(), Vec2(4, 6));
    EXPECT_EQ(system->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 48);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 24);

    // The corrections the game makes to files authored for the other axis direction.
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    // The sum is kept as it is, 90 + 180 = 270, without wrapping to a negative angle.
    system->setAngle(system->getAngle() + 180);
    system->setGravity(Vec2(system->getGravity().x, -system->getGravity().y));
    EXPECT_FLOAT_EQ(system->getAngle(), 270);
    EXPECT_EQ(system->getGravity(), Vec2(0, 300));
    EXPECT_EQ(ParticleSystemQuad::create("particle_hit.plist")->getGravity(), Vec2(0, -300))
        << "a correction changes one system, not the shared file";
}

TEST_F(ParticleTest, AnEmbeddedPictureGivesItsSizeWhenNoFileIsThere)
{
    // A PNG header of 30 x 20, gzipped and in base64, as particle editors embed it.
    writePng("Particle/embedded.png", 30, 20);
    std::ifstream png(path("Particle/embedded.png"), std::ios::binary);
    // The bytes have to be read before the file is removed. With the file gone, the name in the
    // settings finds nothing and only the embedded data can give the size.
    const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path("Particle/embedded.png"));
    const std::string gz = visuals_test::deflated(bytes, true);
    const std::string data = base64_encode(reinterpret_cast<const unsigned char*>(gz.data()), gz.size());

    writeText("Particle/particle_aura.plist", particlePlist({{"textureFileName", "<string>embedded.png</string>"},
                                                             {"textureImageData", "<string>" + data + "</string>"}}));
    ParticleSystemQuad* system = ParticleSystemQuad::create("particle_aura.plist");
    ASSERT_NE(system, nullptr);
    // The 30 x 20 can only come from the embedded header, and the unequal sides show that they are
    // not swapped.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 30);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 20);

    // Neither a file nor usable embedded data: a stand-in of the default size, never a zero size
    // the game would divide by.
    writeText("Particle/particle_bare.plist",
              particlePlist({{"textureFileName", "<string>gone.png</string>"},
                             {"textureImageData", "<string>H4sI" + std::string(40, 'A') + "</string>"}}));
    // A picture that cannot be read does not make creation fail, unlike a bad particle count. Only
    // the texture falls back.
    system = ParticleSystemQuad::create("particle_bare.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), engine::Texture2D::kDefaultSide);
}

TEST_F(ParticleTest, StopsAtItsDurationAndRemovesItselfWhenItsParticlesAreGone)
{
    writeShortBurst("particle_burst.plist");
    ParticleSystemQuad* system = ParticleSystemQuad::create("particle_burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    system->retain(); // to read it after it has gone
    m_Scene->addChild(system);

    // 0.5 s of emission is 30 frames on stage; the last particles live 0.3 s (18 frames) more.
    Harness::tick(29);
    EXPECT_TRUE(system->isActive());
    Harness::tick(1);
    EXPECT_FALSE(system->isActive());
    // The clock ends at the duration, and the particles that are left do not push it further.
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.5f);
    // One frame short of the 18 that the longest-lived particles need, so the system must still be
    // on stage. The next frame removes it.
    Harness::tick(17);
    EXPECT_EQ(system->getParent(), m_Scene) << "its particles still show";
    Harness::tick(1);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_TRUE(system->isFinished());
    system->release();

    // Restarted once the emitter stopped (as a warp hole does): it stays and runs again.
    ParticleSystemQuad* warp = ParticleSystemQuad::create("particle_burst.plist");
    warp->setAutoRemoveOnFinish(true);
    warp->retain();
    m_Scene->addChild(warp);
    // Waits for the emitter to stop, for at most 60 frames, and so restarts while the last
    // particles are still alive and the removal is pending.
    m_Driver.runUntil([warp] { return !warp->isActive(); }, 60, "emitter stops");
    warp->resetSystem();
    EXPECT_TRUE(warp->isActive());
    // The restart emits for 30 frames and 10 more pass, fewer than the 18 its particles live. Had
    // the first run's removal stood, the system would be gone by now.
    Harness::tick(40);
    EXPECT_EQ(warp->getParent(), m_Scene);
    EXPECT_FALSE(warp->isActive());

    // Finished now, for a test that does not want to wait.
    warp->finishNow();
    // finishNow leaves the removal to the next frame, so one tick is needed before the parent is
    // null.
    Harness::tick(1);
    EXPECT_EQ(warp->getParent(), nullptr);
    warp->release();
}

TEST_F(ParticleTest, EndlessSystemsRunUntilStoppedAndSystemsWithoutAutoRemoveStay)
{
    writeText("Particle/particle_loop.plist", particlePlist({{"duration", real(-1)}, {"particleLifespan", real(1)}}));
    ParticleSystemQuad* endless = ParticleSystemQuad::create("particle_loop.plist");
    endless->setAutoRemoveOnFinish(true);
    endless->retain();
    m_Scene->addChild(endless);
    Harness::tick(600);
    EXPECT_TRUE(endless->isActive());
    // 600 frames make 10 s. The small tolerance allows for rounding in the sum of many frame
    // steps.
    EXPECT_NEAR(endless->getElapsed(), 10, 1e-3);
    endless->stopSystem();
    // Particles live 1 s here, which is 60 frames, so after 59 the system is still in the scene.
    Harness::tick(59);
    EXPECT_EQ(endless->getParent(), m_Scene);
    Harness::tick(1);
    EXPECT_EQ(endless->getParent(), nullptr) << "gone a particle's life after the stop";
    endless->release();

    writeShortBurst("particle_once.plist");
    ParticleSystemQuad* kept = ParticleSystemQuad::create("particle_once.plist");
    m_Scene->addChild(kept);
    // Far more than the 48 frames the burst needs, so it is finished, and without auto-remove it
    // keeps its place in the scene.
    Harness::tick(120);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->getParent(), m_Scene);

    // Off stage the clock waits.
    ParticleSystemQuad* waiting = ParticleSystemQuad::create("particle_once.plist");
    // It has no parent to own it while the frames run, so the test must hold it.
    waiting->retain();
    // Twice the length of the emission. An emitter that counted time off stage would have stopped
    // by now.
    Harness::tick(60);
    EXPECT_TRUE(waiting->isActive());
    EXPECT_FLOAT_EQ(waiting->getElapsed(), 0);
    waiting->release();
}

TEST_F(ParticleTest, MissingOrBrokenFilesGiveNullAndALogLine)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not xml", "particles"},
        {"truncated", particlePlist({{"duration", real(1)}}).substr(0, 60)},
        {"not a dictionary", "<plist><array><real>1</real></array></plist>"},
        {"negative particle count", particlePlist({{"maxParticles", "<integer>-5</integer>"}})},
        {"huge particle count", particlePlist({{"maxParticles", "<integer>4000000000</integer>"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("Particle/particle_broken.plist", c.text);
        // The cases share one file name, so a line left from an earlier case would satisfy the
        // check of a later one.
        engine::Log::clearCaptured();
        EXPECT_EQ(ParticleSystemQuad::create("particle_broken.plist"), nullptr);
        EXPECT_TRUE(engine::Log::contains("ParticleSystem: particle_broken.plist")) << "no log line";
    }
    EXPECT_EQ(ParticleSystemQuad::create("particle_none.plist"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(""), nullptr);

    // Values that are not numbers fall back instead of poisoning the clock.
    writeText("Particle/particle_odd.plist",
              particlePlist({{"duration", "<string>nan</string>"}, {"angle", "<string>1e300</string>"}}));
    // A duration of nan compares false with every time, so the emitter would have no proper end;
    // it is read as endless instead. 1e300 is beyond the range of a float, and the angle becomes
    // 0. Neither makes creation fail.
    ParticleSystemQuad* odd = ParticleSystemQuad::create("particle_odd.plist");
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FLOAT_EQ(odd->getAngle(), 0);
}

} // namespace
