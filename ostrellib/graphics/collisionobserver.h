// TCollisionObserver: what the graphics object tells about the mouse. A widget registers the pictures
// it draws with the graphics object (CGraphics::AddCollisionObserver, Add3dCollisionObserver) or asks
// for a hit test of its own (AddCustomHitTest); the hit list under the mouse names these observers, and
// each one listed is told OnMouseOver.
#pragma once

class TCollisionObserver {
public:
    // The mouse is over the observer this frame.
    virtual void OnMouseOver() = 0;
    // Whether the observer counts in hit lists now; an observer that does not is skipped.
    virtual bool IsCollisionEnabled() const { return true; }
    // A custom hit-test entry's answer for the point in screen pixels; none here.
    virtual bool HitTest(float x, float y) { return false; }

protected:
    ~TCollisionObserver() = default;
};

class CGraphicalObject;

// One entry of a hit-test list: the object hit (none for a custom hit test) and its observer.
struct SCollisionEntry {
    CGraphicalObject* object = nullptr;
    TCollisionObserver* observer = nullptr;
    bool operator==(const SCollisionEntry&) const = default;
};
