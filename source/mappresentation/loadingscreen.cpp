// The loading screen of the game's graphics object: the images of "gfx/loadingscreens", loaded when
// the graphics object is made, and the frames drawn with a text while the start-up and later long
// loads run.
#include "mappresentation/zamgraphics.h"

#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxmath.h"
#include "gfx/gfxtexture.h"
#include "gfx/gfxtexturefile.h"
#include "graphics/font.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <algorithm>

namespace {

constexpr const char* LOADING_SCREEN_FOLDER = "gfx\\loadingscreens";
constexpr const char* LOADING_FONT = "Loading_Font";

// The view the image is drawn in, and the image's side: the view shows its middle three quarters.
constexpr float VIEW_WIDTH = 1024.0f;
constexpr float VIEW_HEIGHT = 768.0f;
constexpr float HALF_SIDE = 512.0f;

struct SLoadingVertex {
    float x, y, z;
    float u, v;
};
constexpr uint32_t LOADING_VERTEX_FVF = GfxFvfXyz | GfxFvfTex(1);

}  // namespace

void CZAMGraphics::LoadLoadingScreens() {
    m_loadingScreenNames.clear();
    m_loadingScreenImages.clear();
    m_loadingScreenIndex = 0;
    for (const std::string& name : GetSystemInterface()->ListFiles(LOADING_SCREEN_FOLDER, "dds"))
        m_loadingScreenNames.push_back(name);
    m_loadingScreenImages.resize(m_loadingScreenNames.size());
    if (!GetDevice()) return;
    for (size_t i = 0; i < m_loadingScreenNames.size(); ++i) {
        const std::string path = std::string(LOADING_SCREEN_FOLDER) + "\\" + m_loadingScreenNames[i];
        if (GfxCreateTextureFromFile(*GetDevice(), path, m_loadingScreenImages[i]) != EGfxResult::Ok) {
            LOG(LOG_ERROR) << "Loading screen " << path << " could not be loaded." << std::endl;
            m_loadingScreenImages[i].reset();
        }
    }
}

void CZAMGraphics::ReleaseLoadingScreens() {
    for (size_t i = 1; i < m_loadingScreenImages.size(); ++i) m_loadingScreenImages[i].reset();
}

bool CZAMGraphics::HasLoadingScreenImage(size_t index) const {
    return index < m_loadingScreenImages.size() && m_loadingScreenImages[index] != nullptr;
}

std::shared_ptr<CGfxTexture> CZAMGraphics::SelectLoadingScreenImage() {
    const auto count = static_cast<int32_t>(m_loadingScreenImages.size());
    if (count == 0) return nullptr;
    for (int32_t tries = 0; !m_loadingScreenImages[static_cast<size_t>(m_loadingScreenIndex)] && tries < count; ++tries)
        m_loadingScreenIndex = (m_loadingScreenIndex + 1) % count;
    return m_loadingScreenImages[static_cast<size_t>(m_loadingScreenIndex)];
}

void CZAMGraphics::DrawLoadingScreen(const std::string& text, bool draw, bool advance) {
    Record(m_loadingScreenTexts, text);
    if (!m_loadingFontFetched) {
        m_loadingFontFetched = true;
        m_loadingFont = GetFont(LOADING_FONT);
        if (m_loadingFont == nullptr)
            LOG(LOG_SETUP) << "Font " << LOADING_FONT << " is not defined: the loading screens show no text." << std::endl;
    }
    SFontDrawText centred{text, 2, 4};
    if (!draw) {
        if (m_loadingFont != nullptr) m_loadingFont->DrawText(centred);
        return;
    }
    const auto count = static_cast<int32_t>(m_loadingScreenImages.size());
    if (advance && count > 0) m_loadingScreenIndex = std::min(m_loadingScreenIndex + 1, count - 1);
    const std::shared_ptr<CGfxDevice>& device = GetDevice();
    if (!device || !IsDeviceUsable()) return;
    const SGfxMatrix identity = GfxIdentityMatrix();
    SGfxMatrix projection;
    GfxMatrixOrthoLH(&projection, VIEW_WIDTH, VIEW_HEIGHT, 0.0f, 1.0f);
    device->SetTransform(EGfxTransform::World, identity);
    device->SetTransform(EGfxTransform::View, identity);
    device->SetTransform(EGfxTransform::Projection, projection);
    BeginScene(false);
    Clear();
    device->SetRenderState(EGfxRenderState::Lighting, 0u);
    device->SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    device->SetTexture(0, SelectLoadingScreenImage());
    // The image's edges stay its own: no wrapping to the opposite edge under the filter.
    device->SetSamplerState(0, EGfxSamplerState::AddressU, EGfxTextureAddress::Clamp);
    device->SetSamplerState(0, EGfxSamplerState::AddressV, EGfxTextureAddress::Clamp);
    const SLoadingVertex quad[4] = {{-HALF_SIDE, -HALF_SIDE, 0.5f, 0.0f, 1.0f},
                                    {HALF_SIDE, -HALF_SIDE, 0.5f, 1.0f, 1.0f},
                                    {HALF_SIDE, HALF_SIDE, 0.5f, 1.0f, 0.0f},
                                    {-HALF_SIDE, HALF_SIDE, 0.5f, 0.0f, 0.0f}};
    device->SetFVF(LOADING_VERTEX_FVF);
    device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, quad, sizeof(SLoadingVertex));
    if (m_loadingFont != nullptr) {
        const SPoint screen = GetScreenSize();
        // Centred in the box near the bottom, the box's corner at its position (anchor 4 would move the
        // box by half the screen, below it).
        SFontDrawText bottom{text, 2, 0, 0, screen.y - 108, screen.x, 100};
        m_loadingFont->DrawText(bottom);
    }
    EndScene();
    Present();
}
