// The base of the suites that run game screens on the recording backend: the sample world, its graphics
// types and the command prototypes loaded once per suite with an application beside them, and a GUI with
// the sample's interface files made for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gui/button.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "net/commandregistry.h"
#include "platform/systeminterface.h"
#include "samplegame.h"

// What a click on the button raises in its observers, as a press and release on it would: the list is
// locked for the walk, as the button's own notification does, so an observer may leave it from inside
// the call.
inline void Click(CGuiObject* widget) {
    auto* button = dynamic_cast<CButton*>(widget);
    ASSERT_NE(button, nullptr);
    CListWalk<CButtonObserver*> walk(button->GetObservers());
    for (const auto* node = button->GetObservers().GetHead(); node != nullptr; node = node->next) {
        if (node->removed) continue;
        node->value->OnClicked();
        node->value->OnClickedBy(button);
    }
}

class CSampleScreenSuite : public testing::Test {
public:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        s_world = std::make_unique<CSampleWorld>();
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
        s_world->GetGraphics().ReadGraphicsDefinitions();
        s_world->GetGraphics().LoadCommonTypes();
        s_application = std::make_unique<CZAMApplication>(GetSystemInterface(), &CSettings::GetInstance());
    }
    static void TearDownTestSuite() {
        DestroyCurrentGameState();
        // The application's teardown would release the world's databases: the world goes with it.
        s_application.reset();
        ClearCommandPrototypes();
        s_world.reset();
    }

protected:
    void SetUp() override {
        ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
        m_gui = std::make_unique<CZAMGui>(Graphics(), nullptr);
        ReadGuiDefinitions(*m_gui);
    }
    void TearDown() override { m_gui.reset(); }

    static CZAMGraphics& Graphics() { return s_world->GetGraphics(); }
    static CCountryTag Tag(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Country(const char* code) { return *Tag(code).GetCountry(); }

    inline static std::unique_ptr<CSampleWorld> s_world;
    inline static std::unique_ptr<CZAMApplication> s_application;
    std::unique_ptr<CZAMGui> m_gui;
};
