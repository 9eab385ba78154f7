#pragma once

// The windows of quest selection that the quest selection and its tutorial visit share: the
// quest's detail, the page view of the four decks with the helper, and the party confirmation.

#include "System/HbdPlaydataRecords.h"

#include <functional>

namespace engine {
class Node;
class Ref;
class ScrollView;
struct Size;
} // namespace engine

namespace velorin {

class SceneBase;

class MissionWindows {
public:
    MissionWindows() = delete;

    enum class EBossPlace { AboveCentre, UpperQuarter };

    // Stage 1's quest number at the position; 0 outside the stage.
    static int stageQuestAt(int position);
    // The quest's story on the screen once the guide's talk has closed (none for a quest without
    // pages); shown runs when its pages are read, or at once without a story, and the story's
    // grey-out goes after it.
    static void openStory(SceneBase* screen, int questNo, const std::function<void()>& shown);
    // The list's scroll view on the layer (tag of the list view, z 99) for the rows of quest
    // buttons of the size; its every scroll event moves the layer's scroll bar, then runs scrolled.
    static engine::ScrollView* addQuestListView(engine::Node* layer, int rows, const engine::Size& button,
                                                const std::function<void()>& scrolled);
    // The list's scroll bar when the rows outgrow the view; null otherwise.
    static engine::Node* addQuestListBar(engine::Node* layer, engine::ScrollView* view, float startOffset);

    // The detail window of the quest under the tag on the parent (the boss, the summary, the
    // stamina cost), opening; null when it cannot be made.
    static engine::Node* openQuestDetail(engine::Node* parent, int tag, int questNo, EBossPlace boss);
    // The page view of the four decks on the screen under the tag, each page with the helper's
    // hero when there is one; turning a page makes its deck the one in use.
    static void addStartDeck(SceneBase* screen, int tag, const SPlaydataFriend* helper);
    // The confirmation on the layer: its window and title with the quest's name, the back and the
    // start button (each a menu whose item carries the menu's tag) and the quest's missions.
    static void addQuestConf(engine::Node* layer, int questNo, const std::function<void(engine::Ref*)>& back,
                             int backTag, const std::function<void(engine::Ref*)>& start, int startTag,
                             bool withSubMissions);
};

} // namespace velorin
