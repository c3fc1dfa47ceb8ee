// The graphics object's objects: 2D objects made, parented into the layers and destroyed (at once or
// deferred to the next hit test), 3D objects of the object types, viewports and lights, the hit-test
// lists that tell the interface what lies under the mouse, and the timed objects.
#include "graphics/graphics.h"

#include <algorithm>

#include "graphics/light.h"
#include "graphics/lighttype.h"
#include "graphics/objecttype.h"
#include "graphics/picking.h"
#include "graphics/scene.h"
#include "graphics/spritetype.h"
#include "graphics/textsprite.h"
#include "gfx/gfxline.h"
#include "gui/lineobject.h"
#include "log/logstream.h"
#include "platform/clock.h"

namespace {
// The default size of the text sprite type made for a text object whose type is not listed.
constexpr int32_t TextObjectWidth = 120;
constexpr int32_t TextObjectHeight = 200;

// Removes the first entry the predicate accepts (only marked while the list is walked).
template <class T, class Predicate>
void RemoveFirst(CList<T>& list, Predicate matches) {
    // Entries already marked as removed are skipped, so calling this twice for a pair registered
    // twice takes away one live entry each time instead of matching the same one again.
    for (auto* node = list.GetHead(); node != nullptr; node = node->next) {
        if (node->removed || !matches(node->value)) continue;
        list.Remove(node);
        return;
    }
}

// Removes every entry the predicate accepts (only marked while the list is walked).
template <class T, class Predicate>
void RemoveAllOf(CList<T>& list, Predicate matches) {
    for (auto* node = list.GetHead(); node != nullptr;) {
        // The next node is read before Remove, because the current node can be used afterwards
        // only if a walk holds the list and it was merely marked.
        auto* next = node->next;
        if (matches(node->value)) list.Remove(node);
        node = next;
    }
}

// An object of the type for the packed screen size, owned by the caller; none (logged with what it
// was to be and the name asked for) without a type.
C2dVisibleObject* MakeOfType(C2dObjectType* type, uint32_t screenSize, const char* what, const std::string& typeName) {
    // A null type and a type whose CreateObject yields nothing both end as a null pointer, so one
    // check below covers both.
    std::unique_ptr<C2dVisibleObject> made = type != nullptr ? type->CreateObject(screenSize) : nullptr;
    if (made == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "No sprite type to make " << what << " of: \"" << typeName << "\"." << std::endl;
        return nullptr;
    }
    // Ownership leaves the unique_ptr here. The callers in this file put the raw pointer into
    // m_objects2d, and Destroy2dObject or DeleteObjects deletes it.
    return made.release();
}

}  // namespace

C2dVisibleObject* CGraphics::Create2dObject(const std::string& typeName, CGraphicalObject* parent, bool onTop,
                                            const std::string& text) {
    // A name that is listed but belongs to another class of type also gives null here, so it is
    // logged by MakeOfType like an unknown name.
    auto* type = dynamic_cast<C2dObjectType*>(GetSpriteType(typeName));
    C2dVisibleObject* object = MakeOfType(type, PackPoint(m_screenWidth, m_screenHeight), "a 2D object", typeName);
    if (object == nullptr) return nullptr;
    if (!text.empty()) object->BuildText(*this, std::string(), text, std::string(), 0, 0, 0, 0, 2, true);
    // onTop wins over the parent: with both given, the object goes into the top layer and the
    // parent is ignored. With neither, it goes into the main layer.
    object->AttachTo(onTop ? &m_topRoot2d : parent != nullptr ? parent : &m_root2d);
    m_objects2d.AddTail(object);
    return object;
}

C2dVisibleObject* CGraphics::CreateTextObject(const std::string& typeName, const std::string& text,
                                              const std::string& fontName, const std::string& backgroundName,
                                              int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                                              CGraphicalObject* parent, int32_t alignment, bool cornered) {
    auto* type = dynamic_cast<C2dObjectType*>(GetSpriteType(typeName));
    // The second lookup separates a name that is not listed from one listed with another class of
    // type. Only the first gets a default type; the other keeps its entry and the call fails in
    // MakeOfType.
    if (type == nullptr && GetSpriteType(typeName) == nullptr) {
        auto made = std::make_unique<CTextSpriteType>(*this, TextObjectWidth, TextObjectHeight);
        made->LoadIfInSection(*this, CObjectType::SECTION_ALL);
        // The raw pointer is taken before the move into the list. Moving a unique_ptr leaves the
        // object where it is, so the pointer stays good.
        type = made.get();
        // The entry owns the new type, and from now on it takes part in the lost and reset device
        // calls made for m_spriteTypes.
        m_spriteTypes.push_back(SNameListEntry<CObjectType>{typeName, std::move(made)});
    }
    C2dVisibleObject* object = MakeOfType(type, PackPoint(m_screenWidth, m_screenHeight), "a text object", typeName);
    if (object == nullptr) return nullptr;
    object->BuildText(*this, text, fontName, backgroundName, width, height, borderX, borderY, alignment, cornered);
    object->AttachTo(parent != nullptr ? parent : &m_root2d);
    m_objects2d.AddTail(object);
    return object;
}

