// The graphics engine's tests on the recording backend: a strict device in a working folder of the
// test's own; the graphics object on a system over injected hardware, with settings probed against it
// (with changes a test makes to what the probe reads); and a test factory that makes a small font or type
// for every list keyword, as the game's factory will.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/fixedfont.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/objecttype.h"
#include "gfx/gfxdevice.h"
#include "logrecorder.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"
#include "testsupport.h"

class CTestFont final : public CFixedFont {};

// A 3D type that counts what is done to it. It has two subsets and hands them out as the mesh type does:
// once, until the next Unload. Its subsets are tokens for the graphics object's list, never drawn.
class CTestType final : public C3dObjectType {
public:
    void Load(CGraphics&) override { ++loads; }
    void Unload(CGraphics&) override {
        ++unloads;
        handedOut = false;
    }
    void CollectSubsets(std::vector<CMeshSubset*>& subsets) override {
        ++collected;
        if (handedOut) return;
        handedOut = true;
        for (CMeshSubset* subset : Subsets()) subsets.push_back(subset);
    }
    std::vector<CMeshSubset*> Subsets() {
        return {reinterpret_cast<CMeshSubset*>(&tokens[0]), reinterpret_cast<CMeshSubset*>(&tokens[1])};
    }
    int loads = 0;
    int unloads = 0;
    int collected = 0;
    bool handedOut = false;
    char tokens[2] = {};
};

// The game's way: its own keywords first, every other one to the engine's factory.
class CTestGraphics final : public CGraphics {
public:
    using CGraphics::CGraphics;
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override {
        switch (kind) {
        case KEYWORD_FONT:
        case KEYWORD_BITMAPFONT: return std::make_unique<CTestFont>();
        case KEYWORD_SPRITE_TYPE:
        case KEYWORD_MESH_TYPE:
        case KEYWORD_LIGHT_TYPE: return std::make_unique<CTestType>();
        default: return CreateType(reader, kind);
        }
    }
};

// Reads the text into the object as a whole file; true when no error was recorded.
inline bool ReadText(CPersistent& object, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(object, reader);
    return reader.IsOk();
}

// What the probe reads of the test's system, changed as the test asks.
class CInjectedProbe final : public CGraphicsProbe {
public:
    using TChange = std::function<void(SGraphicsCapabilities&)>;
    CInjectedProbe(std::shared_ptr<CGfxSystem> system, TChange change)
        : m_system(std::move(system)), m_change(std::move(change)) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        SGraphicsCapabilities capabilities = QueryGraphicsCapabilities(*m_system, adapter, windowed, nullptr);
        if (m_change) m_change(capabilities);
        return capabilities;
    }

private:
    std::shared_ptr<CGfxSystem> m_system;
    TChange m_change;
};

class GraphicsTest : public testing::Test {
protected:
    GraphicsTest() {
        backend->ChangeSystemInfo().maxSamples = 16;
        backend->SetStrict(true);
    }
    ~GraphicsTest() override {
        SetGraphicsProbe(nullptr);
        CGraphicsSettings().Probe();  // the null probe's multisampling table for the next test
    }

    // Probes the settings against the system (what the probe reads changed as asked) and makes the
    // graphics object; the backend's log then starts with its construction.
    std::unique_ptr<CTestGraphics> Make(CInjectedProbe::TChange change = nullptr) {
        SetGraphicsProbe(std::make_unique<CInjectedProbe>(system, std::move(change)));
        settings.Probe();
        backend->ClearLog();
        log.Clear();
        return std::make_unique<CTestGraphics>(nullptr, settings, system);
    }
    // Reads the settings' items from the text.
    void Read(const std::string& text) { EXPECT_TRUE(ReadText(settings, text)) << text; }

    std::shared_ptr<CRecordingBackend> backend = std::make_shared<CRecordingBackend>();
    std::shared_ptr<CGfxSystem> system = std::make_shared<CGfxSystem>(backend);
    CGraphicsSettings settings;
    CLogRecorder log;
};

// A strict recording device in a working folder of the test's own, with the POSIX platform object
// (which answers FileExists) and a log that records every line.
class RecordingDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        folder.Enter();
        backend->SetStrict(true);
        SGfxPresentParameters parameters;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters,
                                      device),
                  EGfxResult::Ok);
        backend->ClearLog();
    }
    void TearDown() override {
        device.reset();
        EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
        DestroySystemInterface();
    }
    // Writes the bytes to the file of the working folder.
    void Put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteTestFile(folder.Join(name), bytes)); }
    static std::string Fixture(const std::string& name) { return ReadTestFile(std::string(OSTREL_FIXTURES) + "/" + name); }

    CTempFolder folder;
    std::shared_ptr<CRecordingBackend> backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system{backend};
    std::shared_ptr<CGfxDevice> device;
    CLogRecorder log;
};

// The engine's own graphics object (its type factory) on the strict recording backend, in a working
// folder of the test's own that holds the button-state effect of the sample data.
class EngineGraphicsTest : public GraphicsTest {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        folder.Enter();
        Put("gfx/FX/buttonstate.fx", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/buttonstate.fx"));
        Read("fullScreen=no");
        SetGraphicsProbe(std::make_unique<CInjectedProbe>(system, nullptr));
        settings.Probe();
        graphics = std::make_unique<CGraphics>(nullptr, settings, system);
        backend->ClearLog();
        log.Clear();
    }
    void TearDown() override {
        graphics.reset();
        EXPECT_THAT(backend->GetFailures(), testing::IsEmpty());
        DestroySystemInterface();
    }
    // Writes the bytes to the file of the working folder.
    void Put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteTestFile(folder.Join(name), bytes)); }
    // One frame of the main 2D layer.
    void DrawMainLayer() {
        graphics->BeginScene(true);
        graphics->Render3d(false);
        graphics->EndScene();
    }

    CTempFolder folder;
    std::unique_ptr<CGraphics> graphics;
};
