// The texture table: every picture of the program is loaded through it by file name and used by a
// small index. A name asked for again is only counted (one map lookup, no file access); its texture
// goes when the last user gives it back. A TGA name is read from a DDS file of the same name beside it
// when there is one. Textures live in the managed pool, so a lost device needs nothing from here.
//
// Names are kept exactly as given (folder separators, extension and letter case included): "gfx/a.tga"
// and "gfx\a.tga" are two entries, though the file layer opens both. A missing or broken file still
// takes an entry, without a texture, and is reported. Free entries are handed out round-robin.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CGfxBaseTexture;
class CGfxDevice;

class CTextureHandler {
public:
    static constexpr int32_t EntryCount = 1000;

    CTextureHandler();
    virtual ~CTextureHandler();
    CTextureHandler(const CTextureHandler&) = delete;
    CTextureHandler& operator=(const CTextureHandler&) = delete;

    // The index of the name, loading the file when the name is new; every call is matched by one
    // Release. A missing file is logged when reportMissing is set. -1, with a log line, when all
    // entries are taken.
    int32_t Load(const std::string& name, bool reportMissing);
    // Gives back one load of the entry; the last one frees it. An index that holds nothing is logged
    // and ignored.
    void Release(int32_t index);
    void Release(const std::string& name);
    // None for an index outside 0 .. 999, a free entry or one whose file did not load.
    std::shared_ptr<CGfxBaseTexture> GetTexture(int32_t index) const;
    std::shared_ptr<CGfxBaseTexture> GetTexture(const std::string& name) const;
    // The index of a loaded name; -1 for a name that is not loaded.
    int32_t GetIndex(const std::string& name) const;
    // The size of the entry's image file; (0, 0) for an index outside 0 .. 999.
    std::pair<int32_t, int32_t> GetSize(int32_t index) const;
    // The use count of the entry; 0 for a free entry or an index outside 0 .. 999.
    int32_t GetRefCount(int32_t index) const;
    int32_t GetCount() const { return m_count; }
    // Width x height x 4 of every occupied entry.
    int64_t GetMemory() const { return m_memory; }

    void SetDevice(std::shared_ptr<CGfxDevice> device) { m_device = std::move(device); }
    // Releases every texture; names and use counts stay (the shutdown's report has been written).
    void ReleaseAll();
    // The report of the entries held, as one log text (category "Application debug").
    void WriteReport() const;
    // The report's text.
    std::string GetReport() const;

private:
    struct SEntry {
        std::shared_ptr<CGfxBaseTexture> texture;
        std::string name;
        int32_t width = 0;
        int32_t height = 0;
        int32_t refCount = 0;
    };

    // The next free entry from the cursor on; -1 when every entry is taken.
    int32_t FindFreeEntry();
    // Reads the file of the name (or its DDS twin) into the entry.
    void LoadFile(const std::string& name, bool reportMissing, SEntry& entry);

    std::unique_ptr<SEntry[]> m_entries;
    std::map<std::string, int32_t> m_byName;
    std::shared_ptr<CGfxDevice> m_device;
    int32_t m_count = 0;
    int64_t m_memory = 0;
    int32_t m_nextFree = 0;
};
