// The graphics object's frame: scenes, clears and present, the default states, the two 2D layers with
// their collection walk and effect grouping, the 3D scenes through viewports, and the frame statistics.
#include <SDL.h>

#include <map>

#include "gfx/effect.h"
#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxtexture.h"
#include "graphics/graphics.h"
#include "graphics/light.h"
#include "graphics/meshsubset.h"
#include "graphics/scene.h"

namespace {
// One pair for the whole program, not one per graphics object. Every pass called with ownScene set
// goes through BeginScene and zeroes both, so totals for a frame of several passes need one
// BeginScene around them and ownScene false in each.
int32_t g_renderedObjects = 0;
int32_t g_rendered2dObjects = 0;

void ResetFrameCounters() {
    g_renderedObjects = 0;
    g_rendered2dObjects = 0;
}

constexpr uint32_t Arg(EGfxTextureArg arg) { return static_cast<uint32_t>(arg); }

// The stage set-up that 3D scenes draw with: texture modulated by the current colour and alpha.
void SetSceneStages(CGfxDevice& device) {
    // RenderScene calls this twice, before the objects drawn at once and again before the batches.
    // Any stage state that an object's own Draw may change and the batches rely on has to be set
    // here.
    device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, Arg(EGfxTextureArg::Current));
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, Arg(EGfxTextureArg::Current));
    device.SetTextureStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
    // Blending is part of the set-up, so an AlphaBlendEnable value set before this call does not
    // outlast it. With these factors a source alpha of 0.25 gives a quarter of the new colour and
    // three quarters of what is already in the target.
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(1, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
}

SGfxVector3 Rgb(const SGfxColorValue& color) { return SGfxVector3{color.r, color.g, color.b}; }
}  // namespace

int32_t GetRenderedObjects() { return g_renderedObjects; }
int32_t GetRendered2dObjects() { return g_rendered2dObjects; }

void CGraphics::BeginScene(bool clear) {
    // The counters start again even when the target is not cleared; the clear comes after the
    // device's BeginScene, so it belongs to the opened scene.
    ResetFrameCounters();
    m_device->BeginScene();
    if (clear) Clear();
}

void CGraphics::Clear() { m_device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF000000u, 1.0f, 0); }

// The colour argument has no effect here, because only the depth flag is given; what has been
// drawn stays and later drawing starts from the far depth of 1.
void CGraphics::ClearDepth() { m_device->Clear(0, nullptr, GfxClearZBuffer, 0xFF000000u, 1.0f, 0); }

void CGraphics::EndScene() { m_device->EndScene(); }

EGfxResult CGraphics::Present() {
    // Counted before the usable test, so the frame count goes on rising while the device is lost.
    ++m_frameCount;
    if (!m_deviceUsable) return EGfxResult::Ok;
    const EGfxResult result = m_device->Present();
    // Only DeviceLost stops later presents; any other failure is just returned and the next frame
    // tries again. The caller sees DeviceLost once, since the following calls answer Ok from the
    // test above.
    if (result == EGfxResult::DeviceLost) m_deviceUsable = false;
    return result;
}

void CGraphics::SetDefaultRenderStates() {
    CGfxDevice& device = *m_device;
    // Blending is enabled here but with the factors One and Zero set below, so a source pixel
    // simply replaces the target until someone changes the factors.
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(EGfxRenderState::AlphaTestEnable, 1u);
    device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    device.SetRenderState(EGfxRenderState::Lighting, 0u);
    device.SetRenderState(EGfxRenderState::DitherEnable, 0u);
    // Together with GreaterEqual this drops nearly transparent pixels: an alpha of 7 out of 255 is
    // rejected, 8 is drawn.
    device.SetRenderState(EGfxRenderState::AlphaRef, 8u);
    device.SetRenderState(EGfxRenderState::AlphaFunc, EGfxCompare::GreaterEqual);
    device.SetTextureStageState(0, EGfxTextureStageState::TexCoordIndex, 0u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::One);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::Zero);
    SGfxMaterial material;
    material.diffuse = material.ambient = material.specular = SGfxColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    material.emissive = SGfxColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    material.power = 1.0f;
    device.SetMaterial(material);
    device.SetRenderState(EGfxRenderState::FillMode, EGfxFillMode::Solid);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    for (uint32_t stage = 0; stage < 4; ++stage) {
        device.SetTextureStageState(stage, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
        device.SetTextureStageState(stage, EGfxTextureStageState::AlphaArg2, Arg(EGfxTextureArg::Current));
        device.SetTextureStageState(stage, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Texture));
        device.SetTextureStageState(stage, EGfxTextureStageState::ColorArg2, Arg(EGfxTextureArg::Current));
        // Stage 0 got its Modulate operations above and must keep them; stages 1 to 3 only get
        // default arguments and are switched off.
        if (stage == 0) continue;
        device.SetTextureStageState(stage, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
        device.SetTextureStageState(stage, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Disable);
    }
}

