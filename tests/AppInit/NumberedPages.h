// A shown frame with a document whose pages tell themselves apart by their
// widths (200 + 10 i points), with its thumbnail panel shown.
#pragma once

#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "StartedApp.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace started_app {

// Null when the document or its panel did not come.
inline YSDoc* openNumberedPages(AppDelegate& delegate, const QTemporaryDir& files, int count,
                                YSThumbnailView** thumbs)
{
  showFrame(delegate, 1100, 800);
  std::vector<tessarin::test::PageSpec> specs;
  for (int i = 0; i < count; ++i) {
    tessarin::test::PageSpec page;
    page.width = 200.0 + 10 * i;
    page.height = 300;
    specs.push_back(page);
  }
  const std::string name = "pages" + std::to_string(count) + ".pdf";
  YSDoc* doc = openDocument(
      tessarin::test::makePdf(files.filePath(QString::fromStdString(name)).toStdString(), specs));
  if (!doc)
    return nullptr;
  DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Thumbnail"), 1);
  settle();
  YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
  if (!panel)
    return nullptr;
  *thumbs = panel->thumbnailView();
  return doc;
}

// The document's pages as the numbers they were made with.
inline std::vector<int32_t> numberedOrder(DDDoc pd)
{
  return tessarin::test::pageNumbersByWidth(pd, 200, 10);
}

} // namespace started_app