// Makes a text sprite from a listed text sprite type, or from a text version of a listed
// CSpriteType. Any other name leaves the type null, so MakeOfType logs it and the result is null.
C2dVisibleObject* CGraphics::CreateTextSprite(const std::string& typeName, const std::string& text, CFont* font,
                                              int32_t format, CGraphicalObject* parent) {
    CObjectType* listed = GetSpriteType(typeName);
    auto* type = dynamic_cast<CTextSpriteType*>(listed);
    if (const auto* sprite = dynamic_cast<const CSpriteType*>(listed); sprite != nullptr) {
        // Text versions are kept in their own list under the sprite type's name, leaving the
        // original entry untouched. The first call for a name builds the version and later calls
        // reuse it.
        type = dynamic_cast<CTextSpriteType*>(FindInNameList(m_textSpriteTypes, typeName));
        if (type == nullptr) {
            auto made = std::make_unique<CTextSpriteType>(*this, *sprite);
            made->LoadIfInSection(*this, CObjectType::SECTION_ALL);
            type = made.get();
            m_textSpriteTypes.push_back(SNameListEntry<CObjectType>{typeName, std::move(made)});
        }
    }
    C2dVisibleObject* object = MakeOfType(type, PackPoint(m_screenWidth, m_screenHeight), "a text sprite", typeName);
    if (object == nullptr) return nullptr;
    object->SetTextWithFont(*this, text, font, format);
    object->AttachTo(parent != nullptr ? parent : &m_root2d);
    m_objects2d.AddTail(object);
    return object;
}

CLineObject* CGraphics::CreateLineObject() {
    std::shared_ptr<CGfxLine> line;
    // Both the result code and the pointer are checked, so a CLineObject is never built around an
    // empty line drawer.
    if (GfxCreateLine(m_device, line) != EGfxResult::Ok || !line) {
        LOG(LOG_OSTREL_ERROR) << "CreateLineObject: the device made no line drawer." << std::endl;
        return nullptr;
    }
    auto* object = new CLineObject(PackPoint(m_screenWidth, m_screenHeight), std::move(line), this);
    // The line starts hidden, unlike the objects of the other create functions here, so the caller
    // has to show it.
    object->Hide();
    object->AttachTo(&m_root2d);
    m_objects2d.AddTail(object);
    AddLostDeviceInterface(object);
    return object;
}

// Takes the object out of the lists that could still reach it, then deletes it or queues it. A
// queued object stays allocated until the next GetHitList or DeleteObjects, so code still running
// inside one of its own calls can finish.
void CGraphics::Destroy2dObject(CGraphicalObject* object, bool defer) {
    if (object == nullptr) return;
    object->Hide();
    // On a second call for a deferred object there is no live node left, so it is not detached
    // again.
    if (auto* node = m_objects2d.FindNode(object); node != nullptr && !node->removed) {
        object->Detach();
        m_objects2d.Remove(node);
    }
    // Every observer of the object: an object may be watched by several, or by one twice.
    RemoveAllOf(m_collisionObservers2d, [object](const SCollisionEntry& entry) { return entry.object == object; });
    if (defer) {
        // The Contains check keeps one entry per object; a second one would make GetHitList delete
        // the same pointer twice.
        if (!m_deferredDeletes.Contains(object)) m_deferredDeletes.AddHead(object);
        return;
    }
    // Deferred before and destroyed now: the next query must not delete it again.
    if (auto* deferred = m_deferredDeletes.FindNode(object); deferred != nullptr && !deferred->removed)
        m_deferredDeletes.Remove(deferred);
    // The frame's lists keep no pointer to a deleted object.
    std::erase(m_hitList, object);
    // Both lists hold plain pointers and may name an object more than once, so every occurrence is
    // erased before the delete.
    std::erase(m_drawList, object);
    delete object;
}

