/*
 * Makes one toolbar button per navigation panel and starts the panels themselves. A table row
 * describes each button, and its panel name travels with the button as callback data, so all
 * buttons share the same callbacks. The callbacks for the mark and the click turn that name into
 * an atom and ask the active document at that moment; no panel state is kept here, so the buttons
 * follow a change of document.
 */
#include "BuildinPanel/BuildinPanel.h"

#include "BuildinPanel/Attachment/AttachDocOpen.h"
#include "BuildinPanel/Attachment/AttachmentPanel.h"
#include "BuildinPanel/Bookmark/BookmarkPanelInit.h"
#include "BuildinPanel/Destination/DestinationPanel.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "CommandUI/YSImageNamed.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPanelRegistry.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

#include <QImage>

namespace {

constexpr int32_t kLabelPriority = 700;

// name identifies the button and panel the navigation panel it toggles; the two differ, as in
// "BookmarkPanel" and "Bookmark".
struct PanelToggle {
  const char* name;
  const char* image;
  const char* labelKey;
  const char* helpKey;
  const char* panel;
};

const PanelToggle kToggles[] = {
    {"BookmarkPanel", "icon_bookmarks_32", "label_bookmarks", "help_bookmarks", "Bookmark"},
    {"DestinationPanel", "icon_destinations_32", "label_destinations", "help_destinations",
     "Destinations"},
    {"ThumbnailPanel", "icon_thumbnails_32", "label_thumbnails", "help_thumbnails", "Thumbnail"},
    {"AttachmentPanel", "icon_attachments_32", "label_attachments", "help_attachments",
     "Attachment"},
};

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The active document and the panel's atom; false without either.
bool activePanel(void* panelName, DVDoc* doc, DUAtom* name)
{
  const char* text = static_cast<const char*>(panelName);
  *doc = DVAppGetActiveDoc();
  // On false, name has not been set and must not be used, while doc may already hold the active
  // document.
  if (!*doc || !text || !*text)
    return false;
  *name = DUAtomFromString(text);
  return true;
}

} // namespace

void InitBuildinPanel()
{
  // The buttons come first: each looks its panel up by name when it runs.
  CreatePanelButtons();
  InitBookmarkPanel();
  InitDestinationPanel();
  InitThumbnailPanel();
  InitAttachmentLib();
  InitAttachmentPanel();
}

void CreatePanelButtons()
{
  for (const PanelToggle& row : kToggles) {
    // An image that cannot be found does not stop the button: it is made with a null icon and
    // keeps its label and help text.
    QImage icon = YSImageNamed(row.image);
    _t_DVToolButton button =
        DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 1, 0);
    AVToolButtonSetLabelString(button, localized(row.labelKey), kLabelPriority);
    DVToolButtonSetHelpText(button, localized(row.helpKey).toUtf8().constData());
    // The callbacks take a plain void pointer, hence the cast; the text is only read. The pointer
    // is used long after this loop, which works because it points to a string literal that lasts
    // as long as the program.
    void* panel = const_cast<char*>(row.panel);
    DVToolButtonSetComputeEnabledProc(button, NavigationPanelEnabled, panel);
    DVToolButtonSetComputeVisibleProc(button, NavigationPanelVisible, panel);
    DVToolButtonSetComputeMarkedProc(button, NavigationPanelMarked, panel);
    DVToolButtonSetExecuteProc(button, NavigationPanelExecute, panel);
    DVToolBarAddButton(DVAppGetToolBar(), button, 0, nullptr);
  }
}

DUBool NavigationPanelEnabled(void*)
{
  // Needs just an open document; whether the panel exists is not asked here.
  return DVAppGetActiveDoc() ? 1 : 0;
}

DUBool NavigationPanelVisible(void*)
{
  return 1;
}

DUBool NavigationPanelMarked(void* panelName)
{
  DVDoc doc = nullptr;
  DUAtom name{};
  // The document is asked only when activePanel succeeded, since name is unset otherwise. No
  // document means no mark.
  return activePanel(panelName, &doc, &name) && DVDocIsPanelVisible(doc, name) ? 1 : 0;
}

void NavigationPanelExecute(void* panelName)
{
  DVDoc doc = nullptr;
  DUAtom name{};
  // Passes the opposite of the present state: a visible panel gives 0 and is hidden, a hidden one
  // gives 1 and is shown. Without an active document the click does nothing.
  if (activePanel(panelName, &doc, &name))
    DVDocShowNavigationPanel(doc, name, DVDocIsPanelVisible(doc, name) ? 0 : 1);
}
