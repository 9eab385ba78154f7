/*
 * Reads emitter settings from a plist and runs the emitter's clock. initWithFile takes the parsed
 * dictionary from a cache shared by the systems, or parses and stores it, and initWithDictionary
 * then copies the settings, picks a texture and starts the clock. From there update drives the
 * states: active, stopped but lingering, finished. It advances m_Elapsed while active and
 * m_SinceStop afterwards, and is scheduled between onEnter and onExit, so a system off stage keeps
 * its times but does not advance.
 */
#include "engine/ParticleSystem.h"

#include "engine/DataDecoding.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParsedFileCache.h"
#include "engine/Plist.h"
#include "engine/PngInfo.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

// Slack in seconds for times summed from many frame steps: an elapsed time of 0.9999995 already
// counts as 1.
constexpr double kDueTolerance = 1e-6;

ParsedFileCache<PlistValue>& cache()
{
    static ParsedFileCache<PlistValue> entries;
    return entries;
}

// An absent key gives the fallback, so optional settings need no check by the caller.
float number(const PlistValue& dictionary, const char* key, float fallback = 0)
{
    const PlistValue* value = dictionary.find(key);
    if (value == nullptr)
        return fallback;
    const double read = value->asDouble(fallback);
    // Values a float cannot hold (or not numbers at all) are not settings.
    return std::isfinite(read) && std::fabs(read) < 1e30 ? static_cast<float>(read) : fallback;
}

