// The .gfx lists of the graphics object through a test factory: reading every list in file order,
// lookups, the section loads of the types, and types added and removed at run time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphicstestsupport.h"
#include "testsupport.h"

using testing::ElementsAre;

namespace {
template <typename T>
std::vector<std::string> Names(const TNameList<T>& list) {
    std::vector<std::string> names;
    for (const SNameListEntry<T>& entry : list) names.push_back(entry.name);
    return names;
}

CTestType& TypeAt(const TNameList<CObjectType>& list, size_t index) {
    return dynamic_cast<CTestType&>(*list.at(index).object);
}

class GfxFile : public GraphicsTest {
protected:
    void SetUp() override {
        Read("fullScreen=no");
        graphics = Make();
        log.Clear();
    }
    std::unique_ptr<CTestGraphics> graphics;
};
}  // namespace

TEST_F(GfxFile, ReadsEveryListInFileOrder) {
    EXPECT_FALSE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_FIXTURES) + "/graphics/types.gfx")));
    EXPECT_THAT(Names(graphics->GetFonts()), ElementsAre("Serif", "Both"));
    EXPECT_THAT(Names(graphics->GetBitmapFonts()), ElementsAre("Both", "Pixel"));
    EXPECT_THAT(Names(graphics->GetSpriteTypes()), ElementsAre("button", "button", "always"));
    EXPECT_THAT(Names(graphics->GetObjectTypes()), ElementsAre("city", "flag"));
    EXPECT_THAT(Names(graphics->GetLightTypes()), ElementsAre("sun"));
    // The unknown keyword, the sprite type among the fonts and the key that is no list, each skipped with
    // its block while reading went on.
    const std::vector<std::string> errors = log.Lines(LOG_OSTREL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    for (const char* token : {"Unexpected token: unknownType", "Unexpected token: spriteType", "Unexpected token: music"}) {
        EXPECT_NE(errors[0].find(token), std::string::npos) << token << " in " << errors[0];
    }
}

TEST_F(GfxFile, FindsTheFirstOfAName) {
    ASSERT_FALSE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_FIXTURES) + "/graphics/types.gfx")));
    struct Case { const char* name; CPersistent* font; CPersistent* sprite; CPersistent* object; };
    const auto& fonts = graphics->GetFonts();
    const auto& bitmapFonts = graphics->GetBitmapFonts();
    const auto& sprites = graphics->GetSpriteTypes();
    const auto& objects = graphics->GetObjectTypes();
    for (const Case& c : std::initializer_list<Case>{
             {"Both", fonts[1].object.get(), nullptr, nullptr},  // the font before the bitmap font
             {"Pixel", bitmapFonts[1].object.get(), nullptr, nullptr},
             {"button", nullptr, sprites[0].object.get(), nullptr},  // the first of two
             {"Button", nullptr, nullptr, nullptr},                  // letter case counts
             {"flag", nullptr, nullptr, objects[1].object.get()},
             {"Misplaced", nullptr, nullptr, nullptr},
             {"lost", nullptr, nullptr, nullptr}}) {
        EXPECT_EQ(graphics->GetFont(c.name), c.font) << c.name;
        EXPECT_EQ(graphics->GetSpriteType(c.name), c.sprite) << c.name;
        EXPECT_EQ(graphics->GetObjectType(c.name), c.object) << c.name;
    }
    EXPECT_EQ(FindInNameList(graphics->GetLightTypes(), "sun"), graphics->GetLightTypes()[0].object.get());
}

