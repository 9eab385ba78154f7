#pragma once

// A screen on the scene base for tests, before the real screens exist: save type and mode are
// settable, the footer operations change scene as a menu screen does, and it has one button
// (a tap counter) and one framed request of its own.

#include "Scene/HbdSceneBase.h"
#include "System/NetStep.h"

#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <functional>
#include <string>

class TestScreen : public velorin::SceneBase {
public:
    enum { SeqIdle = 0, SeqSceneChange = 1, SeqRequest = 2 };
    static constexpr int kButtonTag = 5; // the menu and its item, on the screen layer

    static engine::Scene* createScene(int saveType, int saveMode, ECmMenu menu, TestScreen** out, bool fade = false)
    {
        auto* screen = new TestScreen();
        screen->init();
        screen->autorelease();
        screen->m_SaveType = saveType;
        screen->m_SaveMode = saveMode;
        if (out != nullptr)
            *out = screen;
        return screen->createSceneBase(menu, fade);
    }

    bool init() override
    {
        if (!SceneBase::init())
            return false;
        engine::Sprite* picture = engine::Sprite::create();
        picture->setTextureRect(engine::Rect(0, 0, 200, 100));
        auto* item = engine::MenuItemSprite::create(picture, nullptr, [this](engine::Ref*) { ++m_Taps; });
        item->setTag(kButtonTag);
        item->setPosition(320, 300);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(0, 0);
        addChild(menu, 0, kButtonTag);
        return true;
    }

    void update(float dt) override
    {
        SceneBase::update(dt);
        switch (m_Sequence) {
        case SeqSceneChange: runSceneChangeStep(); break;
        case SeqRequest: seqRequest(); break;
        default: break;
        }
    }

    std::string getScreenName() const override { return m_Name; }
    void setScreenName(const std::string& name) { m_Name = name; }

    void goTo(ENextScene target)
    {
        m_NextScene = target;
        setSequence(SeqSceneChange);
    }
    void clickTabHome() override
    {
        goTo(NextSceneHome);
        SceneBase::clickTabHome();
    }

    // A request framed by the wait layer: startConnecting(delay), the request, then finish or error.
    void request(const std::function<bool()>& send, float delay)
    {
        m_Send = send;
        m_Delay = delay;
        m_Outcome = -1;
        setSequence(SeqRequest);
    }
    int outcome() const { return m_Outcome; } // -1 running, 1 ok, 0 failed
    int taps() const { return m_Taps; }

private:
    void seqRequest()
    {
        if (m_SeqStep == 0) {
            startConnecting(m_Delay);
            m_SeqStep = 1;
        }
        if (m_SeqStep != 1)
            return;
        switch (m_Step.step(m_Send)) {
        case NetOutcome::Waiting: return;
        case NetOutcome::Ok:
            finishConnecting();
            m_Outcome = 1;
            break;
        case NetOutcome::Failed:
            errorConnecting();
            m_Outcome = 0;
            break;
        }
        m_SeqStep = -1;
    }

    NetStep m_Step;
    std::function<bool()> m_Send;
    float m_Delay = 0;
    int m_Outcome = -1;
    int m_Taps = 0;
    std::string m_Name = "TestScreen";
};
