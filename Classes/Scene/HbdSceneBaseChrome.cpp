// Chrome by ECmMenu and the footer-tab operations. The common window (kind 1) is built here;
// the menu chrome (footer tabs, header, status windows) lives in MenuChrome and the quest
// cockpits in HbdSceneBaseCockpit.

#include "Scene/HbdSceneBase.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"

namespace velorin {

namespace {

// The positions given to initSelectTabTogglebutton. Mission is 1 and Bar is 2, which is not the
// order of the click methods below.
enum TabIndex { TabHome = 0, TabMission = 1, TabBar = 2, TabBlacksmith = 3, TabShop = 4, TabOther = 5 };

// A missing child is ignored, but the overlay itself must not be null.
void hideOverlayChild(engine::Node* overlay, int tag)
{
    if (engine::Node* node = overlay->getChildByTag(tag))
        node->setVisible(false);
}

} // namespace

void SceneBase::buildChrome()
{
    // Called from createSceneBase once the layers exist. Three quest kinds share the upper
    // cockpit, and two of them then hide one part of it.
    switch (m_CmMenu) {
    case CmMenuCommonWindow: {
        const SSwfLayout window{"commn_window_01", 10, 890, 90, 1, 1, NodeTagCommonWindow};
        FlashConvert::getInstance()->addSwfLayout(&window, 1, m_OverlayLayer);
        // The window starts hidden, so it has to be made visible before it can show.
        hideOverlayChild(m_OverlayLayer, NodeTagCommonWindow);
        break;
    }
    case CmMenuMenu: initQuestUIBase(); break;
    case CmMenuQuest: initQuestUIUpper(); break;
    case CmMenuQuestNoPause:
        initQuestUIUpper();
        // Hidden, not removed, so a lookup by its tag still finds the node.
        hideOverlayChild(m_OverlayLayer, NodeTagPauseButton);
        break;
    case CmMenuQuestNoParty:
        initQuestUIUpper();
        hideOverlayChild(m_OverlayLayer, NodeTagPartyStrip);
        break;
    case CmMenuQuestLower: initQuestUIUnder(); break;
    default: break;
    }
}

void SceneBase::refreshChrome()
{
    // Runs on every update. The kind without a pause button is built like a quest but refreshed by
    // the tutorial's method; the common window needs no refresh.
    switch (m_CmMenu) {
    case CmMenuMenu: updateBaseUI(); break;
    case CmMenuQuestNoPause: updateQuestTutorialUI(); break;
    case CmMenuQuest:
    case CmMenuQuestNoParty:
    case CmMenuQuestLower: updateQuestUI(); break;
    default: break;
    }
}

void SceneBase::initQuestUIBase()
{
    m_MenuChrome.build(m_OverlayLayer, m_BaseLayer, this);
}

void SceneBase::updateBaseUI()
{
    m_MenuChrome.updateBaseUI();
}

// Shared by the six tab operations. A screen that overrides one must call the base version to keep
// the mark and the sound.
void SceneBase::markTab(int index)
{
    initSelectTabTogglebutton(index);
    playSe(SoundSeDecide);
}

void SceneBase::clickTabHome()
{
    markTab(TabHome);
}

void SceneBase::clickTabBar()
{
    markTab(TabBar);
}

void SceneBase::clickTabBlacksmith()
{
    markTab(TabBlacksmith);
}

void SceneBase::clickTabMission()
{
    markTab(TabMission);
}

void SceneBase::clickTabShop()
{
    markTab(TabShop);
}

void SceneBase::clickTabOther()
{
    markTab(TabOther);
}

void SceneBase::showYesMessage(const std::string& key, int tag, int z, const std::function<void()>& closed,
                               const std::vector<int32_t>* numbers, ESoundSe se)
{
    // The old message goes first, so the tag leads to the new dialog when its button is pressed.
    removeChildByTag(tag);
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        key,
        [this, tag, closed, se](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(se);
            // Looked up at the press instead of being captured, as the dialog may be gone by then.
            // In that case closed is called directly, so the caller's next step is not lost.
            if (auto* shown = dynamic_cast<Dialog*>(getChildByTag(tag)))
                shown->popupClose(closed);
            else if (closed)
                closed();
        },
        numbers);
    if (dialog != nullptr)
        addChild(dialog, z, tag);
}

} // namespace velorin