// The size of a picture embedded in the plist: base64 of a PNG, usually gzipped. Only the
// header is inflated.
bool embeddedPictureSize(const PlistValue& dictionary, int& width, int& height)
{
    const PlistValue* data = dictionary.find("textureImageData");
    std::vector<uint8_t> bytes;
    if (data == nullptr || !DataDecoding::base64Decode(data->asString(), bytes) || bytes.size() < 2)
        return false;
    // Gzip data starts with 1f 8b and zlib data commonly with 78. Other bytes go to the PNG reader
    // as they are.
    if ((bytes[0] == 0x1f && bytes[1] == 0x8b) || bytes[0] == 0x78) {
        const auto wrapper = bytes[0] == 0x78 ? DataDecoding::Wrapper::Zlib : DataDecoding::Wrapper::Gzip;
        std::vector<uint8_t> header;
        bool complete = false;
        // A PNG states its width and height within its first 24 bytes, so 64 are enough. The
        // complete flag is not consulted, because stopping early is expected here.
        if (!DataDecoding::inflateBounded(bytes.data(), bytes.size(), wrapper, 64, header, complete))
            return false;
        bytes.swap(header);
    }
    return PngInfo::readSize(bytes, width, height);
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    // From here the autorelease pool owns the creation reference, so a caller that wants to keep
    // the system must retain it or add it to a parent.
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    if (plistFile.empty()) {
        Log::write("ParticleSystem: no file name");
        return false;
    }
    const std::string path = FileUtils::shared().fullPathForFilename(plistFile);
    // This lookup must come before store: when it finds the file changed, it leaves the stamp it
    // read for store to use. The shared pointer keeps the settings alive even if the cache is
    // purged meanwhile.
    std::shared_ptr<const PlistValue> dictionary = cache().find(path);
    if (!dictionary) {
        auto read = std::make_shared<PlistValue>();
        std::string error;
        if (!Plist::readFile(path, *read, &error)) {
            Log::write("ParticleSystem: %s: %s", plistFile.c_str(), error.c_str());
            return false;
        }
        dictionary = read;
        // Only a successful parse is stored, so a file that could not be read is tried again next
        // time.
        cache().store(path, dictionary);
    }
    if (!initWithDictionary(*dictionary, path)) {
        Log::write("ParticleSystem: %s is not a particle plist", plistFile.c_str());
        return false;
    }
    m_File = plistFile;
    return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dictionary, const std::string& plistPath)
{
    if (!dictionary.isDict() || !Node::init())
        return false;
    const float totalParticles = number(dictionary, "maxParticles");
    // Written as a negated range so that a NaN would be refused too. A missing maxParticles reads
    // as 0 and passes.
    if (!(totalParticles >= 0 && totalParticles <= 1e6f))
        return false;
    m_TotalParticles = static_cast<int>(totalParticles);
    m_Duration = number(dictionary, "duration", DURATION_INFINITY);
    m_Mode = number(dictionary, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    const float positionType = number(dictionary, "positionType");
    m_PositionType = positionType == 1   ? PositionType::RELATIVE
                     : positionType == 2 ? PositionType::GROUPED
                                         : PositionType::FREE;
    m_Life = number(dictionary, "particleLifespan");
    m_LifeVar = number(dictionary, "particleLifespanVariance");
    // m_Life must be read before this line. Without an emissionRate, 500 particles living 2
    // seconds give 250 per second, and a life of 0 gives 0 instead of a division by zero.
    m_EmissionRate = number(dictionary, "emissionRate", m_Life > 0 ? totalParticles / m_Life : 0);
    m_Angle = number(dictionary, "angle");
    m_AngleVar = number(dictionary, "angleVariance");
    m_StartSize = number(dictionary, "startParticleSize");
    m_EndSize = number(dictionary, "finishParticleSize");
    m_SourcePosition = Vec2(number(dictionary, "sourcePositionx"), number(dictionary, "sourcePositiony"));
    m_PosVar = Vec2(number(dictionary, "sourcePositionVariancex"), number(dictionary, "sourcePositionVariancey"));
    m_Gravity = Vec2(number(dictionary, "gravityx"), number(dictionary, "gravityy"));
    m_Speed = number(dictionary, "speed");
    m_SpeedVar = number(dictionary, "speedVariance");
    m_StartRadius = number(dictionary, "maxRadius");
    m_EndRadius = number(dictionary, "minRadius");
    m_RotatePerSecond = number(dictionary, "rotatePerSecond");

    // The picture: a file when there is one, else the embedded picture, else a stand-in.
    const std::string textureName = dictionary["textureFileName"].asString();
    const std::string beside = (std::filesystem::path(plistPath).parent_path() / textureName).string();
    FileUtils& files = FileUtils::shared();
    // An empty name must be ruled out first, since joining it to the plist's folder would yield
    // the folder itself. The embedded picture is decoded only when no file is found.
    const bool fileThere = !textureName.empty() && (files.isFileExist(beside) || files.isFileExist(textureName));
    int width = 0;
    int height = 0;
    if (!fileThere && embeddedPictureSize(dictionary, width, height))
        setTexture(Texture2D::create(textureName, std::string(), width, height, Texture2D::SizeSource::Sheet));
    else
        setTexture(TextureCache::getInstance()->addImageNamedBy(plistPath, textureName, Size::ZERO));

    // Restarts the clock as resetSystem does, so initialising the same object again does not
    // inherit old times.
    m_Active = true;
    m_Elapsed = 0;
    m_SinceStop = 0;
    m_ParticlesGone = false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void ParticleSystem::purgeCache()
{
    cache().clear();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

// A life of 1 with a variance of -0.5 gives 1.5 seconds, as the variance counts by its size. A
// negative sum becomes 0, and finishNow forces 0.
double ParticleSystem::lingerTime() const
{
    return m_ParticlesGone ? 0.0 : std::max(0.0, static_cast<double>(m_Life) + std::fabs(m_LifeVar));
}

bool ParticleSystem::isFinished() const
{
    return !m_Active && m_SinceStop + kDueTolerance >= lingerTime();
}

void ParticleSystem::update(float dt)
{
    if (m_Active) {
        m_Elapsed += dt;
        // The infinite duration is -1, which any elapsed time exceeds, so it has to be excluded
        // before comparing.
        if (m_Duration != DURATION_INFINITY && m_Elapsed + kDueTolerance >= m_Duration)
            stopSystem();
    } else {
        // Counting begins in the update after the stop. With duration 1 and life 0.5, the system
        // stops at 1 second and finishes half a second later.
        m_SinceStop += dt;
    }
    // Removal may destroy this object, so it stays the last step and no member may be touched
    // after it.
    if (isFinished() && m_AutoRemoveOnFinish && getParent() != nullptr)
        removeFromParentAndCleanup(true);
}

// A second call returns early, so it cannot restart the linger time. Stopping a 3 second system
// after 1 second makes the elapsed time read 3, while a negative duration leaves it as it was.
void ParticleSystem::stopSystem()
{
    if (!m_Active)
        return;
    m_Active = false;
    m_SinceStop = 0;
    if (m_Duration >= 0)
        m_Elapsed = m_Duration;
}

void ParticleSystem::resetSystem()
{
    m_Active = true;
    m_Elapsed = 0;
    m_SinceStop = 0;
    m_ParticlesGone = false;
}

// On a system already stopped, stopSystem does nothing and the flag alone ends the linger. Removal
// still waits for the next update.
void ParticleSystem::finishNow()
{
    stopSystem();
    m_ParticlesGone = true;
}

std::string ParticleSystem::getDescription() const
{
    std::string text = Node::getDescription();
    return text + (text.empty() ? "" : " ") + "particle=\"" + m_File + "\"" + (m_Active ? " active" : "");
}

} // namespace engine
