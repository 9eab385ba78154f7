// The field's four map pieces: scrolling and re-stacking, the sideways shift, and the chip under
// a point.

#include "QuestFixture.h"

#include "System/HbdTiledMap.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TMXTiledMap.h"

namespace {

using questtest::QuestTest;

// The map is 2 x 2 tiles, so a tile measures 320 x 568; the expected columns, rows and jumps below
// follow from these sizes.
const std::string kField = std::string(VELORIN_TEST_DATA) + "/maps/field_2x2.tmx"; // 640 x 1136

// Indices 0 and 1 are the lower and upper piece of the left column, 2 and 3 those of the right, so
// 0 and 2 make the lower row and 1 and 3 the upper one.
class TiledMapTest : public QuestTest {
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        node = engine::Node::create();
        // Paired with the release in TearDown, which comes before the base teardown, the reverse
        // of the order here.
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        QuestTest::TearDown();
    }
    // One frame is a call for each of the four pieces in index order, so piece 1 is handled when
    // its partner 0 has already moved in that frame.
    void scroll(int frames)
    {
        for (int f = 0; f < frames; ++f)
            for (int i = 0; i < 4; ++i)
                map.setMapPostion(i, pieces);
    }

    engine::Node* node = nullptr;
    TiledMap map;
    // Starts as null pointers, which the missing map test relies on to see that nothing was filled
    // in.
    TiledMap::Pieces pieces{};
};

TEST_F(TiledMapTest, PiecesStandInTwoColumnsOfTwo)
{
    ASSERT_TRUE(map.addTiledMap(node, pieces, kField, true));
    EXPECT_EQ(node->getChildrenCount(), 4u);
    EXPECT_EQ(pieces[0]->getPosition(), engine::Vec2(-32, 0));
    EXPECT_EQ(pieces[1]->getPosition(), engine::Vec2(-32, 1136));
    EXPECT_EQ(pieces[2]->getPosition(), engine::Vec2(608, 0));
    EXPECT_EQ(pieces[3]->getPosition(), engine::Vec2(608, 1136));
    EXPECT_EQ(map.getMapWidth(), 2);
    EXPECT_EQ(map.getMapHeight(), 2);
    TiledMap::Pieces tagged{};
    // The list form takes one path per piece. With false it puts the left column at 0, while the
    // single path form puts it at -32 with true and at -10 with false.
    ASSERT_TRUE(map.addTiledMap(node, tagged, std::vector<std::string>(4, kField), false));
    EXPECT_EQ(tagged[0]->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(tagged[3]->getTag(), TiledMap::kPieceTagBase + 3);
    engine::TMXTiledMap* replaced = map.setTileMapImage(node, 3, kField);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getPosition(), engine::Vec2(640, 1136));
    EXPECT_EQ(map.setTileMapImage(node, 4, kField), nullptr);
}

TEST_F(TiledMapTest, MissingMapAddsNothing)
{
    EXPECT_FALSE(map.addTiledMap(node, pieces, "map_no_such.tmx", true));
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(pieces[0], nullptr);
    // A list of one path is refused, as it does not cover the four pieces.
    EXPECT_FALSE(map.addTiledMap(node, pieces, std::vector<std::string>{kField}, true));
    EXPECT_EQ(map.setTileMapImage(node, 0, "map_no_such.tmx"), nullptr);
    EXPECT_TRUE(engine::Log::contains("map piece map_no_such.tmx cannot be made"));
}

TEST_F(TiledMapTest, LowerPieceJumpsOnTopOfItsPartnerAndTheRowShifts)
{
    ASSERT_TRUE(map.addTiledMap(node, pieces, kField, false));
    map.setMapSpeed(2.0f);
    map.setShiftVal(100.0f);
    // 568 frames of 2 px take the lower pieces to -1136, not yet below.
    scroll(568);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionY(), -1136.0f);
    EXPECT_FLOAT_EQ(pieces[1]->getPositionY(), 0.0f);
    // The lower pieces would reach -1138 here, past the limit of -1136, so they jump to 1134,
    // exactly one map height above their partners at -2.
    scroll(1);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionY(), -2.0f + 1136.0f);
    EXPECT_FLOAT_EQ(pieces[1]->getPositionY(), -2.0f);
    // Both columns wrapped in this frame: the row moves by the shift once.
    EXPECT_FLOAT_EQ(pieces[2]->getPositionY(), -2.0f + 1136.0f);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionX(), -10.0f - 100.0f);
    EXPECT_FLOAT_EQ(pieces[2]->getPositionX(), 630.0f - 100.0f);
    // Only the row that jumped is shifted; the upper row keeps its x until its own jump.
    EXPECT_FLOAT_EQ(pieces[1]->getPositionX(), -10.0f);
    // The upper row's jump, 568 frames on, shifts that row once too.
    scroll(568);
    // From -2 the upper pieces need 567 frames to reach -1136, and the 568th makes them jump. The
    // partner was moved earlier in that frame, and the check accepts a landing up to 8 px short of
    // 1136.
    EXPECT_LT(pieces[1]->getPositionY(), 1136.0f);
    EXPECT_GT(pieces[1]->getPositionY(), 1136.0f - 8.0f);
    EXPECT_FLOAT_EQ(pieces[1]->getPositionX(), -10.0f - 100.0f);
    EXPECT_FLOAT_EQ(pieces[3]->getPositionX(), 630.0f - 100.0f);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionX(), -10.0f - 100.0f);
}