void CGraphics::SetupScreenLayer(bool mainLayer) {
    CGfxDevice& device = *m_device;
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    SGfxViewport viewport;
    device.SetViewport(m_defaultViewport->GetD3DViewport(viewport));
    const CCamera& camera = m_defaultViewport->GetCamera();
    // The camera's view and projection hold only until the end of this method, where identity and
    // the orthographic matrix replace them. What lasts from the default viewport is its rectangle.
    device.SetTransform(EGfxTransform::View, ToGfx(*camera.GetViewMatrix()));
    device.SetTransform(EGfxTransform::Projection, ToGfx(*camera.GetProjectionMatrix()));
    device.SetTexture(0, nullptr);
    device.SetRenderState(EGfxRenderState::Lighting, 0u);
    device.SetRenderState(EGfxRenderState::ZEnable, 0u);
    // Depth writes are turned off for the main layer only, which is why Render3d turns them on
    // again afterwards and Render2d does not.
    if (mainLayer) device.SetRenderState(EGfxRenderState::ZWriteEnable, 0u);
    device.SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Point);
    device.SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Point);
    device.SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    SGfxMatrix projection;
    // The projection is centred on the origin: on a screen 1024 wide, x runs from -512 at the left
    // edge to 512 at the right, and y grows upwards. It follows the screen size, not the
    // viewport's.
    GfxMatrixOrthoLH(&projection, static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight), 0.0f, 1.0f);
    device.SetTransform(EGfxTransform::Projection, projection);
}

void CGraphics::SetupCamera3d() { SetupScreenLayer(true); }

void CGraphics::Render3d(bool ownScene) {
    if (ownScene) BeginScene(false);
    SetupCamera3d();
    // Only this pass empties the hit list. Render2d appends to it, so Render3d has to run first in
    // a frame, or the hits of the top layer are lost.
    m_hitList.clear();
    m_drawList.clear();
    CollectVisibleObjects(&m_root2d, CMatrix::Identity());
    DrawObjectList();
    // Queued ribbons, as they are, without their transforms.
    for (const SStripRecord* strip : m_queuedStrips) {
        // A strip of n vertices holds n - 2 triangles, so 10 vertices draw 8. Below 3 the unsigned
        // subtraction would give zero or wrap to a huge count. The queue is not emptied here: a
        // record is drawn in each pass until it is taken out, and must stay alive that long.
        if (!strip->vertexBuffer || !strip->device || strip->vertexCount < 3) continue;
        strip->device->SetStreamSource(0, strip->vertexBuffer, 0, strip->stride);
        strip->device->SetFVF(strip->fvf);
        strip->device->DrawPrimitive(EGfxPrimitiveType::TriangleStrip, 0, strip->vertexCount - 2u);
    }
    // The depth states are given back for the 3D scenes. Blending off and point sampling stay as
    // the layer set them; RenderScene sets its own.
    m_device->SetRenderState(EGfxRenderState::ZEnable, 1u);
    m_device->SetRenderState(EGfxRenderState::ZWriteEnable, 1u);
    if (ownScene) EndScene();
}

void CGraphics::Render2d(bool ownScene) {
    if (ownScene) BeginScene(false);
    SetupScreenLayer(false);
    m_drawList.clear();
    CollectVisibleObjects(&m_topRoot2d, CMatrix::Identity());
    DrawObjectList();
    m_device->SetRenderState(EGfxRenderState::ZEnable, 1u);
    if (ownScene) EndScene();
}

