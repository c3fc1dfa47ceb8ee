// The texture table: loading by name with counts, the DDS twin of a TGA name, round-robin entries and
// the report.
#include "graphics/texturehandler.h"

#include <algorithm>
#include <sstream>

#include "gfx/gfxtexture.h"
#include "gfx/gfxtexturefile.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

namespace {
// Shares loaded textures by name through a fixed table of counted entries. Load finds the name or
// fills a free entry through LoadFile, and hands out its index; that index stays good until
// Release has counted the entry down to 0, which frees entry and name together. A file that cannot
// be loaded still takes an entry, with no texture and a size of 0 by 0, so a caller has to expect
// a null texture behind a valid index.
int32_t ToInt32(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }
// An estimate at 4 bytes a pixel, whatever the format: 256 by 256 gives 262144. Widening the first
// factor keeps the product out of 32-bit arithmetic.
int64_t EntryBytes(int32_t width, int32_t height) { return int64_t{width} * height * 4; }
}  // namespace

CTextureHandler::CTextureHandler() : m_entries(std::make_unique<SEntry[]>(EntryCount)) {}

CTextureHandler::~CTextureHandler() {
    for (int32_t i = 0; i < EntryCount; ++i) m_entries[i].texture.reset();
    m_byName.clear();
}

// An index returned other than -1 is one count that the caller has to give back. A name already in
// the table only gains a count: a file that failed before is not tried again, and reportMissing
// then plays no part.
int32_t CTextureHandler::Load(const std::string& name, bool reportMissing) {
    auto found = m_byName.find(name);
    if (found != m_byName.end()) {
        ++m_entries[found->second].refCount;
        return found->second;
    }
    const int32_t index = FindFreeEntry();
    if (index < 0) {
        LOG(LOG_OSTREL_ERROR) << "The texture table is full (" << EntryCount << " textures): " << name
                              << " is not loaded." << std::endl;
        return -1;
    }
    SEntry& entry = m_entries[index];
    LoadFile(name, reportMissing, entry);
    entry.name = name;
    entry.refCount = 1;
    ++m_count;
    // LoadFile has to have set the size by now; the last Release takes off the same amount.
    m_memory += EntryBytes(entry.width, entry.height);
    m_byName[name] = index;
    return index;
}

// The search starts after the entry handed out last, so an index just released is not reused at
// once. After the last entry m_nextFree equals EntryCount, which the modulo turns back to 0.
int32_t CTextureHandler::FindFreeEntry() {
    const int32_t start = m_nextFree % EntryCount;
    for (int32_t step = 0; step < EntryCount; ++step) {
        const int32_t index = (start + step) % EntryCount;
        if (m_entries[index].refCount != 0) continue;
        m_nextFree = index + 1;
        return index;
    }
    return -1;
}

void CTextureHandler::LoadFile(const std::string& name, bool reportMissing, SEntry& entry) {
    entry.texture.reset();
    entry.width = entry.height = 0;
    // A DDS file beside a TGA of the same name is read instead.
    std::string path = name;
    const size_t tga = name.find(".tga");
    // Only the path changes, "a.tga" to "a.dds"; the entry stays listed under the name asked for.
    if (tga != std::string::npos) {
        std::string dds = name;
        dds.replace(tga, 4, ".dds");
        if (GetSystemInterface()->FileExists(dds)) path = dds;
    }
    if (!GetSystemInterface()->FileExists(path)) {
        if (reportMissing) {
            LOG(LOG_OSTREL_ERROR) << "Couldn't find texture file: " << path << "." << std::endl;
            LOG(LOG_APPLICATION_DEBUG) << "Couldn't find texture: " << path << std::endl;
        }
        return;
    }
    SGfxImageInfo info;
    // Without a device neither branch below runs, and this start value makes the load count as
    // failed.
    EGfxResult result = EGfxResult::InvalidCall;
    if (m_device && name.find("-VOLUME") != std::string::npos) {
        std::shared_ptr<CGfxVolumeTexture> volume;
        result = GfxCreateVolumeTextureFromFileEx(*m_device, path, 0, 0, 0, 0, 0, EGfxFormat::Unknown,
                                                  EGfxPool::Managed, EGfxImageFilter::None, EGfxImageFilter::Default,
                                                  0, &info, volume);
        entry.texture = volume;
    } else if (m_device) {
        std::shared_ptr<CGfxTexture> texture;
        result = GfxCreateTextureFromFileEx(*m_device, path, 0, 0, 0, 0, EGfxFormat::Unknown, EGfxPool::Managed,
                                            EGfxImageFilter::None, EGfxImageFilter::Default, 0, &info, texture);
        entry.texture = texture;
    }
    if (result != EGfxResult::Ok || !entry.texture) {
        entry.texture.reset();
        LOG(LOG_OSTREL_ERROR) << "D3DXCreateTextureFromFileEx failed for file: " << path
                              << " with error: " << GfxResultName(result) << std::endl;
        LOG(LOG_APPLICATION_DEBUG) << "Failed to load texture: " << path << std::endl;
        return;
    }
    // The info describes the image in the file, so these are its sizes even where the texture made
    // from it is larger.
    entry.width = ToInt32(info.width);
    entry.height = ToInt32(info.height);
}

