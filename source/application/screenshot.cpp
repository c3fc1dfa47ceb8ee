/*
 * Turns a pending key request into a numbered PNG and decides on which frames a notice of it is
 * drawn. HandleInput sets a flag on the taker; TakeScreenshot consumes it, finds a number, reads
 * the front buffer, encodes it in memory and writes the file; NoticeFrame then turns the taken
 * flag into a run of notice frames. The request and taken flags belong to each taker, while the
 * counters are globals without a lock. NoticeFrame must follow TakeScreenshot on the same taker,
 * as the taken flag is the one link between them.
 */
#include "application/screenshot.h"

#include "file/pathresolver.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtypes.h"
#include "gfx/image/imagefile.h"
#include "log/logstream.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

// The virtual key codes of the function keys are consecutive, so F11 lies ten after F1.
constexpr int32_t KEY_F11 = VIRTUAL_KEY_F1 + 10;
const char* const FOLDER = "Screenshots";

// Shared by every owner of a taker: one cool-down and one notice for the whole program.
int32_t g_cooldown = 0;
int32_t g_noticeFrames = 0;
// Set once the all-taken line is logged and cleared as soon as a free number turns up, so that a
// later shortage is logged again.
bool g_allTakenNoted = false;

// The number of a "ZAM_<n>.png" name (any case, no leading zeros), or 0.
int32_t NumberOf(const std::string& name) {
    // Four characters of prefix, one to four digits and four of suffix make 9 to 12; the limit
    // also keeps the number at 9999 or below, so it can't overflow. "zam_42.PNG" has 10
    // characters, its digits end at index 6, and the result is 42.
    if (name.size() < 9 || name.size() > 12) return 0;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (size_t i = 0; i < 4; ++i) {
        if (lower(name[i]) != "zam_"[i]) return 0;
    }
    const size_t end = name.size() - 4;
    for (size_t i = 0; i < 4; ++i) {
        if (lower(name[end + i]) != ".png"[i]) return 0;
    }
    if (name[4] == '0') return 0;
    int32_t number = 0;
    for (size_t i = 4; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The outcome of an attempt; a null step means that nothing has failed so far, and TakeScreenshot
// tests it for that.
struct SFailure {
    const char* step;
    std::string error;
};

void LogFailure(const SFailure& failure) {
    LOG(LOG_KERNEL_RELEASE) << "Failed taking screenshot: " << failure.error << std::endl;
    LOG(LOG_OSTREL_ERROR) << "Screenshot error.  " << failure.step << failure.error << std::endl;
}

// Writes the bytes to a file that this call creates; EEXIST when the name is taken. On any other
// failure the part written is removed. 0 on success, else the errno.
int WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) return errno;
    size_t written = 0;
    int error = 0;
    // A write may take fewer bytes than asked, so the loop goes on from what was written. An
    // interrupted call is repeated, and a return of 0 counts as EIO, since repeating it might
    // never end.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (::close(file) != 0 && error == 0) error = errno;
    // Reached only after the exclusive open succeeded, so the file removed is the one made here
    // and never one that was there before.
    if (error != 0) ::unlink(path.c_str());
    return error;
}

void (*g_beforeWrite)(const std::string& path) = nullptr;

}  // namespace

bool CScreenshotTaker::HandleInput(CInputEvent& event) {
    if (!event.IsKey() || event.GetMessage() != WINDOW_MESSAGE_KEY_DOWN || event.GetKey() != KEY_F11) return false;
    m_requested = true;
    event.SetHandled();
    return true;
}

std::string CScreenshotTaker::FileName(int32_t number) {
    return std::string(FOLDER) + "\\ZAM_" + std::to_string(number) + ".png";
}

int32_t CScreenshotTaker::FindFreeNumber(const std::string& folder) {
    // One entry more than the last number, so that a number is its own index; entry 0 stays
    // unused.
    std::vector<bool> taken(LAST_NUMBER + 1, false);
    std::string path;
    try {
        path = ResolveWorkingPath(folder);
    } catch (const std::exception& e) {
        LOG(LOG_OSTREL_ERROR) << "Screenshot folder refused: " << e.what() << std::endl;
        return 0;
    }
    // Read straight from the folder: the platform's sorted listing costs a comparison per name and
    // earlier name, which for thousands of screenshots is far more than the frame can spare.
    if (DIR* directory = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            const int32_t number = NumberOf(entry->d_name);
            if (number >= 1 && number <= LAST_NUMBER) taken[static_cast<size_t>(number)] = true;
        }
        ::closedir(directory);
    }
    // The lowest gap wins: with 1, 2 and 4 taken the result is 3. A folder that can't be opened
    // marks nothing, which gives 1.
    for (int32_t n = 1; n <= LAST_NUMBER; ++n) {
        if (!taken[static_cast<size_t>(n)]) return n;
    }
    return 0;
}

