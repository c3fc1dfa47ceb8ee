// The picture world (tests/fixtures/worldpicture) drawn on OpenGL in the political mode, each land
// province in a colour of its own, and picked at screen points: a point drawn in a province's colour
// picks that province, over the east-west edge, near the north and the south edge of the map, at the
// lowest camera and higher. Two things drawn and picked by design are let through: a point drawn black
// (the sea, whose water is not drawn yet, or nothing) may pick anything, since a coastal province's pick
// surface reaches a pixel into the sea; and a point in a province's colour may pick a sea zone, since
// the beach drawn in the colour of the land runs on into the sea. A point within 7 screen pixels of
// another colour is skipped: the pick squares lie half a pixel east and south of the terrain's quads,
// which on a slope seen from the side covers a few screen pixels.
#include <array>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "map/mapprovince.h"
#include "mapglwindow.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/provinceobject.h"

namespace {

constexpr int32_t LandProvinces = 6;

class WorldPickingOnGl : public CMapGlWindowTest {
protected:
    WorldPickingOnGl() : CMapGlWindowTest("worldpicture") {}

    void SetUp() override {
        CMapGlWindowTest::SetUp();
        for (const char* code : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF"})
            m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
    }
    void TearDown() override {
        CMapGlWindowTest::TearDown();
        CCountryDatabase::GetInstance().Clear();
    }

    // Land province p is owned (and held) by the p-th country, in the p-th colour.
    void SetUpOwners(CMap& map) {
        GetCurrentGameState().SetupCountries();
        const CZAMDate date(std::string("1450.1.1"));
        for (int32_t p = 1; p <= LandProvinces; ++p) {
            const CCountryTag& tag = m_tags[static_cast<size_t>(p - 1)];
            const uint32_t c = Colours[static_cast<size_t>(p - 1)];
            tag.GetCountry()->SetColor(CColor(static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                                              static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                                              static_cast<float>(c & 0xFF) / 255.0f, 1.0f));
            map.GetProvince(p)->SetOwnerAndController(tag, date, false);
        }
        GetCurrentGameState().SetPlayerTag(m_tags[0]);
    }

    // The land province whose colour the pixel is nearest to (shading only darkens or lightens it a
    // little), 0 for black, -1 for a pixel near none of them.
    static int32_t Classify(uint32_t argb) {
        const auto channel = [](uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); };
        int32_t best = -1;
        int32_t bestDistance = 60 * 60 * 3;
        for (int32_t p = 0; p <= LandProvinces; ++p) {
            const uint32_t reference = p == 0 ? 0u : Colours[static_cast<size_t>(p - 1)];
            int32_t distance = 0;
            for (int shift : {16, 8, 0}) {
                const int32_t d = channel(argb, shift) - channel(reference, shift);
                distance += d * d;
            }
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
        return best;
    }

    // Every point of a grid whose neighbourhood is drawn in one class: the province picked there is the
    // one drawn. Returns the mismatches, one a line.
    std::string CheckPicks(CGraphicalMap& map, const SGfxPixels& frame, int32_t step) {
        const auto classAt = [&frame](int32_t x, int32_t y) { return Classify(frame.At(x, y)); };
        std::ostringstream faults;
        int32_t checked = 0;
        for (int32_t y = Margin; y < Height - Margin; y += step) {
            for (int32_t x = Margin; x < Width - Margin; x += step) {
                const int32_t drawn = classAt(x, y);
                if (drawn <= 0) continue;
                bool uniform = true;
                for (int32_t dy = -Margin; dy <= Margin && uniform; ++dy)
                    for (int32_t dx = -Margin; dx <= Margin && uniform; ++dx) uniform = classAt(x + dx, y + dy) == drawn;
                if (!uniform) continue;
                ++checked;
                // The pixel's centre.
                const SProvinceGraphics* picked =
                    map.PickProvince(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, m_viewport);
                const int32_t id = picked && picked->provinceObject ? picked->provinceObject->GetProvinceId() : 0;
                if (id != drawn && id <= LandProvinces) faults << "(" << x << ", " << y << ") drawn " << drawn << ", picked " << id << "\n";
            }
        }
        if (checked < 50) faults << "only " << checked << " points checked\n";
        return faults.str();
    }

    static constexpr int32_t Margin = 7;
    static constexpr std::array<uint32_t, LandProvinces> Colours{0xE02020, 0x20C020, 0x2040E0,
                                                                  0xE0E020, 0xE020E0, 0x20E0E0};
    std::vector<CCountryTag> m_tags;
};

TEST_F(WorldPickingOnGl, APointPicksTheProvinceDrawnThere) {
    std::unique_ptr<CGraphics> graphics = MakeGraphics();
    {
        CGraphicalMap map;
        CMap& world = BuildMap(map, graphics.get());
        SetUpOwners(world);
        struct View {
            float x, z, height;
        };
        // Over the east-west edge; the north edge ahead, over the edge and east of it; the south edge
        // ahead and under the camera; a slope seen from the side. (From higher up this map, 200 pixels
        // wide, is narrower than the view, and each cell is drawn once.)
        const std::vector<View> views{View{0.0f, 22.0f, 110.0f}, View{0.0f, 60.0f, 20.0f},  View{199.5f, 75.0f, 20.0f},
                                      View{100.0f, -20.0f, 110.0f}, View{0.5f, 2.0f, 20.0f}, View{60.0f, 40.0f, 45.0f}};
        for (const View& view : views) {
            PlaceCamera(map, view.x, view.z, view.height);
            const SGfxPixels frame = Frame(*graphics, map, MAP_MODE_POLITICAL, 0xFF000000u);
            EXPECT_EQ(CheckPicks(map, frame, 8), "") << "camera " << view.x << ", " << view.z << " at " << view.height;
        }
        // The ground alone: with every province object hidden, the ray meets height 0 and the province
        // bitmap names the province (the land stands a little above it, which the margin covers).
        for (int32_t id = 1; id <= LandProvinces + 2; ++id) map.GetProvinceObject(id)->provinceObject->Hide();
        for (const View& view : {views[0], views[2], views[4]}) {
            PlaceCamera(map, view.x, view.z, view.height);
            const SGfxPixels frame = Frame(*graphics, map, MAP_MODE_POLITICAL, 0xFF000000u);
            EXPECT_EQ(CheckPicks(map, frame, 8), "") << "the ground, camera " << view.x << ", " << view.z << " at " << view.height;
        }
        map.SetCamera(nullptr);
        map.SetViewport(nullptr);
    }
}

}  // namespace
