// Where the contents of tabs come from: the start screen of the first tab
// and the view controller of a document tab, two named hooks that start-up
// installs before the first frame. Until then both are empty placeholders.
#pragma once

#include <functional>

class DocViewControllerProtocol;
class YSFrameDocument;
class YSViewController;

using YSStartViewFactory = std::function<YSViewController*()>;
using YSDocViewControllerFactory = std::function<DocViewControllerProtocol*(YSFrameDocument*)>;

// An empty factory restores the placeholder.
void YSInstallStartViewFactory(YSStartViewFactory factory);
void YSInstallDocViewControllerFactory(YSDocViewControllerFactory factory);

// A new controller the caller owns.
YSViewController* YSMakeStartViewController();
// A new controller for doc, for the document's createDocViewController.
DocViewControllerProtocol* YSMakeDocViewController(YSFrameDocument* doc);
