#pragma once

// The modal window that fetches the outdated resource packages, one at a time, stores each in the
// device's download folder, then installs the fetched ones, showing the progress. A package's
// version is recorded only once it is installed, and every package fetched in a run is
// installed, so a kill between fetch and unpack, or a server that went back to an older version,
// never leaves old content marked as current. A failure shows an error in the window; the tap on
// it ends the game.

#include "System/NetStep.h"

#include "engine/LayerColor.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class LoadingBar;
class Sprite;
} // namespace engine

namespace velorin {

struct SDownloadData {
    int version = 0;      // installed on the device (the key-value store under fileName), 0 none
    std::string url;      // where the ZIP is fetched from
    std::string folder;   // below the download folder
    std::string fileName; // the ZIP's name, also its key in the key-value store
    bool unzip = true;
};

// Whether the package need not be fetched: the last run finished (no refresh) and the
// installed version is the server's. A package never installed is always fetched.
bool isPackageCurrent(const SDownloadData& package, bool refresh, int serverVersion);

class LayerDownload : public engine::LayerColor {
public:
    static constexpr const char* kRefreshKey = "PackageUpdateRefresh";
    enum EState { StateIdle = 0, StateDownloading = 1, StateUnzip = 2, StateError = 3, StateEnding = 4 };

    static LayerDownload* create(const std::vector<SDownloadData>& packages);

    bool init(const std::vector<SDownloadData>& packages);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    virtual bool getIsFinish() const { return m_Finished; }
    int getState() const { return m_State; }
    // Steps done and in all (two per package), as the count label shows them.
    int getStepsDone() const { return m_DownloadIndex + m_UnpackIndex; }
    int getStepsTotal() const { return static_cast<int>(m_Packages.size()) * 2; }

private:
    void buildWindow();
    void seqDownloading();
    void seqUnzip();
    void seqEnding();
    void updateDownloadPercent();
    void showError();
    std::string packageFolder(const SDownloadData& package) const;

    bool m_Finished = false;
    int m_State = StateIdle;
    NetStep m_Fetch; // the package at the download index
    std::vector<SDownloadData> m_Packages;
    std::vector<bool> m_Fetched;
    int m_DownloadIndex = 0;
    int m_UnpackIndex = 0;
    float m_Percent = 0.0f;
    bool m_QuitRequested = false;
    engine::Node* m_Window = nullptr;
    engine::Sprite* m_Hero = nullptr;
    engine::LoadingBar* m_Bar = nullptr;
    engine::Label* m_PercentLabel = nullptr;
    engine::Label* m_CountLabel = nullptr;
    engine::Label* m_MessageLabel = nullptr;
};

} // namespace velorin
