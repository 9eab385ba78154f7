/*
 * Checks how XmlEditor reads and writes typed values in a tinyxml2 tree. A read takes a parent
 * element, a child name and a default, whose type decides what the text is parsed as and which is
 * returned when nothing usable is found. A write finds or creates the child and sets its text.
 * Arrays are kept as children named Ary0, Ary1 and so on under one named element, and are read
 * back through that element. Every fixture test parses its own document, so edits do not carry
 * over.
 */
#include "Utility/kputil/XmlEditor.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace {

class XmlEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document holds one child for each kind of trouble: text that is no number, an
        // element without text, and attributes of several types with one that does not parse.
        ASSERT_EQ(doc.Parse("<root><stamina>abc</stamina><name>Ann</name><empty/>"
                            "<item id=\"7\" on=\"true\" rate=\"1.5\" neg=\"-3\" bad=\"x\" label=\"sword\"/></root>"),
                  tinyxml2::XML_SUCCESS);
        root = doc.RootElement();
    }

    // Direct child elements in document order, without text nodes or deeper levels. The element
    // must not be null.
    std::vector<std::string> childNames(tinyxml2::XMLElement* e)
    {
        std::vector<std::string> names;
        for (auto* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            names.emplace_back(c->Name());
        return names;
    }

    // Fetched anew for each test, because the singleton test below deletes the instance and a
    // pointer kept across tests could dangle.
    XmlEditor* ed = XmlEditor::getInstance();
    tinyxml2::XMLDocument doc;
    // Points into doc, which owns all elements, so it is valid only as long as doc keeps this
    // tree.
    tinyxml2::XMLElement* root = nullptr;
};

TEST_F(XmlEditorTest, TypedReadsFallBackToTheDefault)
{
    EXPECT_EQ(ed->getValueTag(root, "missing", 10), 10);
    EXPECT_EQ(ed->getValueTag(root, "stamina", 10), 10); // text that is not a number
    EXPECT_EQ(ed->getValueTag(root, "empty", 4), 4);     // element without text
    // Even for strings an element without text counts as having no value: the default comes back,
    // not "".
    EXPECT_EQ(ed->getValueTag(root, "empty", "d"), "d");
    EXPECT_EQ(ed->getValueTag(root, "name", "d"), "Ann");
    EXPECT_EQ(ed->getValueTag(root, "", "d"), "d");
    // A null or empty name and a null parent are accepted and lead to the default.
    EXPECT_EQ(ed->getValueTag(root, nullptr, 3u), 3u);
    EXPECT_EQ(ed->getValueTag(nullptr, "name", "d"), "d");
    EXPECT_DOUBLE_EQ(ed->getValueTag(root, "stamina", 2.5), 2.5);
    EXPECT_TRUE(ed->getValueTag(root, "stamina", true));
}

TEST_F(XmlEditorTest, WritesThenReadsEveryType)
{
    ed->setValueTag(root, "i", -42);
    // Above INT_MAX, so it survives only if unsigned values are not passed through int.
    ed->setValueTag(root, "u", 4000000000u);
    ed->setValueTag(root, "b", true);
    ed->setValueTag(root, "f", 0.1f);
    ed->setValueTag(root, "d", 0.1);
    ed->setValueTag(root, "s", std::string("hello"));
    EXPECT_EQ(ed->getValueTag(root, "i", 0), -42);
    EXPECT_EQ(ed->getValueTag(root, "u", 0u), 4000000000u);
    // Booleans are stored as a digit, although the words are understood on reading too.
    EXPECT_STREQ(root->FirstChildElement("b")->GetText(), "1");
    EXPECT_TRUE(ed->getValueTag(root, "b", false));
    // Exact equality needs enough digits in the text, up to 9 for a float and 17 for a double;
    // with fewer, a neighbouring value could come back.
    EXPECT_EQ(ed->getValueTag(root, "f", 0.0f), 0.1f); // the written form reads back exactly
    EXPECT_EQ(ed->getValueTag(root, "d", 0.0), 0.1);
    EXPECT_EQ(ed->getValueTag(root, "s", ""), "hello");
}

TEST_F(XmlEditorTest, BoolReadsNumbersAndWords)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"true", true}, {"false", false}, {"1", true}, {"0", false}, {"7", true}, {"-2", true},
    };
    for (const auto& c : cases) {
        ed->setValueTag(root, "flag", c.text);
        // The default is the opposite of the expected value, so a read that fails and falls back
        // cannot pass unnoticed.
        EXPECT_EQ(ed->getValueTag(root, "flag", !c.expected), c.expected) << c.text;
    }
}

TEST_F(XmlEditorTest, SetReplacesTextOrInsertsItFirst)
{
    ed->setValueTag(root, "name", "Bob");
    EXPECT_EQ(ed->getValueTag(root, "name", ""), "Bob");
    EXPECT_EQ(root->FirstChildElement("name")->FirstChild()->NextSibling(), nullptr); // replaced, not added

    // An element whose first child is an element gets a text node in front of it.
    auto* holder = ed->getNameTag(root, "holder");
    // getNameTag creates what it does not find, so holder now has an element and no text as its
    // first child.
    ed->getNameTag(holder, "inner");
    ed->setValueTag(root, "holder", 5);
    EXPECT_EQ(ed->getValueTag(root, "holder", 0), 5);
    // Setting the text must leave the child elements in place.
    EXPECT_NE(holder->FirstChildElement("inner"), nullptr);

    ed->setValueTag(root, "brandNew", 9);
    EXPECT_EQ(childNames(root).back(), "brandNew");
    ed->setValueTag(nullptr, "x", 1); // nothing happens, no crash
    ed->setValueTag(root, nullptr, 1);
    // A null text is no value: the element is not even created, as the next check shows.
    ed->setValueTag(root, "x", static_cast<const char*>(nullptr));
    EXPECT_EQ(root->FirstChildElement("x"), nullptr);
}