void CGraphics::CollectVisibleObjects(CGraphicalObject* first, const CMatrix& parent) {
    const CMatrix identity = CMatrix::Identity();
    // Siblings are walked in a loop and children by recursion, so the stack grows with the depth
    // of the tree, not with its width. A node comes before its children and they come before its
    // next sibling; with the depth test off, whatever comes later is drawn on top.
    for (CGraphicalObject* node = first; node != nullptr; node = node->GetNext()) {
        // The parent's matrix with its translation row carried through the node's local matrix.
        CMatrix world = parent;
        CVector4 row{parent.m[3][0], parent.m[3][1], parent.m[3][2], parent.m[3][3]};
        row.TransformInPlace(node->GetLocal());
        world.m[3][0] = row.x;
        world.m[3][1] = row.y;
        // The depth from the transformation is dropped and fixed at -1, so depths do not add up
        // from level to level.
        world.m[3][2] = -1.0f;
        world.m[3][3] = row.w;
        node->SetWorld(world);
        if (node->IsVisible()) {
            ++g_rendered2dObjects;
            node->BeforeDraw();
            m_drawList.push_back(node);
            // Visibility is asked again because BeforeDraw may have hidden the node. Such a node
            // is already in the draw list and counted, but cannot be hit. A result other than 0 is
            // a hit.
            if (node->IsVisible() &&
                (node->HitTest(m_mousePoint.x, m_mousePoint.y, identity, SGfxVector3{}, nullptr, false) != 0.0f ||
                 node->IsAlwaysHit())) {
                m_hitList.push_back(node);
            }
        }
        // Reached for hidden nodes too: their children still get a world matrix, and each is drawn
        // or not by its own IsVisible answer.
        CollectVisibleObjects(node->GetFirstChild(), world);
    }
}

// The list is drawn as collected, never sorted by effect, because its order decides what covers
// what. Only neighbours with the same effect and technique share one Begin. For two objects with
// effect A followed by one without, A begins once, ends before the third, and the third uses the
// World transform. The pointers are borrowed, so no object may be deleted between collecting and
// drawing.
void CGraphics::DrawObjectList() {
    CGfxDevice& device = *m_device;
    CGfxEffect* current = nullptr;
    std::string currentTechnique;
    for (CGraphicalObject* object : m_drawList) {
        CGfxEffect* effect = object->GetEffect();
        const std::string technique = object->GetTechniqueName();
        if (effect != nullptr) {
            if (effect != current || technique != currentTechnique) {
                // The running effect is ended before another begins, also when only the technique
                // changes within the same effect.
                if (current != nullptr) current->End();
                currentTechnique = technique;
                effect->SetTechnique(technique);
                uint32_t passes = 0;
                effect->Begin(&passes, 0);
                // Only the first pass is begun, whatever number of passes Begin reports.
                effect->BeginPass(0);
                current = effect;
            }
        } else if (current != nullptr) {
            current->End();
            currentTechnique.clear();
            current = nullptr;
        }
        // Under an effect the device's World transform is left alone; the object receives its
        // matrix through Draw instead.
        if (current == nullptr) device.SetTransform(EGfxTransform::World, ToGfx(object->GetWorld()));
        object->Draw(*this, device, object->GetWorld(), object->GetAnimationValue(), object->GetState(), 0);
    }
    if (current != nullptr) current->End();
}

// An empty function brings SDL's ticks back, since RenderViewport tests it before each use.
void CGraphics::SetMillisecondClock(std::function<uint32_t()> clock) { m_milliseconds = std::move(clock); }

void CGraphics::RenderViewport(CViewport& viewport, C3dScene& scene, bool ownScene) {
    if (ownScene) BeginScene(false);
    RenderScene(viewport, scene);
    if (ownScene) EndScene();
    const uint32_t now = m_milliseconds ? m_milliseconds() : SDL_GetTicks();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 5 gives 21.
    const uint32_t elapsed = now - m_fpsTime;
    if (elapsed > 1000) {
        // The current call is added to those counted before it: 59 counted calls and this one over
        // 1200 ms give 60 * 1000 / 1200 = 50. Calls are counted, not presented frames, so two
        // viewports in a frame count twice, and a scene with nothing visible counts as well.
        m_framesPerSecond = static_cast<float>(m_fpsFrames + 1) * 1000.0f / static_cast<float>(elapsed);
        m_fpsFrames = 0;
        m_fpsTime = now;
    } else {
        ++m_fpsFrames;
    }
}

