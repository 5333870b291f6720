// Where the contents of tabs come from: the start screen of the first tab
// and the view controller of a document tab, two named hooks that start-up
// installs before the first frame. Until then both are empty placeholders.
#pragma once

#include "Common/YSHookRegistry.h"

class DocViewControllerProtocol;
class YSFrameDocument;
class YSViewController;

namespace YSTabContentHooks {

// A new start screen the caller owns.
inline YSHook<YSViewController*()> startViewFactory{"StartViewFactory"};
// A new view controller of a document tab the caller owns.
inline YSHook<DocViewControllerProtocol*(YSFrameDocument*)> docViewControllerFactory{
    "DocViewControllerFactory"};

} // namespace YSTabContentHooks

// A new controller the caller owns; the placeholder until installed.
YSViewController* YSMakeStartViewController();
// A new controller for doc, for the document's createDocViewController.
DocViewControllerProtocol* YSMakeDocViewController(YSFrameDocument* doc);