TEST_F(XmlEditorTest, Attributes)
{
    auto* item = root->FirstChildElement("item");
    // Attributes follow the same rule as tags: a missing one, one that does not parse ("x") and a
    // null element all give the default.
    EXPECT_EQ(ed->getValueAttr(item, "id", 0), 7);
    EXPECT_EQ(ed->getValueAttr(item, "neg", 0), -3);
    EXPECT_EQ(ed->getValueAttr(item, "bad", 11), 11);
    EXPECT_EQ(ed->getValueAttr(item, "missing", 12), 12);
    EXPECT_TRUE(ed->getValueAttr(item, "on", false));
    EXPECT_FLOAT_EQ(ed->getValueAttr(item, "rate", 0.0f), 1.5f);
    EXPECT_EQ(ed->getValueAttr(item, "label", "none"), "sword");
    EXPECT_EQ(ed->getValueAttr(item, "nolabel", "none"), "none");
    EXPECT_EQ(ed->getValueAttr(nullptr, "id", 3), 3);
}

TEST_F(XmlEditorTest, NameTagsAndAryLookups)
{
    EXPECT_EQ(ed->getNameTag(root, "name"), root->FirstChildElement("name"));
    auto* created = ed->getNameTag(root, "fresh");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(childNames(root).back(), "fresh");
    // The plain lookup does not create anything, so index 0 is null here. The Init variant creates
    // the element, but refuses a negative index.
    EXPECT_EQ(ed->getNameTagAry(created, -1), nullptr);
    EXPECT_EQ(ed->getNameTagAry(created, 0), nullptr);
    EXPECT_EQ(ed->getNameTagAryInit(created, -1), nullptr);
    // The index goes into the name and is no position: Ary2 is made although there is no Ary0 or
    // Ary1.
    auto* ary2 = ed->getNameTagAryInit(created, 2);
    ASSERT_NE(ary2, nullptr);
    EXPECT_STREQ(ary2->Name(), "Ary2");
    EXPECT_EQ(ed->getNameTagAry(created, 2), ary2);
}

TEST_F(XmlEditorTest, ArraysHoldExactlyWhatWasWritten)
{
    const int first[] = {3, 5};
    ed->setValueTagAry(root, "readNotice", first, 2);
    auto* notice = root->FirstChildElement("readNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(childNames(notice), (std::vector<std::string>{"Ary0", "Ary1"}));
    EXPECT_EQ(ed->getValueTagAry(notice, 0, -1), 3);
    EXPECT_EQ(ed->getValueTagAry(notice, 1, -1), 5);
    // An index past the end or below zero reads as the default.
    EXPECT_EQ(ed->getValueTagAry(notice, 2, -1), -1);
    EXPECT_EQ(ed->getValueTagAry(notice, -1, -1), -1);

    ed->setValueTagAry(root, "readNotice", std::vector<int>{1, 2, 3, 4});
    // Writing two values over four must remove Ary2 and Ary3, or old entries would look like part
    // of the new list. The container element itself is kept, so notice stays valid.
    ed->setValueTagAry(root, "readNotice", std::vector<int>{8, 9});
    EXPECT_EQ(childNames(notice), (std::vector<std::string>{"Ary0", "Ary1"}));
    EXPECT_EQ(ed->getValueTagAry(notice, 0, -1), 8);
    EXPECT_EQ(ed->getValueTagAry(notice, 1, -1), 9);

    // Nothing is written for an empty or missing list.
    ed->setValueTagAry(root, "none", first, 0);
    ed->setValueTagAry(root, "none", static_cast<const int*>(nullptr), 2);
    ed->setValueTagAry(root, "none", std::vector<std::string>{});
    // Not even an empty container may be left in the tree.
    EXPECT_EQ(root->FirstChildElement("none"), nullptr);

    ed->setValueTagAry(root, "names", std::vector<std::string>{"a", "b"});
    EXPECT_EQ(ed->getValueTagAry(root->FirstChildElement("names"), 1, ""), "b");
    const bool flags[] = {true, false};
    ed->setValueTagAry(root, "flags", flags, 2);
    EXPECT_FALSE(ed->getValueTagAry(root->FirstChildElement("flags"), 1, true));
}

TEST_F(XmlEditorTest, ListTagAryReadsIndicesFromNames)
{
    tinyxml2::XMLDocument d;
    d.Parse("<a><Ary0/><other/><Ary2/><Ary99999999999999/></a>");
    // Names without the Ary prefix are skipped, gaps stay gaps, and a number too large for an int
    // is clamped to 2147483647.
    EXPECT_EQ(ed->getListTagAry(d.RootElement()), (std::vector<int>{0, 2, 2147483647}));
    EXPECT_TRUE(ed->getListTagAry(nullptr).empty());
}

TEST(XmlEditorSingleton, DeleteGivesAFreshInstanceLater)
{
    XmlEditor* a = XmlEditor::getInstance();
    EXPECT_EQ(a, XmlEditor::getInstance());
    XmlEditor::deleteInstance();
    // Only non-null is checked: a is no longer valid, and the new instance may get the same
    // address, so comparing the two would prove nothing.
    EXPECT_NE(XmlEditor::getInstance(), nullptr);
}

} // namespace
