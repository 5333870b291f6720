// Engine-backed page views for the suites that need real pages: the
// engine started once per suite, and a view laid out in one continuous
// column at 100 %.
#pragma once

#include <folvane/types.h>

#include <memory>
#include <string>

class YSLayoutPrefs;
class YSPageView;
class YSPageViewDoc;

namespace tessarin::test {

// Starts the engine with a temporary folder of that name; fails the test
// when it does not start.
void StartEngine(const std::string& name);
// A new file path in the folder of that name below the test's temporary
// root, the folder made.
std::string NewTestFile(const std::string& folder, const std::string& extension);
// Shown, loaded with the document and laid out; the caller calls
// willClose before it goes.
std::unique_ptr<YSPageView> OpenEngineView(YSPageViewDoc* doc, YSLayoutPrefs* prefs, int width,
                                           int height);
// Closes the view, then its document, then the engine document; each may
// be empty.
void CloseEngineView(std::unique_ptr<YSPageView>& view, std::unique_ptr<YSPageViewDoc> doc,
                     DDDoc& pdDoc);

} // namespace tessarin::test