void CScreenshotTaker::TakeScreenshot(CGfxDevice* device) {
    if (m_requested && g_cooldown == 0) {
        int32_t number = FindFreeNumber(FOLDER);
        if (number == 0) {
            if (!g_allTakenNoted) {
                LOG(LOG_KERNEL_RELEASE) << "Failed taking screenshot: every name from " << FileName(1) << " to "
                                        << FileName(LAST_NUMBER) << " is taken" << std::endl;
                g_allTakenNoted = true;
            }
        } else {
            g_allTakenNoted = false;
            // Opening a file for creation doesn't make its folder, so the folder has to exist
            // before the write below.
            GetSystemInterface()->CreateDirectories(std::string(FOLDER) + "\\");
            SFailure failure{nullptr, std::string()};
            std::shared_ptr<CGfxSurface> surface;
            std::vector<uint8_t> png;
            SGfxDisplayMode mode;
            EGfxResult result = EGfxResult::InvalidCall;
            if (!device) {
                failure = {"CreateOffscreenPlainSurface failed: ", "no graphics device"};
            } else if ((result = device->GetDisplayMode(0, mode)) != EGfxResult::Ok ||
                       (result = device->CreateOffscreenPlainSurface(mode.width, mode.height, EGfxFormat::A8R8G8B8,
                                                                     EGfxPool::Scratch, surface)) != EGfxResult::Ok) {
                failure = {"CreateOffscreenPlainSurface failed: ", GfxResultName(result)};
            } else if ((result = device->GetFrontBufferData(0, surface)) != EGfxResult::Ok) {
                failure = {"GetFrontBufferData failed: ", GfxResultName(result)};
            } else if (surface->GetTexels() == nullptr ||
                       (result = GfxWritePng(*surface->GetTexels(), EGfxFormat::A8R8G8B8, png, PNG_EFFORT)) != EGfxResult::Ok) {
                failure = {"D3DXSaveSurfaceToFileA failed: ", GfxResultName(result)};
            }
            // The picture is now encoded in png, so the screen-sized surface needn't be held
            // during the file write.
            surface.reset();
            if (!failure.step) {
                // Created exclusively: a file that appeared since the listing keeps its name, and the
                // next number is tried.
                int error = EEXIST;
                // Only EEXIST leads to another number; success or any other error ends the loop.
                // If the numbers run out, error is still EEXIST and is reported below.
                for (; number <= LAST_NUMBER && error == EEXIST; ++number) {
                    std::string path;
                    try {
                        path = ResolveWorkingPath(FileName(number), true);
                    } catch (const std::exception& e) {
                        failure = {"D3DXSaveSurfaceToFileA failed: ", e.what()};
                        break;
                    }
                    if (g_beforeWrite) g_beforeWrite(path);
                    error = WriteNewFile(path, png);
                    if (error == 0) {
                        LOG(LOG_KERNEL_RELEASE) << "Screenshot taken: " << FileName(number) << std::endl;
                        m_taken = true;
                    }
                }
                if (!failure.step && error != 0) failure = {"D3DXSaveSurfaceToFileA failed: ", std::strerror(error)};
            }
            if (failure.step) LogFailure(failure);
            // Set after a failed attempt too. The decrement below runs in this same call and
            // leaves 9, so the next nine calls drop their requests and the tenth can take one.
            g_cooldown = COOLDOWN_FRAMES;
        }
    }
    m_requested = false;
    if (g_cooldown > 0) --g_cooldown;
}

bool CScreenshotTaker::NoticeFrame(bool canDraw) {
    bool draw = false;
    if (canDraw) {
        // A new screenshot restarts the count instead of adding to it. The frame that sets 15
        // draws at once and leaves 14, which makes 15 notices in all; while canDraw is false the
        // count stands still.
        if (m_taken) g_noticeFrames = NOTICE_FRAMES;
        if (g_noticeFrames > 0) {
            --g_noticeFrames;
            draw = true;
        }
    }
    m_taken = false;
    return draw;
}

int32_t CScreenshotTaker::GetCooldown() {
    return g_cooldown;
}

int32_t CScreenshotTaker::GetNoticeFrames() {
    return g_noticeFrames;
}

// The hook of SetBeforeWrite and the flags of each taker are left as they are.
void CScreenshotTaker::ResetShared() {
    g_cooldown = 0;
    g_noticeFrames = 0;
    g_allTakenNoted = false;
}

void CScreenshotTaker::SetBeforeWrite(void (*hook)(const std::string& path)) {
    g_beforeWrite = hook;
}