void CGraphics::AttachToRoot(CGraphicalObject* object) { object->AttachTo(&m_root2d); }

void CGraphics::AttachToTopRoot(CGraphicalObject* object) {
    object->Detach();
    object->AttachTo(&m_topRoot2d);
}

void CGraphics::Reparent2dObject(CGraphicalObject* object, CGraphicalObject* parent) {
    object->Detach();
    object->AttachTo(parent != nullptr ? parent : &m_root2d);
}

// Links the object into an existing sibling chain instead of appending it, which sets its place
// among its neighbours. The links are written by hand, so the object must be detached first.
void CGraphics::Reparent2dObjectToLayer(CGraphicalObject* object, CGraphicalObject* parent) {
    object->Detach();
    CGraphicalObject* container = parent != nullptr ? parent : &m_root2d;
    CGraphicalObject* before = container;
    // A container that has a next sibling, or no children, is itself the node to go before.
    // Otherwise it is the container's second child: with children A, B, C the result is A, object,
    // B, C. With a single child there is no second one, and the object is attached normally.
    if (before->GetNext() == nullptr && before->GetFirstChild() != nullptr) before = before->GetFirstChild()->GetNext();
    // For a first child the previous link is its parent, for the others the sibling before it. The
    // branch below tells the two apart.
    CGraphicalObject* previous = before != nullptr ? before->GetPrevious() : nullptr;
    // No node to go before, or only a root (a container in no tree, such as the empty main layer),
    // which has no sibling chain to join: the object becomes the container's last child.
    if (before == nullptr || previous == nullptr) {
        object->AttachTo(container);
        return;
    }
    if (previous->GetFirstChild() == before) {
        // Before a first child: the object is the new first child.
        previous->SetFirstChild(object);
    } else {
        // Between siblings: with P before the container, the chain becomes P, object, container.
        previous->SetNext(object);
    }
    // Both directions must be set, since the next insertion relies on GetPrevious as well as
    // GetNext.
    object->SetPrevious(previous);
    object->SetNext(before);
    before->SetPrevious(object);
}

C3dObject* CGraphics::CreateObjectOfType(const std::string& typeName, C3dScene& container) {
    auto* type = dynamic_cast<C3dObjectType*>(GetObjectType(typeName));
    if (type == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "No object type to make a 3D object of: \"" << typeName << "\"." << std::endl;
        return nullptr;
    }
    C3dObject* object = type->CreateObject().release();
    // The container receives the plain pointer. Destroy3dObject must later be given the same
    // container so that the object is taken out of it before the delete.
    container.AddObject(object);
    return object;
}

void CGraphics::Destroy3dObject(C3dObject* object, C3dScene& container) {
    if (object == nullptr) return;
    object->Hide();
    // Removed from the scene and from the observers before the delete, so that neither keeps a
    // pointer to freed memory.
    container.RemoveObject(object);
    // Every observer of the object: an object may be watched by several, or by one twice.
    RemoveAllOf(m_collisionObservers3d, [object](const SCollisionEntry& entry) { return entry.object == object; });
    delete object;
}

CViewport* CGraphics::CreateViewport(uint32_t position, uint32_t size, const SGfxVector3* eye,
                                     const SGfxVector3* target, const SGfxVector3* up, bool orthographic,
                                     float fieldOfViewOrWidth, float aspectOrHeight, float nearPlane, float farPlane,
                                     bool flag) {
    auto* viewport = new CViewport(position, size, eye, target, up, orthographic, fieldOfViewOrWidth, aspectOrHeight,
                                   nearPlane, farPlane, flag);
    // GetHitList skips a viewport whose camera is not visible, so the camera is shown from the
    // start.
    viewport->GetCamera().Show();
    m_viewports.AddTail(viewport);
    return viewport;
}

void CGraphics::DestroyViewport(CViewport* viewport) {
    auto* node = m_viewports.FindNode(viewport);
    // A viewport that is not listed, or was already removed, is left alone, so a repeated call
    // does not delete it twice.
    if (node == nullptr || node->removed) return;
    m_viewports.Remove(node);
    delete viewport;
}

CLight* CGraphics::CreateLight(const std::string& typeName) {
    auto* type = dynamic_cast<CLightType*>(FindInNameList(m_lightTypes, typeName));
    if (type == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "No light type to make a light of: \"" << typeName << "\"." << std::endl;
        return nullptr;
    }
    CLight* light = type->CreateLight().release();
    // m_lights owns the light, and DeleteObjects deletes it from there.
    m_lights.AddTail(light);
    return light;
}

