#pragma once

// The opening picture show of a new player's first run: four full-width pictures, each with a
// line of the guide, each advanced by a tap once it has faded in; then quest 1 is started on the
// server and the prologue battle opens in the tutorial quest scene. A failed quest start shows
// the wait layer's error (its tap returns to the title, which routes here again).

#include "Scene/HbdSceneBase.h"
#include "System/NetStep.h"

#include <string>

namespace velorin {

class ScenePrologue : public SceneBase {
public:
    static constexpr int kPictureTag = 3000001;
    static constexpr int kPictureZ = 6000;
    static constexpr int kPictureCount = 4;
    static constexpr int kPrologueQuest = 1;

    enum ESeq { SeqStart = 0, SeqInsert = 1, SeqSceneNext = 3 };
    // Steps of the picture show.
    enum EInsertStep { InsertIdle = 0, InsertFadeIn = 1, InsertWaitTap = 2, InsertFadeOut = 3, InsertEnd = 4 };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static ScenePrologue* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "ScenePrologue"; }

    // One picture in (with its talk and its tap listener) or out.
    void insertFadeIn();
    void insertFadeOut();

    // The number of the picture that fades in next (1 to 4; 5 after the last).
    int getPictureNo() const { return m_PictureNo; }
    // The picture's name and its talk's key.
    static std::string pictureName(int pictureNo);
    static std::string talkKey(int pictureNo);

private:
    void initPrologue();
    void seqInsert();
    void seqSceneNext();

    int m_PictureNo = 1;
    NetStep m_QuestStart;
};

} // namespace velorin
