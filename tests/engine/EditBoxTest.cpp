/*
 * Types into an edit box and checks both the text it keeps and the calls its delegate hears. Input
 * passes through the mode's filter and the length limit before the delegate is told, so the
 * reports carry the kept text, not the typed one. Text set by the program is cut to length too but
 * reported to nobody.
 */
#include "WidgetFixture.h"

#include "engine/EditBox.h"
#include "engine/InputHooks.h"
#include "engine/Scale9Sprite.h"

#include <gtest/gtest.h>

using engine::EditBox;
using engine::Size;
using engine::Vec2;
using testing_support::Harness;

namespace {

// Writes the delegate calls down as plain strings, so one comparison covers their order, number
// and text.
class NameScreen : public engine::EditBoxDelegate {
public:
    std::vector<std::string> heard;
    void editBoxEditingDidBegin(EditBox*) override { heard.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { heard.push_back("changed " + text); }
    void editBoxEditingDidEnd(EditBox*) override { heard.push_back("end"); }
    void editBoxReturn(EditBox* box) override { heard.push_back("return " + box->getText()); }
};

class EditBoxTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        addFrame("edit_bg.png", 120, 120);
        m_Box = EditBox::create(Size(500, 80), engine::Scale9Sprite::createWithSpriteFrameName("edit_bg.png"));
        m_Box->setPosition(320, 568);
        m_Box->setDelegate(&m_Screen);
        m_Scene->addChild(m_Box);
    }
    void TearDown() override
    {
        // Detached before the base tears down, so that nothing done to the box there can reach
        // m_Screen.
        m_Box->setDelegate(nullptr);
        WidgetTest::TearDown();
    }
    EditBox* m_Box = nullptr;
    NameScreen m_Screen;
};

TEST_F(EditBoxTest, TypingAppliesTheModeAndMaximumLengthAndReportsInOrder)
{
    // The length limit counts characters, not bytes: the kana/kanji row types 6 characters of 3
    // bytes each and keeps 5, which is 15 bytes. DECIMAL keeps the first point and drops the
    // second, so 1.2.3 becomes 1.23.
    const struct {
        EditBox::InputMode mode;
        int maxLength;
        const char* typed;
        const char* kept;
    } cases[] = {
        {EditBox::InputMode::ANY, 0, "Hero 1", "Hero 1"},
        {EditBox::InputMode::ANY, 5,
         "\xE5\x8B\x87\xE8\x80\x85\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xA7", // 6 kana/kanji
         "\xE5\x8B\x87\xE8\x80\x85\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D"},
        {EditBox::InputMode::ANY, 0, "two\nlines", "twolines"},
        {EditBox::InputMode::NUMERIC, 0, "12a3-4.5", "12345"},
        {EditBox::InputMode::NUMERIC, 3, "98765", "987"},
        {EditBox::InputMode::DECIMAL, 0, "1.2.3", "1.23"},
        {EditBox::InputMode::NUMERIC, 5, "", ""},
    };
    for (const auto& c : cases) {
        m_Box->setInputMode(c.mode);
        m_Box->setMaxLength(c.maxLength);
        m_Screen.heard.clear();
        ASSERT_TRUE(engine::InputHooks::typeInto(m_Box, c.typed));
        EXPECT_EQ(m_Box->getText(), c.kept) << c.typed;
        // One change report for the whole text, not one a character, and it comes even when
        // nothing was typed.
        EXPECT_EQ(m_Screen.heard, (std::vector<std::string>{"begin", std::string("changed ") + c.kept, "end",
                                                            std::string("return ") + c.kept}))
            << c.typed;
        EXPECT_FALSE(m_Box->isEditing());
    }
}

TEST_F(EditBoxTest, ATapBeginsEditingOnceAndTheGamesOwnTextReportsNothing)
{
    EXPECT_EQ(m_Box->getBackgroundSprite()->getPreferredSize(), Size(500, 80));
    ASSERT_TRUE(m_Driver.tapNode(m_Box, "edit box"));
    EXPECT_TRUE(m_Box->isEditing());
    m_Box->type("Aria");
    EXPECT_EQ(m_Screen.heard, (std::vector<std::string>{"begin", "changed Aria", "end", "return Aria"}));

    m_Screen.heard.clear();
    // The limit is set first, as setText is what applies it here: Maximilian is cut to its first 5
    // characters.
    m_Box->setMaxLength(5);
    m_Box->setText("Maximilian");
    EXPECT_EQ(m_Box->getText(), "Maxim");
    EXPECT_TRUE(m_Screen.heard.empty());
}

} // namespace
