// The effect table on a recording device: one compile per name, handles kept by failed loads, the
// log lines of a missing and of a broken file, and handles outside the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gfx/effect.h"
#include "graphicstestsupport.h"

using testing::ElementsAre;

namespace {
class EffectHandler : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        const std::string effect = Fixture("gfx/vertexcolor.fx");
        ASSERT_FALSE(effect.empty());
        Put("fx/first.fx", effect);
        Put("fx/second.fx", effect);
        Put("fx/broken.fx", "#pragma ostrel bogus\n");
    }

    CEffectHandler handler;
};
}  // namespace

// The first file loaded under a name serves every later load of it.
TEST_F(EffectHandler, CompilesANameOnce) {
    EXPECT_EQ(handler.LoadEffect("fx/first.fx", "ButtonEffect", device), 1);
    EXPECT_EQ(handler.LoadEffect("fx/second.fx", "ButtonEffect", device), 1);
    EXPECT_EQ(handler.LoadEffect("fx/second.fx", "ArrowEffect", device), 2);
    EXPECT_THAT(backend->Describe({EGfxCall::CreateEffect}),
                ElementsAre("CreateEffect fx/first.fx", "CreateEffect fx/second.fx"));
    EXPECT_EQ(handler.GetEffect(1)->GetName(), "fx/first.fx");
    EXPECT_EQ(handler.GetEffectByName("ButtonEffect"), handler.GetEffect(1));
    EXPECT_EQ(handler.GetLastHandle(), 2);
    handler.OnLostDevice();
    handler.OnResetDevice();
    EXPECT_TRUE(log.GetLines().empty());
}

// A load that fails keeps its handle, with no effect behind it, and is not tried again.
TEST_F(EffectHandler, KeepsTheHandleOfAFailedLoad) {
    struct Case { const char* file; const char* name; int32_t handle; const char* line; };
    for (const Case& c : std::initializer_list<Case>{
             {"fx/first.fx", "good", 1, nullptr},
             {"fx/missing.fx", "missing", 2, "D3DXCreateEffectFromFile failed for file: fx/missing.fx. Couldn't open file.\n"},
             {"fx/broken.fx", "broken", 3, "D3DXCreateEffectFromFile failed for file: fx/broken.fx with error: "},
             {"fx/first.fx", "missing", 2, nullptr}}) {
        log.Clear();
        EXPECT_EQ(handler.LoadEffect(c.file, c.name, device), c.handle) << c.name;
        const std::vector<std::string> errors = log.Lines(LOG_OSTREL_ERROR);
        ASSERT_EQ(errors.size(), c.line != nullptr ? 1u : 0u) << c.name;
        if (c.line != nullptr) {
            EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
        }
        EXPECT_EQ(handler.GetEffect(c.handle) != nullptr, c.handle == 1) << c.name;
    }
    EXPECT_EQ(backend->Count(EGfxCall::CreateEffect), 1);
}

// Handle 0 is none; a handle outside the table is none with a line; an unknown name is none and is not
// entered, so that a later load under it compiles.
TEST_F(EffectHandler, AnswersNoneOutsideTheTable) {
    handler.LoadEffect("fx/first.fx", "ButtonEffect", device);
    EXPECT_EQ(handler.GetEffect(0), nullptr);
    EXPECT_TRUE(log.GetLines().empty());
    for (int32_t handle : {-1, 2, INT32_MAX, INT32_MIN}) EXPECT_EQ(handler.GetEffect(handle), nullptr) << handle;
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 4u);
    EXPECT_EQ(handler.GetEffectByName("spec"), nullptr);
    EXPECT_EQ(handler.LoadEffect("fx/second.fx", "spec", device), 2);
    EXPECT_NE(handler.GetEffectByName("spec"), nullptr);
}