TEST_F(TiledMapTest, ShiftOfAWholeWidthWrapsThePieceLeavingOnTheLeft)
{
    ASSERT_TRUE(map.addTiledMap(node, pieces, kField, false)); // columns at -10 and 630
    map.setShiftVal(640.0f);
    // -10 - 640 = -650 lies wholly off the left side, so two widths are added: 630. The call moves
    // the partner to 630 - 640 = -10 itself but only returns the x for pieces[0]; with false the
    // answer is the unshifted -10.
    EXPECT_FLOAT_EQ(map.getTileMapPostionX(pieces[0], pieces[2], true), 630.0f);
    EXPECT_FLOAT_EQ(pieces[2]->getPositionX(), -10.0f);
    EXPECT_FLOAT_EQ(map.getTileMapPostionX(pieces[0], pieces[2], false), -10.0f);

    // Scrolled: the jumping pair trades places, so the row moves a whole width.
    TiledMap::Pieces scrolled{};
    ASSERT_TRUE(map.addTiledMap(node, scrolled, kField, false));
    // A fresh set is needed because the direct call above left pieces[2] at -10, in the same
    // column as pieces[0].
    pieces = scrolled;
    map.setMapSpeed(2.0f);
    scroll(569);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionX(), 630.0f);
    EXPECT_FLOAT_EQ(pieces[2]->getPositionX(), -10.0f);
}

TEST_F(TiledMapTest, NegativeSpeedStacksTheOtherWay)
{
    ASSERT_TRUE(map.addTiledMapToStop(node, pieces, kField));
    map.setMapSpeed(-4.0f);
    // Piece 0 rises from 0 to 4. Piece 1 would rise from 1136 to 1140, past one map height, and so
    // drops to -1128.
    scroll(1);
    // The upper piece left above: it now stands below its partner.
    EXPECT_FLOAT_EQ(pieces[0]->getPositionY(), 4.0f);
    EXPECT_FLOAT_EQ(pieces[1]->getPositionY(), 8.0f - 1136.0f);
}

TEST_F(TiledMapTest, ChipUnderAPoint)
{
    ASSERT_TRUE(map.addTiledMapToStop(node, pieces, kField));
    struct Case {
        engine::Vec2 point;
        int piece, chip;
    } cases[] = {
        {{10, 1000}, 0, 5},   // top row, gid 1
        {{10, 0}, 0, 5},      // the bottom edge counts as row 0
        {{330, 10}, 0, 6},    // lower right tile, gid 2
        {{10, 10}, 0, -1},    // no tile
        {{330, 1000}, 0, -1}, // a tile without properties
        {{650, 2136}, 3, 5},  {{-1, 10}, -1, -1}, {{10, 2272}, -1, -1},
    };
    for (const Case& c : cases) {
        // Piece -1 means that no piece covers the point. The right and top edges are exclusive: y
        // 2272 is two map heights and already outside.
        const int piece = TiledMap::getMapNummber(pieces, c.point);
        EXPECT_EQ(piece, c.piece) << c.point.x << "," << c.point.y;
        if (piece >= 0) {
            // The point is in the field's coordinates, so the piece's position counts: (650, 2136)
            // in piece 3 at (640, 1136) is the local point (10, 1000), the same tile as in the
            // first case.
            const engine::Vec2 tile = TiledMap::getTilePosition(pieces[static_cast<size_t>(piece)], c.point);
            EXPECT_EQ(TiledMap::getTileProperty(pieces[static_cast<size_t>(piece)], tile), c.chip)
                << c.point.x << "," << c.point.y;
        }
    }
    engine::TMXTiledMap* bare = engine::TMXTiledMap::create(std::string(VELORIN_TEST_DATA) + "/maps/no_map_layer.tmx");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(TiledMap::getTileProperty(bare, engine::Vec2(0, 0)), -1);
}

} // namespace
