// The screenshot taker of the front end and the in-game screen. F11 raises a request; once per frame the
// owner's TakeScreenshot copies the picture of the last presented frame (before gamma) into the next
// free "Screenshots\ZAM_<n>.png" (n from 1 to 9999) and logs the outcome. A cool-down shared by the
// whole program drops the requests of the 9 frames after an attempt, and a notice counter, shared too,
// lets the owner draw "SCREENSHOT_TAKEN" on 15 frames after a file was written.
//
// Unlike a plain existence test and write, the file is encoded in memory first and then created
// exclusively, so that a file that appeared meanwhile is never overwritten (the next number is taken);
// a failed attempt raises no notice; and with every name taken the request is dropped and the fact
// logged once, instead of searching again on every frame.
#pragma once

#include <cstdint>
#include <string>

class CGfxDevice;
class CInputEvent;

class CScreenshotTaker {
public:
    static constexpr int32_t COOLDOWN_FRAMES = 10;
    static constexpr int32_t NOTICE_FRAMES = 15;
    static constexpr int32_t LAST_NUMBER = 9999;
    // The PNG's deflate effort: a low one, since the file is written within a frame.
    static constexpr int PNG_EFFORT = 2;

    // An F11 key-down (not a character) raises the request and is marked handled; true when it was one.
    bool HandleInput(CInputEvent& event);
    void Request() { m_requested = true; }
    bool IsRequested() const { return m_requested; }

    // Once per frame, before the frame is drawn: takes the screenshot when a request is pending and the
    // cool-down is over; then clears the request and counts the cool-down down. A device of none (a
    // screen without graphics) makes the attempt fail.
    void TakeScreenshot(CGfxDevice* device);
    // Once per drawn frame, at its end: true when the notice is to be drawn on this frame. canDraw
    // false (the device unusable) draws nothing and starts no notice; either way the taken flag is
    // cleared.
    bool NoticeFrame(bool canDraw);
    // Set after a file was written, until the next NoticeFrame.
    bool WasTaken() const { return m_taken; }

    // The first free number in the folder (a data name resolved against the working folder), from one
    // listing of it; 0 when all 9999 are taken. "ZAM_<n>.png" is matched without regard to case, and
    // only without leading zeros.
    static int32_t FindFreeNumber(const std::string& folder);
    // The file name of a number: "Screenshots\ZAM_<n>.png".
    static std::string FileName(int32_t number);

    // The program-wide cool-down and notice counters, and the all-taken note; ResetShared puts them back
    // to their start (for tests).
    static int32_t GetCooldown();
    static int32_t GetNoticeFrames();
    static void ResetShared();
    // For tests: called with the path of each file just before it is created, or none.
    static void SetBeforeWrite(void (*hook)(const std::string& path));

private:
    bool m_requested = false;
    bool m_taken = false;
};
