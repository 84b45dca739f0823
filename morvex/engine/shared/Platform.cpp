/*
 * Looks up the user's Documents folder and tests whether a path names an existing directory or
 * file, counting an empty path as neither.
 */
#include "Platform.h"

namespace platform
{
juce::File getDocumentsFolder()
{
    auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (docs.getFullPathName().isEmpty())
        return {};
    return docs;
}

bool isExistingDirectory (const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.isDirectory();
}

bool isExistingFile (const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.existsAsFile();
}
} // namespace platform
