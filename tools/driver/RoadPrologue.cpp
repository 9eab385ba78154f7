#include "driver/RoadPrologue.h"

#include "driver/ScreenDriver.h"

#include "System/Dialog/HbdDialog.h"
#include "Tutorial/Scene/HbdScenePrologue.h"

namespace driver {

using velorin::ScenePrologue;

bool RoadPrologue::tapNextPicture()
{
    if (!m_Driver.waitFor<ScenePrologue>(ScenePrologue::SeqInsert, ScenePrologue::InsertWaitTap, kPictureFrames))
        return false;
    const int shown = m_PicturesTapped + 1;
    if (m_Say) {
        std::string talk;
        if (engine::Node* dialog = m_Driver.find({velorin::SceneBase::kOverlayLayerTag, dialogtag::kTalkDialog}))
            for (const std::string& text : m_Driver.labelTexts(dialog))
                talk += (talk.empty() ? "" : " ") + text;
        m_Say("picture " + std::to_string(shown) + " of " + std::to_string(ScenePrologue::kPictureCount) +
              ", the guide: \"" + talk + "\"; a tap");
    }
    if (!m_Driver.tapNode(m_Driver.find({velorin::SceneBase::kScreenLayerTag, ScenePrologue::kPictureTag}),
                          "prologue picture " + std::to_string(shown)))
        return false;
    m_PicturesTapped = shown;
    return true;
}

bool RoadPrologue::play()
{
    for (int picture = 1; picture <= ScenePrologue::kPictureCount; ++picture)
        if (!tapNextPicture())
            return false;
    if (m_Say)
        m_Say("the show is over: quest 1 starts on the server");
    return m_Driver.waitForScreen("SceneTutorialBasic", kQuestStartFrames);
}

} // namespace driver