CLight* CGraphics::CreateLightInScene(const std::string& typeName, C3dScene& scene) {
    CLight* light = CreateLight(typeName);
    // A null light has already been logged by CreateLight. The scene gets a second pointer to a
    // light that m_lights still owns.
    if (light != nullptr) scene.AddLight(light);
    return light;
}

void CGraphics::AddCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer) {
    // Duplicates are not filtered: a pair added twice needs two calls of RemoveCollisionObserver.
    m_collisionObservers2d.AddTail(SCollisionEntry{object, observer});
}

void CGraphics::RemoveCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer) {
    const SCollisionEntry key{object, observer};
    RemoveFirst(m_collisionObservers2d, [&key](const SCollisionEntry& entry) { return entry == key; });
}

void CGraphics::Add3dCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer) {
    m_collisionObservers3d.AddTail(SCollisionEntry{object, observer});
}

void CGraphics::Remove3dCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer) {
    const SCollisionEntry key{object, observer};
    RemoveFirst(m_collisionObservers3d, [&key](const SCollisionEntry& entry) { return entry == key; });
}

void CGraphics::Clear2dCollisionObservers() {
    RemoveAllOf(m_collisionObservers2d, [](const SCollisionEntry&) { return true; });
}

void CGraphics::Clear3dCollisionObservers() {
    RemoveAllOf(m_collisionObservers3d, [](const SCollisionEntry&) { return true; });
}

// The lists hold plain observer pointers, so an observer has to be forgotten before it is deleted.
void CGraphics::ForgetCollisionObserver(const TCollisionObserver* observer) {
    const auto isTheObserver = [observer](const SCollisionEntry& entry) { return entry.observer == observer; };
    RemoveAllOf(m_collisionObservers2d, isTheObserver);
    RemoveAllOf(m_collisionObservers3d, isTheObserver);
    // The last results are cleared of it too, because callers may still hold the list that
    // GetHitList returned by reference.
    RemoveAllOf(m_hitResults, isTheObserver);
    RemoveAllOf(m_customHitTests, [observer](const TCollisionObserver* entry) { return entry == observer; });
}

void CGraphics::AddCustomHitTest(TCollisionObserver* observer) { m_customHitTests.AddTail(observer); }

void CGraphics::RemoveCustomHitTest(TCollisionObserver* observer) {
    RemoveFirst(m_customHitTests, [observer](TCollisionObserver* entry) { return entry == observer; });
}

namespace {
// With inclusive edges, two viewports 400 wide at x = 0 and x = 400 both contain x = 400, and each
// can then add its own 3D hit.
bool Contains(const CViewport& viewport, SFloatPoint point) {
    SGfxViewport rectangle;
    viewport.GetD3DViewport(rectangle);
    const float left = static_cast<float>(rectangle.x);
    const float top = static_cast<float>(rectangle.y);
    // The right and bottom edges count as inside.
    return left <= point.x && point.x <= left + static_cast<float>(rectangle.width) && top <= point.y &&
           point.y <= top + static_cast<float>(rectangle.height);
}

// Distances of 3D picks that count: beyond the near plane and before the far one.
constexpr float NearestPick = 1.0f;
// Both limits are exclusive, and this one is also the starting value of the search for the nearest
// object.
constexpr float FarthestPick = 100000.0f;
}  // namespace

float CGraphics::HitTestInViewport(CGraphicalObject& object, SFloatPoint point, CViewport& viewport) {
    return HitTestAtScreenPoint(object, point, viewport);
}

