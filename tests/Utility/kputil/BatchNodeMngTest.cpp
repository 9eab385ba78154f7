/*
 * Checks that the manager hands out one batch node per image file, places it on the layer given to
 * reset, and holds references to both. The manager is a single shared instance, so the fixture
 * deletes it before and after each test. Exact reference counts are read only after the
 * autorelease pool has been drained, as pending releases would distort them.
 */
#include "Utility/kputil/BatchNodeMng.h"

#include "engine/AutoreleasePool.h"
#include "engine/Layer.h"
#include "engine/SpriteBatchNode.h"
#include "engine/VisualsFixture.h"

#include <gtest/gtest.h>

namespace {

class BatchNodeMngTest : public visuals_test::VisualsTest {
protected:
    void SetUp() override
    {
        VisualsTest::SetUp();
        writePng("chara.png", 64, 64);
        writePng("effect.png", 32, 32);
        BatchNodeMng::deleteInstance();
        layer = engine::Layer::create();
        // The pool will drop the reference that create hands out, so the fixture takes its own to
        // keep the layer alive until TearDown.
        layer->retain();
    }
    void TearDown() override
    {
        // The manager goes first so that it gives up its hold on the layer before the fixture
        // does, and the base class cleans up last.
        BatchNodeMng::deleteInstance();
        layer->release();
        VisualsTest::TearDown();
    }

    engine::Layer* layer = nullptr;
};

TEST_F(BatchNodeMngTest, OneNodePerFileOnTheTargetLayer)
{
    BatchNodeMng* mng = BatchNodeMng::getInstance();
    EXPECT_EQ(mng->createSpriteBatchNode("chara.png"), nullptr); // no target layer yet

    mng->reset(layer, 6);
    engine::SpriteBatchNode* chara = mng->createSpriteBatchNode("chara.png");
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->getParent(), layer);
    EXPECT_EQ(chara->getLocalZOrder(), 6);
    EXPECT_EQ(chara->getCapacity(), 29u);
    EXPECT_EQ(mng->createSpriteBatchNode("chara.png"), chara);
    engine::SpriteBatchNode* effect = mng->createSpriteBatchNode("effect.png");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, chara);
    // A file that cannot be loaded gives null and must add nothing to the layer, so the count
    // below stays at 2.
    EXPECT_EQ(mng->createSpriteBatchNode("missing.png"), nullptr);
    EXPECT_EQ(layer->getChildren().size(), 2u);
}

TEST_F(BatchNodeMngTest, ResetAndDeleteReleaseTheHeldNodes)
{
    BatchNodeMng* mng = BatchNodeMng::getInstance();
    mng->reset(layer, 0);
    engine::SpriteBatchNode* first = mng->createSpriteBatchNode("chara.png");
    ASSERT_NE(first, nullptr);
    first->retain(); // the test's own hold, to read the count
    engine::AutoreleasePool::shared().drain();
    const unsigned held = first->getReferenceCount(); // test + layer + manager

    mng->reset(layer, 2);
    // Only the manager's reference goes away. The node is still a child of the layer, and the same
    // file name now leads to a new node.
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    engine::SpriteBatchNode* second = mng->createSpriteBatchNode("chara.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first); // a new node after the reset
    EXPECT_EQ(second->getLocalZOrder(), 2);
    second->retain();
    engine::AutoreleasePool::shared().drain();
    const unsigned secondHeld = second->getReferenceCount();

    BatchNodeMng::deleteInstance();
    EXPECT_EQ(second->getReferenceCount(), secondHeld - 1);
    first->release();
    second->release();
}

TEST_F(BatchNodeMngTest, TheTargetLayerOutlivesItsScene)
{
    BatchNodeMng* mng = BatchNodeMng::getInstance();
    engine::Layer* shortLived = engine::Layer::create();
    mng->reset(shortLived, 0);
    engine::AutoreleasePool::shared().drain();
    // Nothing else retains this layer, so with a plain pointer in the manager it would have been
    // destroyed by the drain. The deleteInstance call in TearDown gives up this last hold.
    EXPECT_EQ(shortLived->getReferenceCount(), 1u); // only the manager holds it now
    engine::SpriteBatchNode* node = mng->createSpriteBatchNode("effect.png");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), shortLived);
}

} // namespace
