// The New, Open and Create commands: a new blank A4 page, a new portfolio,
// the File Open dialog, Create PDF from file, opening a recent item, and
// the creations served by outside plug-ins (scanner, clipboard, web page).
// Every document opens through the viewer layer's document API.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class QString;
struct YSRecentDocItem;
using AppRecentItem = YSRecentDocItem;

class YSDocCommands {
public:
  // "Untitled N" with a counter that only grows; null when the open limit
  // is reached (after its message) or the engine failed.
  static DVDoc newDocument();
  // The same for a new empty portfolio, made by the portfolio model once
  // it is installed; the open limit applies here too.
  static DVDoc newPortfolio();
  static bool canNewDocument() { return true; }
  // The File Open dialog, several files at once.
  static void open(const QString& initialPath);
  // Create PDF from file: one file, converted on the way when not PDF.
  static void newDocumentFromFile(const QString& initialPath);
  // True when the item opened; the registry opens it (an item that cannot
  // be opened leaves the recent lists unless only its password was
  // refused).
  static bool openRecentDocument(const AppRecentItem& item);
  static void newDocumentFromScanner();
  static void scanSetting();
  static void newDocumentFromClipboard();
  static void newDocumentFromWebPage();

  // Whether the outside table behind a command is served now.
  static bool hasScanToPDF();
  // Whether anything makes portfolios.
  static bool hasPortfolioMaker();
  static bool hasConvertFile();
  // The outside tables are kept once found; for tests that serve and
  // withdraw them, this forgets them so that the next use looks again.
  static void forgetOutsideTables();

  // Installed by the portfolio model: an empty portfolio's engine
  // document, or null.
  using PortfolioMaker = DDDoc (*)(int32_t kind);
  static void setPortfolioMaker(PortfolioMaker maker);
};