// Collects hits in a fixed order: the nearest 3D object of each viewport, then the custom tests,
// then the 2D objects. The returned list is the member itself, so the next call empties it.
const CList<SCollisionEntry>& CGraphics::GetHitList(float x, float y) {
    m_hitResults.RemoveAll();
    for (CGraphicalObject* object : m_deferredDeletes) {
        // This must come before the delete, because the 2D pass below compares the pointers left
        // in m_hitList with the observed objects.
        std::erase(m_hitList, object);
        std::erase(m_drawList, object);
        delete object;
    }
    m_deferredDeletes.RemoveAll();
    m_mousePoint = SFloatPoint{x, y};
    // Without a viewport there are no hits at all, not even 2D or custom ones, but the deferred
    // deletes and the mouse point are already dealt with.
    if (m_viewports.IsEmpty()) return m_hitResults;

    const SFloatPoint point{x, y};
    for (auto* node = m_viewports.GetHead(); node != nullptr; node = node->next) {
        CViewport& viewport = *node->value;
        if (node->removed || !Contains(viewport, point) || !viewport.GetCamera().IsVisible() || !viewport.GetFlag())
            continue;
        const SCollisionEntry* nearest = nullptr;
        float nearestDistance = FarthestPick;
        for (auto* entry = m_collisionObservers3d.GetHead(); entry != nullptr; entry = entry->next) {
            CGraphicalObject& object = *entry->value.object;
            if (entry->removed || !entry->value.observer->IsCollisionEnabled() || !object.IsVisible() ||
                !object.IsInView(viewport))
                continue;
            const float distance = HitTestInViewport(object, point, viewport);
            // Distances 0.5, 40 and 12 give 12: the first is not beyond 1, 40 beats the starting
            // value, and 12 beats 40. On a tie the observer registered earlier stays.
            if (distance > NearestPick && distance < nearestDistance) {
                nearestDistance = distance;
                nearest = &entry->value;
            }
        }
        if (nearest != nullptr) m_hitResults.AddTail(*nearest);
    }
    for (auto* node = m_customHitTests.GetHead(); node != nullptr; node = node->next) {
        // A custom hit has no object, so readers of the list must expect a null object in an
        // entry.
        if (!node->removed && node->value->IsCollisionEnabled() && node->value->HitTest(x, y))
            m_hitResults.AddTail(SCollisionEntry{nullptr, node->value});
    }
    // Walked from the back, so the object listed last is reported first.
    for (auto hit = m_hitList.rbegin(); hit != m_hitList.rend(); ++hit) {
        for (auto* entry = m_collisionObservers2d.GetHead(); entry != nullptr; entry = entry->next) {
            if (entry->removed || entry->value.object != *hit || !entry->value.observer->IsCollisionEnabled()) continue;
            m_hitResults.AddTail(entry->value);
            // One observer per listed object: the first enabled one in order of registration. A
            // disabled observer is passed over and the search goes on to the next.
            break;
        }
    }
    // Told from last to first: results of 3D A, custom B, 2D C and 2D D call D, C, B and then A.
    for (auto* node = m_hitResults.GetTail(); node != nullptr; node = node->previous) node->value.observer->OnMouseOver();
    return m_hitResults;
}

void CGraphics::AddTimedObject(C3dObject* object, C3dScene& container) {
    // The entry keeps the container's address for the later Destroy3dObject, so the scene must
    // outlive the entry.
    m_timedObjects.AddTail(STimedObject{object, &container, m_clock->GetTime()});
    object->PlayAnimation(0);
    object->Show();
}

void CGraphics::UpdateTimedObjects() {
    const double now = m_clock->GetTime();
    // Holds the list as being walked, so that Remove only marks a node and node->next can still be
    // read after it.
    CListWalk<STimedObject> walk(m_timedObjects);
    for (auto* node = m_timedObjects.GetHead(); node != nullptr; node = node->next) {
        if (node->removed) continue;
        STimedObject& timed = node->value;
        if (!timed.object->IsSpare()) {
            // The animation value is the time since the object was added: a start of 12.0 and a
            // now of 12.5 give 0.5. Subtracting as double first keeps small steps exact even when
            // the clock value is large.
            timed.object->SetAnimationValue(static_cast<float>(now - timed.start));
            continue;
        }
        // A spare object has finished and is destroyed. This comes before the node is removed,
        // because timed refers to the value inside that node.
        Destroy3dObject(timed.object, *timed.container);
        m_timedObjects.Remove(node);
    }
}

// Start times already stored in m_timedObjects are not converted; the next update subtracts them
// from the new clock's time.
void CGraphics::SetClock(std::unique_ptr<CClock> clock) { m_clock = std::move(clock); }

void CGraphics::DeleteObjects() {
    // Destroy2dObject takes an object out of m_objects2d before deferring it, so this loop and the
    // next do not delete the same one.
    for (CGraphicalObject* object : m_deferredDeletes) delete object;
    m_deferredDeletes.RemoveAll();
    for (CGraphicalObject* object : m_objects2d) delete object;
    m_objects2d.RemoveAll();
    for (CViewport* viewport : m_viewports) delete viewport;
    m_viewports.RemoveAll();
    for (CLight* light : m_lights) delete light;
    m_lights.RemoveAll();
    // These lists own nothing; they are emptied because the objects they pointed to are gone.
    m_hitList.clear();
    m_drawList.clear();
}
