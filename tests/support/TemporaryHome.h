#pragma once

// A test fixture that points HOME at a temporary folder for the test, so the Documents folder
// is a fresh HOME/Documents (there is no user-dirs file under it) and the user's own stays
// untouched.

#include "Platform.h"
#include "TestWavetables.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace testing_support
{
struct TemporaryHome : ::testing::Test
{
    void SetUp() override
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;
        ASSERT_EQ (setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1), 0);
        documents = platform::getDocumentsFolder();
        ASSERT_TRUE (documents.isAChildOf (home.folder)) << documents.getFullPathName();
    }

    void TearDown() override
    {
        if (previousHome.empty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previousHome.c_str(), 1);
    }

    TemporaryFolder home;
    std::string previousHome;
    juce::File documents;
};
} // namespace testing_support