// Section 0 is loaded once; a screen's section loads its types after the other screen's are unloaded; a
// load of a loaded type is refused. loadType "ingame" in lower case is section 0.
TEST_F(GfxFile, LoadsTypesBySection) {
    ASSERT_FALSE(ReadText(*graphics, ReadTestFile(std::string(OSTREL_FIXTURES) + "/graphics/types.gfx")));
    const auto& sprites = graphics->GetSpriteTypes();
    const auto& objects = graphics->GetObjectTypes();
    EXPECT_EQ(TypeAt(sprites, 0).GetSection(), CObjectType::SECTION_FRONTEND);
    EXPECT_EQ(TypeAt(sprites, 1).GetSection(), CObjectType::SECTION_INGAME);
    EXPECT_EQ(TypeAt(objects, 1).GetSection(), CObjectType::SECTION_ALL);
    // The loads of: front-end button, in-game button, always, city (in game), flag (all).
    struct Step { const char* what; std::function<void()> run; std::vector<int> loads, unloads; int subsets; };
    const std::vector<Step> steps{
        {"common types", [&] { graphics->LoadCommonTypes(); }, {0, 0, 1, 0, 1}, {0, 0, 0, 0, 0}, 1},
        {"front end", [&] { graphics->UnloadTypesOfSection(2); graphics->LoadTypesOfSection(1); },
         {1, 0, 1, 0, 1}, {0, 0, 0, 0, 0}, 1},
        {"game", [&] { graphics->UnloadTypesOfSection(1); graphics->LoadTypesOfSection(2); },
         {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}, 2},
        {"game again", [&] { graphics->LoadTypesOfSection(2); }, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}, 2},
        {"front end again", [&] { graphics->UnloadTypesOfSection(2); graphics->LoadTypesOfSection(1); },
         {2, 1, 1, 1, 1}, {1, 1, 0, 1, 0}, 2},
        {"common types again", [&] { graphics->LoadCommonTypes(); }, {2, 1, 1, 1, 1}, {1, 1, 0, 1, 0}, 2},
    };
    for (const Step& step : steps) {
        step.run();
        std::vector<int> loads, unloads;
        int subsets = 0;
        for (const CTestType* type : {&TypeAt(sprites, 0), &TypeAt(sprites, 1), &TypeAt(sprites, 2),
                                      &TypeAt(objects, 0), &TypeAt(objects, 1)}) {
            loads.push_back(type->loads);
            unloads.push_back(type->unloads);
            subsets += type->collected;
        }
        EXPECT_EQ(loads, step.loads) << step.what;
        EXPECT_EQ(unloads, step.unloads) << step.what;
        EXPECT_EQ(subsets, step.subsets) << step.what;
    }
    // Directly: a loaded type refuses a second load; a type of another section refuses both.
    EXPECT_FALSE(TypeAt(sprites, 0).LoadIfInSection(*graphics, 1));
    EXPECT_FALSE(TypeAt(sprites, 1).LoadIfInSection(*graphics, 1));
    EXPECT_FALSE(TypeAt(sprites, 1).UnloadIfInSection(*graphics, 2));
    EXPECT_TRUE(TypeAt(sprites, 0).UnloadIfInSection(*graphics, 1));
    EXPECT_FALSE(TypeAt(sprites, 0).UnloadIfInSection(*graphics, 1));
}

// Going front end -> game -> front end leaves the subset list with the subsets of the loaded object types,
// each once: a screen's types leave it when they are unloaded and join it once when they load again, though
// a type hands its subsets out anew after every unload.
TEST_F(GfxFile, KeepsTheSubsetsOfTheLoadedTypesOnce) {
    ASSERT_TRUE(ReadText(*graphics, "objectTypes = {\n"
                                    "  meshType = { name = \"menu\" loadType = \"FRONTEND\" }\n"
                                    "  meshType = { name = \"city\" loadType = \"INGAME\" }\n"
                                    "  meshType = { name = \"flag\" }\n"
                                    "}\n"));
    auto subsetsOf = [&](std::initializer_list<const char*> names) {
        std::vector<CMeshSubset*> subsets;
        for (const char* name : names) {
            for (CMeshSubset* subset : dynamic_cast<CTestType&>(*graphics->GetObjectType(name)).Subsets()) {
                subsets.push_back(subset);
            }
        }
        return subsets;
    };
    struct Step { const char* what; std::function<void()> run; std::vector<CMeshSubset*> subsets; };
    const std::vector<Step> steps{
        {"common types", [&] { graphics->LoadCommonTypes(); }, subsetsOf({"flag"})},
        {"front end", [&] { graphics->UnloadTypesOfSection(2); graphics->LoadTypesOfSection(1); },
         subsetsOf({"flag", "menu"})},
        {"game", [&] { graphics->UnloadTypesOfSection(1); graphics->LoadTypesOfSection(2); },
         subsetsOf({"flag", "city"})},
        {"front end again", [&] { graphics->UnloadTypesOfSection(2); graphics->LoadTypesOfSection(1); },
         subsetsOf({"flag", "menu"})},
        {"front end once more", [&] { graphics->UnloadTypesOfSection(2); graphics->LoadTypesOfSection(1); },
         subsetsOf({"flag", "menu"})},
        {"game again", [&] { graphics->UnloadTypesOfSection(1); graphics->LoadTypesOfSection(2); },
         subsetsOf({"flag", "city"})},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_THAT(graphics->GetSubsets(), testing::UnorderedElementsAreArray(step.subsets)) << step.what;
    }
    // A type added at run time is loaded again by the section-0 request (it was not loaded through the
    // sections); handing out the same subsets once more adds none of them twice.
    auto added = std::make_unique<CTestType>();
    CTestType& runtime = *added;
    graphics->AddObjectType("runtime", std::move(added));
    runtime.handedOut = false;
    graphics->LoadCommonTypes();
    EXPECT_EQ(runtime.collected, 2);
    EXPECT_THAT(graphics->GetSubsets(), testing::UnorderedElementsAreArray(subsetsOf({"flag", "city", "runtime"})));
}

