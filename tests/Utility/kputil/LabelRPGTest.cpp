/*
 * Runs the typewriter label frame by frame and checks that it reveals UTF-8 text by whole
 * characters and then stops its timer. The fixture gives each test a temporary resource folder
 * with a placeholder font and a running scene; typeOut starts the text, ticks the director and
 * collects each new string shown.
 */
#include "Utility/kputil/LabelRPG.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class LabelRPGTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char base[] = "/tmp/kputil_label_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        root = std::string(base) + "/";
        std::ofstream(root + "font.ttf") << "not parsed";
        engine::FileUtils::shared().reset();
        engine::FileUtils::shared().setResourceRoot(root);
        engine::Director::getInstance()->reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::FileUtils::shared().reset();
        std::system(("rm -rf " + root).c_str());
    }

    // Runs frames until the label stops typing (or a bound that a stuck timer would hit).
    std::vector<std::string> typeOut(LabelRPG* label, const std::string& text)
    {
        // Equal strings in a row are stored once, so the result lists the stages of the text and
        // not the frames. The end is seen by the timer being unscheduled, which makes its name
        // part of what these tests depend on.
        std::vector<std::string> shown;
        label->setStringWithRunText(text, 0.0f);
        for (int frame = 0; frame < 50 && label->isScheduled("textTimer"); ++frame) {
            engine::Director::getInstance()->tick();
            if (shown.empty() || shown.back() != label->getString())
                shown.push_back(label->getString());
        }
        return shown;
    }

    std::string root;
    engine::Scene* scene = nullptr;
};

TEST_F(LabelRPGTest, TypesWholeCharactersThenStops)
{
    LabelRPG* label = LabelRPG::createWithTTF(engine::TTFConfig("font.ttf", 20), "");
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    // The literal is split because a hex escape takes every hex digit that follows: "\x82b" would
    // be read as one oversized escape. The text is 1 + 3 + 1 = 5 bytes but only three stages.
    const std::string text = "a\xE3\x81\x82"
                             "b"; // a, one three-byte character, b
    EXPECT_EQ(typeOut(label, text), (std::vector<std::string>{"a", "a\xE3\x81\x82", text}));
    EXPECT_FALSE(label->isScheduled("textTimer"));
    EXPECT_EQ(label->getShownBytes(), 5);
    // With a centred anchor this puts the label's top-left corner 10 right of and 10 below its
    // parent's origin, whatever the text size.
    const engine::Size size = label->getContentSize();
    EXPECT_FLOAT_EQ(label->getPositionX(), 10 + size.width / 2);
    EXPECT_FLOAT_EQ(label->getPositionY(), -size.height / 2 - 10);
}

TEST_F(LabelRPGTest, TruncatedCharacterAtTheEndStillStops)
{
    LabelRPG* label = LabelRPG::createWithTTF(engine::TTFConfig("font.ttf", 20), "");
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    // Stepping by the announced length would go from byte 1 to byte 4 in a text of 3. The count
    // has to end at 3, or a check for the exact end would never be met and the timer would run on.
    const std::string text = "x\xE3\x81"; // a three-byte lead with only two bytes left
    EXPECT_EQ(typeOut(label, text).back(), text);
    EXPECT_FALSE(label->isScheduled("textTimer"));
    EXPECT_EQ(label->getShownBytes(), 3);
}

TEST_F(LabelRPGTest, MissingFontGivesNull)
{
    EXPECT_EQ(LabelRPG::createWithTTF(engine::TTFConfig("absent.ttf", 20), "x"), nullptr);
}

} // namespace
