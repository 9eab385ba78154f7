#pragma once

// The story pages of a quest as talk windows over a grey backdrop: the first page on the second
// frame, the next one on a touch, and the done callback when the last page shows (at once with
// the first page when there is only one; at once from create when there are none). A small
// window above the talks can announce the story. The pages are copied, so a master-data reload
// cannot leave them dangling. The opener closes the popup; it never removes itself.

#include "System/HbdSceneBaseTypes.h"
#include "VelorinEngine/VleQuestInfo.h"

#include "engine/LayerColor.h"

#include <functional>
#include <vector>

class Dialog;

namespace velorin {

class LayerStory : public engine::LayerColor {
public:
    static constexpr int kTag = 1200001;
    static constexpr int kStoryWindowTag = 1200002;
    static constexpr int kStoryTextTag = NodeTagWindowText;
    static constexpr int kTalkTag = NodeTagTalkDialog;

    static LayerStory* create(const std::vector<velorinengine::SQuestStory>& pages, const std::function<void()>& done,
                              bool storyWindow, bool openAnimation);
    bool init(const std::vector<velorinengine::SQuestStory>& pages, const std::function<void()>& done, bool storyWindow,
              bool openAnimation);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // false: removed at once; true: the talk window closes first, then the popup goes (at once
    // without a talk window).
    void removeLayer(bool closeDialog);
    void removeGrayout();
    void removeSubWindow();

    int getPageIndex() const { return m_PageIndex; }

private:
    void touchEventCb();
    void makeDialog(size_t page, bool last);
    void showStoryWindow(const velorinengine::SQuestStory& page);
    void callDone();

    int m_State = 0;
    bool m_FirstPageShown = false;
    int m_FrameCount = 0;
    int m_PageIndex = 0;
    std::vector<velorinengine::SQuestStory> m_Pages;
    std::function<void()> m_Done;
    bool m_OpenAnimation = false;
    bool m_StoryWindow = false;
};

} // namespace velorin
