// The map modes' lookup textures: one texel per province, (id mod 256, id div 256) from the top-left,
// in three render targets of 256 x rows texels: the provinces' primary and secondary colours and their
// winter. The terrain shader looks each map pixel's province up in them, so a map mode or the winter
// changes these textures only, never the world mesh. The textures live in the default pool: they are
// given back on a lost device and made again on its reset, and rendered again on the fifth update after.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/lostdevice.h"

class CGfxDevice;
class CGfxTexture;
class CGraphics;
class CProvinceManager;
struct SProvinceGraphics;

class CViewsTextureManager : public CLostDeviceInterface {
public:
    static constexpr int32_t Width = 256;
    // Updates after a device reset until the textures are rendered again.
    static constexpr int32_t ResetUpdates = 5;

    // graphics: registers for the device's loss (none: not registered); device: where the textures are
    // made (none: headless, nothing is made or rendered); rows: the textures' height.
    CViewsTextureManager(CGraphics* graphics, std::shared_ptr<CGfxDevice> device, CProvinceManager& manager,
                         int32_t rows);
    ~CViewsTextureManager() override;
    CViewsTextureManager(const CViewsTextureManager&) = delete;
    CViewsTextureManager& operator=(const CViewsTextureManager&) = delete;

    // Renders the primary and secondary textures from the table, which is not kept.
    void SetProvinceColours(const std::vector<SProvinceGraphics*>& records);
    // The same from the manager's records as they are now (a reset renders them again so).
    void RenderColourTextures();
    // From the manager's current table; the texels only once the game has started.
    void RenderWinterTexture();
    // The per-frame step: the fifth update after a reset renders all three again.
    void Update();

    const std::shared_ptr<CGfxTexture>& GetPrimaryTexture() const { return m_primaryTexture; }
    const std::shared_ptr<CGfxTexture>& GetSecondaryTexture() const { return m_secondaryTexture; }
    const std::shared_ptr<CGfxTexture>& GetWinterTexture() const { return m_winterTexture; }
    int32_t GetRows() const { return m_rows; }

    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    void CreateTextures();
    // Clears the texture and draws one texel per entry of the table with the colour that the function
    // gives the entry's record (none for an empty entry), or only clears it when draw is false.
    template <class Colour>
    void Render(const std::shared_ptr<CGfxTexture>& texture, const std::vector<SProvinceGraphics*>& records,
                bool draw, Colour colour);

    CGraphics* m_graphics;
    std::shared_ptr<CGfxDevice> m_device;
    CProvinceManager& m_provinceManager;
    int32_t m_rows;
    std::shared_ptr<CGfxTexture> m_primaryTexture;
    std::shared_ptr<CGfxTexture> m_secondaryTexture;
    std::shared_ptr<CGfxTexture> m_winterTexture;
    bool m_resetPending = false;
    int32_t m_resetCountdown = 0;
};