void CGraphics::RenderScene(CViewport& viewport, C3dScene& scene) {
    const std::deque<CGraphicalObject*>& objects = scene.GetVisible();
    // Leaves before any device state or the current viewport is touched, so a scene with nothing
    // visible changes nothing.
    if (objects.empty()) return;
    CGfxDevice& device = *m_device;
    const CCamera& camera = viewport.GetCamera();
    // Set only while the scene is drawn, so that objects can ask for it from their Draw; it is
    // none again at the end.
    m_currentViewport = &viewport;
    device.SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Anisotropic);
    device.SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Linear);
    SGfxViewport rectangle;
    device.SetViewport(viewport.GetD3DViewport(rectangle));
    device.SetTransform(EGfxTransform::View, ToGfx(*camera.GetViewMatrix()));
    device.SetTransform(EGfxTransform::Projection, ToGfx(*camera.GetProjectionMatrix()));
    device.SetTexture(0, nullptr);
    SetSceneStages(device);
    device.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    const bool lit = scene.SetupLights(device) >= 1;
    device.SetRenderState(EGfxRenderState::Lighting, lit ? 1u : 0u);
    device.SetRenderState(EGfxRenderState::SpecularEnable, lit ? 1u : 0u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    // The camera matrices are the same for the whole scene, so each effect gets them once here,
    // and only if it has a parameter of that name. The table can hold empty entries.
    for (const std::shared_ptr<CGfxEffect>& effect : m_effectHandler.GetEffects()) {
        if (!effect) continue;
        if (effect->GetParameterByName("ViewMatrix") != 0) effect->SetMatrix("ViewMatrix", ToGfx(*camera.GetViewMatrix()));
        if (effect->GetParameterByName("ProjectionMatrix") != 0) {
            effect->SetMatrix("ProjectionMatrix", ToGfx(*camera.GetProjectionMatrix()));
        }
    }

    // Objects without subsets are drawn at once; the others wait in their queue or texture batch.
    std::vector<CGraphicalObject*> transparent;
    std::vector<CGraphicalObject*> overlay;
    std::map<int32_t, std::vector<std::pair<CGraphicalObject*, CMeshSubset*>>> batches;
    for (CGraphicalObject* object : objects) {
        if (!object->IsDrawable()) continue;
        ++g_renderedObjects;
        const std::vector<CMeshSubset*>* subsets = object->GetSubsets();
        // The order of these tests matters: an object without subsets is drawn now even if it is
        // transparent, and one both transparent and overlay joins the transparent queue and keeps
        // the depth test.
        if (subsets == nullptr || subsets->empty()) {
            device.SetTransform(EGfxTransform::World, ToGfx(object->GetWorld()));
            uint32_t zEnable = 1, alphaBlend = 1;
            if (object->IsOverlay()) {
                // The state found is saved and put back after the draw, so that an overlay object
                // does not switch the depth test off for the objects after it. IsOverlay has to
                // give the same answer before and after Draw.
                device.GetRenderState(EGfxRenderState::ZEnable, zEnable);
                device.SetRenderState(EGfxRenderState::ZEnable, 0u);
            }
            device.GetRenderState(EGfxRenderState::AlphaBlendEnable, alphaBlend);
            device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
            object->PrepareDraw();
            object->Draw(*this, device, object->GetWorld(), object->GetAnimationValue(), 0, 0);
            if (object->IsOverlay()) device.SetRenderState(EGfxRenderState::ZEnable, zEnable);
            device.SetRenderState(EGfxRenderState::AlphaBlendEnable, alphaBlend);
        } else if (object->IsTransparent()) {
            transparent.push_back(object);
        } else if (object->IsOverlay()) {
            overlay.push_back(object);
        } else {
            // An object's subsets are spread over the batches, and the map runs by rising texture
            // index: subsets with textures 5 and 2 are drawn in two batches, 2 first. Each texture
            // is thus set once, and within a batch the order of the visible list holds.
            for (CMeshSubset* subset : *subsets) batches[subset->GetTextureIndex()].emplace_back(object, subset);
        }
    }

    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    SRenderData data;
    data.view = *camera.GetViewMatrix();
    data.projection = *camera.GetProjectionMatrix();
    // Set up again, together with the stages below, because the objects drawn above are free to
    // change device state in their Draw.
    scene.SetupLights(device);
    for (const CLight* light : scene.GetLights()) {
        SGfxLight record;
        light->GetD3DLight(record);
        GfxVec3Normalize(&data.lightDirection, &record.direction);
        data.lightDiffuse = Rgb(record.diffuse);
        data.lightAmbient = Rgb(record.ambient);
        // Effects get one light only, the first of the scene. Without lights the three light
        // fields keep the values SRenderData starts with.
        break;
    }
    data.fogStart = m_fogStart;
    data.fogEnd = m_fogEnd;
    SetSceneStages(device);

    for (const auto& [texture, entries] : batches) {
        device.SetTexture(0, m_textureHandler.GetTexture(texture));
        for (const auto& [object, subset] : entries) {
            device.SetTransform(EGfxTransform::World, ToGfx(object->GetWorld()));
            // data.world is brought up to date only for subsets with an effect. For the others it
            // still holds an earlier matrix, and the device's World transform is the one that
            // places them. PrepareDraw runs once for each such subset, so possibly several times
            // for one object.
            if (subset->GetEffect() != nullptr) {
                data.world = object->GetWorld();
                object->PrepareDraw();
            }
            if (object->HasTechniqueOverride()) subset->SetTechniqueByName(object->GetTechniqueOverride());
            else subset->ApplyTechnique();
            subset->Render(*this, data, object->GetColor(), object->GetColorFlag());
        }
    }

    // The queued objects, each subset at the object's world matrix.
    const auto drawQueue = [&](const std::vector<CGraphicalObject*>& queue) {
        for (CGraphicalObject* object : queue) {
            for (CMeshSubset* subset : *object->GetSubsets()) {
                device.SetTransform(EGfxTransform::World, ToGfx(object->GetWorld()));
                data.world = object->GetWorld();
                subset->ApplyTechnique();
                subset->Render(*this, data, object->GetColor(), object->GetColorFlag());
            }
        }
    };
    device.SetRenderState(EGfxRenderState::Lighting, 0u);
    device.SetRenderState(EGfxRenderState::SpecularEnable, 0u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    // Drawn after the opaque batches so that it blends over finished colours and is hidden by
    // nearer opaque objects. The overlays follow with the depth test off and so cover both.
    drawQueue(transparent);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    device.SetRenderState(EGfxRenderState::ZEnable, 0u);
    drawQueue(overlay);
    device.SetRenderState(EGfxRenderState::ZEnable, 1u);
    device.SetTexture(0, nullptr);
    m_currentViewport = nullptr;
}

void CGraphics::SetFogRange(float start, float end) {
    // No device state changes here; the range reaches the subsets through the SRenderData that the
    // next RenderScene fills.
    m_fogStart = start;
    m_fogEnd = end;
}

void CGraphics::SetTextureFactorBlend(uint32_t color, bool modulate, bool textured, bool textureColourOnly) {
    CGfxDevice& device = *m_device;
    device.SetRenderState(EGfxRenderState::TextureFactor, color);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetTextureStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(1, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Disable);
    device.SetTextureStageState(2, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
    // The colour is the texture's own and only the alpha is scaled: a factor of 0x80FFFFFF has
    // alpha 128 / 255, so an opaque texel comes out about half transparent. The modulate and
    // textured flags are ignored in this case.
    if (textureColourOnly) {
        device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::SelectArg1);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Texture));
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, Arg(EGfxTextureArg::TFactor));
        return;
    }
    const uint32_t first = Arg(textured ? EGfxTextureArg::Texture : EGfxTextureArg::Current);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, first);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, Arg(textured ? EGfxTextureArg::Current : EGfxTextureArg::TFactor));
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, first);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, Arg(EGfxTextureArg::TFactor));
    // With a texture the factor's colour needs a second step: stage 0 combines texture and current
    // colour, and stage 1 applies the factor to that result. Without one the factor is already the
    // second argument of stage 0.
    if (textured) {
        device.SetTextureStageState(1, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Current));
        device.SetTextureStageState(1, EGfxTextureStageState::ColorArg2, Arg(EGfxTextureArg::TFactor));
    }
    if (modulate) {
        device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    } else {
        // Adding brightens towards white: 0.6 plus a factor of 0.3 gives 0.9, and sums above 1 are
        // cut to 1. The alpha operation of stage 0, and with a texture its colour operation too,
        // stay as they were, so this counts on the Modulate that SetDefaultRenderStates and
        // ResetTextureBlend leave.
        device.SetTextureStageState(textured ? 1 : 0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Add);
    }
}

// The counterpart to SetTextureFactorBlend, to be called once the tinted drawing is done, or the
// factor keeps colouring what follows. Stage 1 is switched off again and the factor becomes white,
// which changes nothing when multiplied. Alpha blending, which the other method turned on, is left
// on.
void CGraphics::ResetTextureBlend() {
    CGfxDevice& device = *m_device;
    device.SetRenderState(EGfxRenderState::TextureFactor, 0xFFFFFFFFu);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, Arg(EGfxTextureArg::Current));
    device.SetTextureStageState(1, EGfxTextureStageState::ColorArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(1, EGfxTextureStageState::ColorArg2, Arg(EGfxTextureArg::Current));
    device.SetTextureStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg1, Arg(EGfxTextureArg::Texture));
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, Arg(EGfxTextureArg::Current));
}
