// The GUI of the front-end screens' tests: the sample's graphics types and its common, dialog and
// settings interface files on the recording backend, a screen that holds only that GUI (the idler of
// the dialogs), and a working folder of the test's own, entered after the sample's files were read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "application/zamgui.h"
#include "application/zamidler.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "graphics/graphicalobject.h"
#include "logrecorder.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

// A screen with the GUI and nothing else.
class CGuiScreen final : public CScreenlessIdler {
public:
    explicit CGuiScreen(CZAMGui& gui) : m_gui(gui) {}
    CZAMGui* GetGui() const override { return &m_gui; }
    C3dScene* Get3dScene() override { return &m_gui.GetScene(); }

private:
    CZAMGui& m_gui;
};

class FrontEndGuiTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(OSTREL_DATA);
        {
            CLogRecorder log;
            for (const char* file : {"core.gfx", "startup.gfx"}) Read(m_graphics, "/interface/" + std::string(file));
            m_graphics.LoadCommonTypes();
            for (const char* file : {"core.gui", "dialog.gui", "settings.gui"})
                Read(m_gui, "/interface/" + std::string(file));
            m_gui.ResolveTypes();
            // The sample's interface files read without a complaint.
            EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty()) << log.Lines(LOG_OSTREL_ERROR).front();
        }
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        m_graphics.CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
        std::filesystem::current_path(m_folder.GetPath());
    }
    void TearDown() override {
        m_screen.Exit();
        m_gui.DeleteAllNow();
        std::filesystem::current_path(m_previous);
        DestroySystemInterface();
    }
    static void Read(CPersistent& object, const std::string& file) {
        const std::string text = ReadTestFile(std::string(OSTREL_DATA) + file);
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CallRead(object, reader);
    }

    std::filesystem::path m_previous;
    CZAMGraphics m_graphics;
    CZAMGui m_gui{m_graphics, nullptr};
    CGuiScreen m_screen{m_gui};
    CTempFolder m_folder;
};
