// The line object on the recording backend: made by the graphics object, its points drawn as one strip
// in its colour and width on the main 2D layer, its capacity, and the lost device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../graphics/graphicstestsupport.h"
#include "gfx/gfxline.h"
#include "gui/lineobject.h"

namespace {

class LineObject : public EngineGraphicsTest {
protected:
    // The draws of one frame of the main layer.
    std::vector<SGfxDrawRecord> Frame() {
        backend->ClearLog();
        DrawMainLayer();
        return backend->GetDraws();
    }
};

// The five points of a closed rectangle, width 1: four quads of two triangles, in the colour.
TEST_F(LineObject, DrawsItsPointsAsOneStripInItsColour) {
    CLineObject* line = graphics->CreateLineObject();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->IsVisible());
    EXPECT_THAT(Frame(), testing::IsEmpty());
    line->SetFloatParameter(1.0f);
    line->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 20}, {10, 40}, {50, 40}, {50, 20}, {10, 20}})
        EXPECT_TRUE(line->AddPoint(x, y));
    line->Show();
    const std::vector<SGfxDrawRecord> draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u * 6u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFF0000u);
    EXPECT_EQ(draws[0].DrawnRect(), (SGfxRect{10, 20, 51, 41}));
    // Cleared and refilled, the new points only.
    line->ClearPoints();
    line->AddPoint(0, 0);
    line->AddPoint(8, 0);
    const std::vector<SGfxDrawRecord> again = Frame();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].vertices.size(), 6u);
    graphics->Destroy2dObject(line, false);
}

// No point and one point draw nothing; the line is begun and ended all the same (the device's states
// are put back, which the strict backend checks).
TEST_F(LineObject, DrawsNothingWithFewerThanTwoPoints) {
    CLineObject* line = graphics->CreateLineObject();
    ASSERT_NE(line, nullptr);
    line->Show();
    EXPECT_THAT(Frame(), testing::IsEmpty());
    line->AddPoint(5, 5);
    EXPECT_THAT(Frame(), testing::IsEmpty());
    EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
}

// The 501st point is refused with one log line; the 500 drawn are the first ones.
TEST_F(LineObject, RefusesPointsBeyondItsCapacity) {
    CLineObject* line = graphics->CreateLineObject();
    ASSERT_NE(line, nullptr);
    for (int32_t i = 0; i < CLineObject::LineObjectCapacity; ++i) ASSERT_TRUE(line->AddPoint(i, i % 2 * 10));
    log.Clear();
    EXPECT_FALSE(line->AddPoint(900, 900));
    EXPECT_FALSE(line->AddPoint(901, 901));
    EXPECT_EQ(line->GetPointCount(), CLineObject::LineObjectCapacity);
    EXPECT_EQ(line->GetPoint(CLineObject::LineObjectCapacity - 1).x, 499.0f);
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), testing::ElementsAre(testing::HasSubstr("more than 500 points")));
    line->Show();
    const std::vector<SGfxDrawRecord> draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices.size(), 499u * 6u);
    // Cleared, it takes a full line again, and the next overflow is told anew.
    line->ClearPoints();
    for (int32_t i = 0; i < CLineObject::LineObjectCapacity; ++i) ASSERT_TRUE(line->AddPoint(-i, INT32_MIN + i));
    log.Clear();
    EXPECT_FALSE(line->AddPoint(INT32_MAX, INT32_MAX));
    EXPECT_EQ(line->GetPoint(0).x, 0.0f);
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), testing::ElementsAre(testing::HasSubstr("more than 500 points")));
}

// A width the drawer refuses leaves the drawer's width as it was.
TEST_F(LineObject, HandsItsWidthToTheDrawer) {
    CLineObject* line = graphics->CreateLineObject();
    ASSERT_NE(line, nullptr);
    line->SetFloatParameter(3.0f);
    EXPECT_EQ(line->GetLine()->GetWidth(), 3.0f);
    backend->SetStrict(false);
    line->SetFloatParameter(-1.0f);
    EXPECT_EQ(line->GetLine()->GetWidth(), 3.0f);
}

// Through a device reset the line draws as before without being made again; a destroyed line is off
// the lost-device list (the next reset touches nothing freed).
TEST_F(LineObject, SurvivesADeviceReset) {
    CLineObject* line = graphics->CreateLineObject();
    ASSERT_NE(line, nullptr);
    CGfxLine* drawer = line->GetLine();
    line->AddPoint(1, 1);
    line->AddPoint(30, 1);
    line->Show();
    const size_t before = Frame().at(0).vertices.size();
    graphics->SetSleep([](uint32_t) {});
    graphics->GetDevice()->SimulateDeviceLoss(1);
    for (int frame = 0; frame < 5 && !graphics->CheckDevice(); ++frame) {
    }
    ASSERT_TRUE(graphics->WasDeviceReset());
    EXPECT_EQ(line->GetLine(), drawer);
    const std::vector<SGfxDrawRecord> after = Frame();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].vertices.size(), before);
    graphics->Destroy2dObject(line, false);
    graphics->GetDevice()->SimulateDeviceLoss(1);
    for (int frame = 0; frame < 5 && !graphics->CheckDevice(); ++frame) {
    }
    EXPECT_TRUE(graphics->WasDeviceReset());
}

}  // namespace