TEST_F(GfxFile, ReadsTheTypesBaseKeys) {
    struct Case { const char* block; int32_t section; bool noRefCount; bool ok; };
    for (const Case& c : std::initializer_list<Case>{{"loadType = \"FRONTEND\" norefcount = yes", 1, true, true},
                                                     {"loadType = \"INGAME\"", 2, false, true},
                                                     {"loadType = \"ingame\"", 0, false, true},
                                                     {"loadType = { INGAME }", 0, false, false},
                                                     {"texturefile = \"a.tga\" loadType = \"INGAME\"", 2, false, false}}) {
        CTestType type;
        EXPECT_EQ(ReadText(type, std::string("name = \"t\" ") + c.block), c.ok) << c.block;
        EXPECT_EQ(type.GetName(), "t");
        EXPECT_EQ(type.GetSection(), c.section) << c.block;
        EXPECT_EQ(type.HasNoRefCount(), c.noRefCount) << c.block;
    }
    // The use count of shown objects never falls below 0.
    CTestType type;
    type.ReleaseUse();
    EXPECT_EQ(type.GetUseCount(), 0);
    type.AddUse();
    type.AddUse();
    type.ReleaseUse();
    EXPECT_EQ(type.GetUseCount(), 1);
    // A 3D type without geometry.
    EXPECT_EQ(type.ComputeBoundingBox(), 0);
    EXPECT_EQ(type.ComputeBoundingSphere(), 0);
    EXPECT_EQ(type.GetBoxMin(), SGfxVector4{});
    EXPECT_EQ(type.GetBoxMax(), SGfxVector4{});
    EXPECT_EQ(type.GetSphereRadius(), 0.0f);
    EXPECT_EQ(type.GetHeightAt(1.0f, 2.0f), -1.0f);
    EXPECT_EQ(type.GetSubsets(), nullptr);
    const CMatrix world{};
    SGfxVector3 handedThrough{};
    for (const bool orthographic : {false, true}) {
        EXPECT_EQ(type.Intersect(SGfxVector3{0, 0, -5}, SGfxVector3{0, 0, 1}, &handedThrough, orthographic), -1.0f);
        EXPECT_EQ(type.Intersect(SGfxVector3{}, SGfxVector3{0, -1, 0}, nullptr, orthographic), -1.0f);
    }
    EXPECT_FALSE(type.Query(1));
    EXPECT_FALSE(type.Query());
    // The bases draw nothing: not a call reaches the device.
    backend->ClearLog();
    type.Render(*graphics, *graphics->GetDevice(), world, 0.5f, 3, 0);
    type.DrawWhole(*graphics, 1);
    type.Signal(7);
    EXPECT_THAT(backend->GetLog(), testing::IsEmpty());
}

// Lists whose values are no blocks, entries without blocks: each spoils only itself.
TEST_F(GfxFile, SkipsWhatIsNoList) {
    EXPECT_FALSE(ReadText(*graphics, "fonts = 5\n"
                                     "spriteTypes = { spriteType = 3 spriteType = { name = \"kept\" } lightType }\n"
                                     "objectTypes = { }\n"
                                     "lightTypes = { lightType = { name = \"sun\" } }\n"));
    EXPECT_TRUE(graphics->GetFonts().empty());
    EXPECT_THAT(Names(graphics->GetSpriteTypes()), ElementsAre("kept"));
    EXPECT_TRUE(graphics->GetObjectTypes().empty());
    EXPECT_THAT(Names(graphics->GetLightTypes()), ElementsAre("sun"));
}

TEST_F(GfxFile, AddsAndRemovesTypesAtRunTime) {
    auto added = std::make_unique<CTestType>();
    CTestType& type = *added;
    graphics->AddObjectType("runtime", std::move(added));
    EXPECT_EQ(type.loads, 1);
    EXPECT_EQ(type.collected, 1);
    EXPECT_FALSE(type.IsLoaded());
    EXPECT_EQ(graphics->GetObjectType("runtime"), &type);
    EXPECT_EQ(graphics->GetSubsets(), type.Subsets());
    auto second = std::make_unique<CTestType>();
    const std::vector<CMeshSubset*> secondSubsets = second->Subsets();
    graphics->AddObjectType("second", std::move(second));
    graphics->RemoveObjectTypes({"missing", "runtime"});
    EXPECT_EQ(graphics->GetObjectType("runtime"), nullptr);
    EXPECT_THAT(Names(graphics->GetObjectTypes()), ElementsAre("second"));
    // The removed type's subsets went with it.
    EXPECT_EQ(graphics->GetSubsets(), secondSubsets);

    // The list helpers: the first entry of a name, taken out without being deleted.
    TNameList<CObjectType> list;
    for (const char* name : {"a", "b", "a"}) list.push_back({name, std::make_unique<CTestType>()});
    CObjectType* first = list[0].object.get();
    EXPECT_EQ(FindInNameList(list, "a"), first);
    std::unique_ptr<CObjectType> removed = RemoveFromNameList(list, "a");
    EXPECT_EQ(removed.get(), first);
    EXPECT_THAT(Names(list), ElementsAre("b", "a"));
    EXPECT_EQ(RemoveFromNameList(list, "c"), nullptr);
}