void CTextureHandler::Release(int32_t index) {
    if (index < 0 || index >= EntryCount || m_entries[index].refCount <= 0) {
        LOG(LOG_OSTREL_ERROR) << "Texture " << index << " released, but it is not loaded." << std::endl;
        return;
    }
    SEntry& entry = m_entries[index];
    if (--entry.refCount > 0) return;
    // The order matters from here: the memory sum needs the size and the map needs the name before
    // both are cleared.
    --m_count;
    m_memory -= EntryBytes(entry.width, entry.height);
    entry.texture.reset();
    m_byName.erase(entry.name);
    entry.name.clear();
    entry.width = entry.height = 0;
}

void CTextureHandler::Release(const std::string& name) {
    auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        LOG(LOG_OSTREL_ERROR) << "Texture " << name << " released, but it is not loaded." << std::endl;
        return;
    }
    Release(found->second);
}

// Null stands for an index out of range, a free entry and a failed load alike. No count is taken.
std::shared_ptr<CGfxBaseTexture> CTextureHandler::GetTexture(int32_t index) const {
    if (index < 0 || index >= EntryCount) return nullptr;
    return m_entries[index].texture;
}

std::shared_ptr<CGfxBaseTexture> CTextureHandler::GetTexture(const std::string& name) const {
    auto found = m_byName.find(name);
    return found != m_byName.end() ? m_entries[found->second].texture : nullptr;
}

int32_t CTextureHandler::GetIndex(const std::string& name) const {
    auto found = m_byName.find(name);
    return found != m_byName.end() ? found->second : -1;
}

std::pair<int32_t, int32_t> CTextureHandler::GetSize(int32_t index) const {
    // As unsigned, a negative index becomes a huge one, so one comparison covers both ends.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(EntryCount)) return {0, 0};
    return {m_entries[index].width, m_entries[index].height};
}

int32_t CTextureHandler::GetRefCount(int32_t index) const {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(EntryCount)) return 0;
    return m_entries[index].refCount;
}

void CTextureHandler::ReleaseAll() {
    for (int32_t i = 0; i < EntryCount; ++i) m_entries[i].texture.reset();
    m_count = 0;
}

std::string CTextureHandler::GetReport() const {
    std::ostringstream report;
    report << "Texture manager info:\n--------------------\n\nNumber of textures: " << m_count << "\n\nTextures:\n";
    for (int32_t i = 0; i < EntryCount; ++i) {
        const SEntry& entry = m_entries[i];
        if (entry.refCount == 0) continue;
        // Entries in use but without a texture are listed as errors, so failed loads show up with
        // their counts.
        if (entry.texture) {
            report << entry.name << " (" << entry.refCount << ")  [" << entry.width << "x" << entry.height << "]\n";
        } else {
            report << " *** ERROR *** " << entry.name << " (" << entry.refCount << ")  This texture wasn't loaded!\n";
        }
    }
    report << "\nMemory (not very accurate): " << m_memory << "\n";
    return report.str();
}

void CTextureHandler::WriteReport() const { LOG(LOG_APPLICATION_DEBUG) << GetReport(); }
