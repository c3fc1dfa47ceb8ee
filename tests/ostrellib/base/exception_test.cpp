/*
 * Checks the text an exception renders from its file, line and description, and how the exception
 * kinds are told apart by handlers. The kinds are thrown through OSTREL_THROW, which supplies file
 * and line itself; the rendering table builds the object directly to control both.
 */
#include "base/exception.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

TEST(Exception, RendersFileLineAndDescription) {
    struct Case { int line; const char* description; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {42, "Could not open", "Exception in: discfile.cpp, line: 42. Description: Could not open"},
             {-1, "x", "Exception in: discfile.cpp, line: -1. Description: x"},
             {7, "", "Exception in: discfile.cpp, line: 7. Description: "}}) {
        EXPECT_EQ(CFileException(c.line, "discfile.cpp", c.description).GetText(), c.text);
    }
}

TEST(Exception, DerivedClassesAreCaughtApartAndCopied) {
    try {
        // The file handler stands first on purpose: if the clock kind derived from the file kind,
        // it would be caught there and the test would fail.
        OSTREL_THROW(CClockException, "Clock rate is zero!");
    } catch (const CFileException&) {
        FAIL() << "a clock failure is no file failure";
    } catch (const CException& caught) {
        // Copying through the base reference keeps only the CException part, which must be enough
        // to render the same text.
        CException copy = caught;
        EXPECT_EQ(copy.GetDescription(), "Clock rate is zero!");
        EXPECT_EQ(copy.GetFile(), "exception_test.cpp");
        EXPECT_GT(copy.GetLine(), 0);
        EXPECT_EQ(copy.GetText(), caught.GetText());
    }
}

// The thread, clock and component start-up failures: each is still a CException to a general handler,
// and a handler of one kind lets the others pass.
TEST(Exception, FacilityKindsKeepTheBaseTextAndPassOtherHandlers) {
    int line = 0;
    try {
        // Must stay directly above the throw: the expected number is this line plus one, so
        // anything put between the two breaks the comparison.
        line = __LINE__ + 1;
        OSTREL_THROW(CThreadException, "Thread Creation failed!");
    } catch (const CException& caught) {
        EXPECT_EQ(caught.GetText(), "Exception in: exception_test.cpp, line: " + std::to_string(line) +
                                        ". Description: Thread Creation failed!");
    }

    struct Case { const char* name; std::function<void()> thrower; bool caughtAsClock; };
    for (const auto& c : std::initializer_list<Case>{
             {"component start-up", [] { OSTREL_THROW(CComInitException, "Com initialization failed!"); }, false},
             {"thread", [] { OSTREL_THROW(CThreadException, "Thread Creation failed!"); }, false},
             {"clock", [] { OSTREL_THROW(CClockException, "Could not find clock!"); }, true}}) {
        bool asClock = false, asBase = false;
        try {
            // The inner handler takes only the clock kind; the others must pass it and reach the
            // outer one.
            try {
                c.thrower();
            } catch (const CClockException&) {
                asClock = true;
            }
        } catch (const CException&) {
            asBase = true;
        }
        EXPECT_EQ(asClock, c.caughtAsClock) << c.name;
        // Exactly one flag may be set. A thrower that threw nothing would leave both false and
        // fail here for the kinds that are not clocks.
        EXPECT_NE(asBase, c.caughtAsClock) << c.name;
    }
}
