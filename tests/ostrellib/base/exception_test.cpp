#include "base/exception.h"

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
        OSTREL_THROW(CClockException, "Clock rate is zero!");
    } catch (const CFileException&) {
        FAIL() << "a clock failure is no file failure";
    } catch (const CException& caught) {
        CException copy = caught;
        EXPECT_EQ(copy.GetDescription(), "Clock rate is zero!");
        EXPECT_EQ(copy.GetFile(), "exception_test.cpp");
        EXPECT_GT(copy.GetLine(), 0);
        EXPECT_EQ(copy.GetText(), caught.GetText());
    }
}
