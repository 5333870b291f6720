/*
 * Backs the Copy and Save As commands for page images, from building the menu items to writing the
 * files. An execute procedure takes the active document, asks for a path, and then goes one of two
 * ways: the selected image is rendered at its size in the view, or a walk over the pages saves the
 * images found one by one at their pixel size. Both ways wrap the element in a one-element page
 * and meet in SavePageToImage. The extension of the chosen path picks the format throughout, so it
 * is checked before rendering starts.
 */
#include "BuildinTool/ImageCommands.h"

#include "BuildinSelection/ImageFloatingButtons.h"

#include "BuildinSelection/ImageRender.h"
#include "BuildinSelection/ImageSelServer.h"
#include "BuildinSelection/YSElementPage.h"
#include "BuildinTool/SelectImage.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/ConfirmFileExist.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/YuFileDialog.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermOpCopy = 5;
constexpr int16_t kCommandFlag = 4;

// The caller owns the text and must destroy it; appendItem does so once the item is made.
DUText titleOf(const char* key)
{
  return ASTextFromString(LocalizedString::Lookup(QString::fromUtf8(key)));
}

// The same data pointer goes to both the enabled and the execute procedure. For the save items it
// carries the mode as an integer, not an address, so a procedure must not dereference it. The
// title and the item made here are both given up before returning.
void appendItem(_t_DVMenu menu, const char* titleKey, const char* name, int8_t shortcut,
                int16_t flags, DVComputeStateProc enabled, DVExecuteProc execute, void* data)
{
  DUText title = titleOf(titleKey);
  _t_DVMenuItem item = DVMenuItemNewWithDUText(title, name, nullptr, 0, shortcut, flags, nullptr);
  DUTextDestroy(title);
  DVMenuItemSetComputeEnabledProc(item, enabled, data);
  DVMenuItemSetExecuteProc(item, execute, data);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

_t_DVDocSelectionServer* imageServer()
{
  return DVDocGetSelectionServerByType(DUAtomFromString("Image"));
}

// A null document answers false, so the enabled procedures can pass the active document on
// unchecked.
bool mayCopy(DVDoc doc)
{
  return doc && DVDocPermRequest(doc, kPermObjDoc, kPermOpCopy);
}

// The part of the selection in the space the element lives in.
bool selectedPart(const ImageSelData& sel, _t_DUFixedRect* part)
{
  return CallInEngineFrame([&] {
    _t_DUFixedMatrix inverse{};
    DUFixedMatrixInvert(&inverse, &sel.matrix);
    DUFixedMatrixTransformRect(part, &inverse, &sel.rect);
  });
}

// An empty answer means that no path was chosen, and callers must then write nothing.
QString GetSaveImageFilePath(DVDoc doc)
{
  // Labels and extensions alternate between the bars, so a new format needs both parts here and a
  // matching case in ImageFormatForPath.
  const QString filter =
      LocalizedString::Lookup(QStringLiteral("file_filter_bmp")) + QStringLiteral("|bmp|") +
      LocalizedString::Lookup(QStringLiteral("file_filter_tiff")) + QStringLiteral("|tiff|") +
      LocalizedString::Lookup(QStringLiteral("file_filter_jpg")) + QStringLiteral("|jpg");
  // The suggestion sits beside the document under its own name: "/a/plan.v2.pdf" gives
  // "/a/plan.v2.bmp", since completeBaseName drops just the last extension. A document without a
  // file name leaves the suggestion empty.
  const QFileInfo source(NSStringFromPDDoc(DVDocGetDDDoc(doc)));
  QString initial;
  if (!source.fileName().isEmpty())
    initial = source.absolutePath() + QLatin1Char('/') + source.completeBaseName() +
              QStringLiteral(".bmp");
  DUPathName chosen = nullptr;
  if (!YuSaveFileDialog(filter, QString(), initial, &chosen, 0) || !chosen)
    return {};
  // Takes ownership of the dialog's path, so it is released on return from here on.
  const DUOwnedPath owned(chosen);
  QString path = NSStringFromASPath(nullptr, owned.get());
  // A name typed without an extension gets the first filter's: with none,
  // nothing at all would be written.
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".bmp");
  return path;
}

void alertWriteFailed(const QString& path)
{
  AVAlertNoteString(YSLocalizedFormat("image_export_error_write", {QFileInfo(path).fileName()}));
}

// Asks for the path first and then branches on the mode; any value other than kSaveSelectedImage
// saves all images.
void SaveImage(DVDoc doc, intptr_t mode)
{
  const QString path = GetSaveImageFilePath(doc);
  if (path.isEmpty())
    return;
  // A name whose extension picks no format writes nothing; saying so keeps
  // the user from looking for a file that never came.
  if (ImageFormatForPath(path).isEmpty()) {
    alertWriteFailed(path);
    return;
  }
  if (mode == kSaveSelectedImage) {
    // The selection is fetched again after the dialog and may be null by then, in which case
    // nothing is written and no alert is shown.
    const ImageSelData* sel = AVDocGetImageSelection(doc);
    if (sel && !SaveImageFile(sel->element, GetPageRotate(doc, sel->page), sel->rect, path))
      alertWriteFailed(path);
    return;
  }
  SaveAllImageFile(DVDocGetDDDoc(doc), path);
}

// Carried by reference through the whole walk, across nested content and pages, so that numbering
// runs on through the document and an answer given for all files still holds on later pages.
// counter numbers the names tried, while written counts the files that were really saved.
struct SaveAllState {
  QString path;
  QString base;
  QString extension;
  int32_t counter = 0;
  int32_t written = 0;
  DUBool yesToAll = 0;
};

// Declared ahead because saveNested and SaveElement call each other, one level of nesting at a
// time.
void SaveElement(DDEContent content, SaveAllState& state);

void saveNested(DDEContent content, SaveAllState& state)
{
  if (content)
    SaveElement(content, state);
}

// An image too large to save is passed over alone: stopping the walk there
// would silently leave out the saveable images drawn after it.
void SaveElement(DDEContent content, SaveAllState& state)
{
  const int32_t count = DDEContentGetNumElems(content);
  for (int32_t i = 0; i < count; ++i) {
    const DDEElement e = DDEContentGetElem(content, i);
    switch (DDEObjectGetType(e)) {
    case DDE_IMAGE: {
      if (!IsCopyableImage(e))
        break;
      // The first image takes the chosen path itself and later ones a number: with "/a/pic.bmp",
      // counter 0 gives "/a/pic.bmp", counter 1 "/a/pic_Image_1.bmp" and counter 2
      // "/a/pic_Image_2.bmp".
      QString file = state.path;
      if (state.counter > 0)
        file = QStringLiteral("%1_Image_%2.%3")
                   .arg(state.base)
                   .arg(state.counter)
                   .arg(state.extension);
      // Counted before the confirmation and the write, so a declined or failed file still uses up
      // its number and the next image gets a fresh name.
      ++state.counter;
      // The order of the tests matters: the user is asked just for numbered names that already
      // exist. Declining skips this image and the walk goes on.
      if (file != state.path && QFileInfo::exists(file) &&
          !AVAlertConfirmFileExist(file, &state.yesToAll))
        break;
      if (SaveImageToFile(e, file))
        ++state.written;
      else
        alertWriteFailed(file);
      break;
    }
    case DDE_GROUP:
      saveNested(DDEGroupGetContent(e), state);
      break;
    case DDE_FORM:
      saveNested(DDEFormGetContent(e), state);
      break;
    case DDE_CONTAINER:
      saveNested(DDEContainerGetContent(e), state);
      break;
    default:
      break;
    }
  }
}

} // namespace

// The two save items share SaveImageAsExecute and differ in the mode passed as their data. The
// copy item is given doc, but its procedures ignore their argument and work on the active
// document.
_t_DVMenu GetImageSelMenu(DVDoc doc)
{
  _t_DVMenu menu = DVMenuNew(nullptr, "SelectImage", gExtensionID);
  appendItem(menu, "image_menu_copy", "CopyImage", 'c', kCommandFlag, CopyImageEnabled,
             CopyImageExecute, doc);
  appendItem(menu, "image_menu_saveas", "SaveImageAs", 0, 0, SaveImageAsEnabled, SaveImageAsExecute,
             reinterpret_cast<void*>(kSaveSelectedImage));
  AddSaveAllImageMenuItem(menu);
  return menu;
}

void AddSaveAllImageMenuItem(_t_DVMenu menu)
{
  appendItem(menu, "image_menu_saveallas", "SaveAllImageAs", 0, 0, SaveAllImageAsEnabled,
             SaveImageAsExecute, reinterpret_cast<void*>(kSaveAllImages));
}

// Needs the copy permission, an image selection and a server that can copy. A server without a
// CanCopy procedure counts as willing; otherwise its answer decides.
DUBool CopyImageEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!mayCopy(doc) || !AVDocGetImageSelection(doc))
    return 0;
  _t_DVDocSelectionServer* server = imageServer();
  if (!server || !server->Copy)
    return 0;
  return !server->CanCopy || server->CanCopy(doc, AVDocGetImageSelection(doc));
}

// Checks selection and server again instead of relying on CopyImageEnabled having been called, but
// does not ask for the permission again.
void CopyImageExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  _t_DVDocSelectionServer* server = imageServer();
  if (ImageSelData* sel = AVDocGetImageSelection(doc); sel && server && server->Copy)
    server->Copy(doc, sel);
}

// The selection is looked up after mayCopy has ruled out a null document.
DUBool SaveImageAsEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return mayCopy(doc) && AVDocGetImageSelection(doc);
}

DUBool SaveAllImageAsEnabled(void*)
{
  return mayCopy(DVAppGetActiveDoc());
}

void SaveImageAsExecute(void* mode)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  const intptr_t which = reinterpret_cast<intptr_t>(mode);
  // Searched before the dialog opens, so that the user is not asked for a name when there is
  // nothing to save. The search can read through every page when no image is found.
  if (which == kSaveAllImages && !HasImageToSave(doc)) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("image_export_error_noimageinfile")));
    return;
  }
  if (which == kSaveSelectedImage && !AVDocGetImageSelection(doc))
    return;
  SaveImage(doc, which);
}

// An empty answer doubles as the test for an unsupported path throughout this code. The names
// returned are the format names handed to QImageWriter.
QByteArray ImageFormatForPath(const QString& path)
{
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("bmp"))
    return "BMP";
  if (suffix == QLatin1String("tiff"))
    return "TIFF";
  if (suffix == QLatin1String("jpg"))
    return "JPEG";
  return {};
}

// The last step of both ways of saving. The format is settled before the page is rendered, so an
// unsupported extension costs no rendering and touches no file.
bool SavePageToImage(DDPage page, int32_t w, int32_t h, const QString& path)
{
  const QByteArray format = ImageFormatForPath(path);
  if (format.isEmpty())
    return false;
  QImage image = SavePageToBmp(page, w, h);
  if (image.isNull())
    return false;
  // Flattened on white: none of the three formats keeps alpha.
  image = image.convertToFormat(QImage::Format_RGB32);
  // QSaveFile writes to a temporary file and puts it in place on commit, so an existing file at
  // path survives a failed write. The result of commit must be passed on, because the final
  // replacement can fail too.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QImageWriter writer(&file, format);
  // JPEG is the lossy one of the three formats, so it gets the highest quality.
  if (format == "JPEG")
    writer.setQuality(100);
  if (!writer.write(image)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// rect is in page space and cuts out the part to save: the element is moved so that the lower left
// corner of rect becomes the origin of a page as large as rect.
bool SaveImageFile(DDEElement element, int16_t rotation, const _t_DUFixedRect& rect,
                   const QString& path)
{
  const DVPageView view = DVDocGetPageView(DVAppGetActiveDoc());
  if (!element || !view || ImageFormatForPath(path).isEmpty())
    return false;
  _t_DUFixedMatrix shifted{};
  if (!CallInEngineFrame([&] { DDEElementGetMatrix(element, &shifted); }))
    return false;
  // With rect.left at 100 and an element offset h of 72, the new offset is -28: the 28 units left
  // of rect fall outside the new page.
  shifted.h -= rect.left;
  shifted.v -= rect.bottom;
  DVRect device{};
  // The pixel size comes from the active page view, so the same selection gives a larger file when
  // zoomed in.
  DVPageViewRectToDevice(view, &rect, &device);
  int32_t w = 0, h = 0;
  // Widened to 64 bits before subtracting, since the difference of two 32-bit values may not fit
  // in 32 bits. The absolute value allows for swapped edges: 300 to 100 still gives 200.
  FitImageRenderSize(std::abs(int64_t(device.right) - device.left),
                     std::abs(int64_t(device.bottom) - device.top), &w, &h);
  if (w <= 0 || h <= 0)
    return false;
  // The page keeps the rotation so that the file shows what the view does.
  const YSElementPage alone(element, shifted, rect.right - rect.left, rect.top - rect.bottom,
                            rotation);
  return SavePageToImage(alone.page(), w, h, path);
}

// Answers the number of files written, which can be lower than the number of images when some were
// declined or failed.
int32_t SaveAllImageFile(DDDoc doc, const QString& path)
{
  if (!doc || ImageFormatForPath(path).isEmpty())
    return 0;
  const QFileInfo info(path);
  SaveAllState state;
  state.path = path;
  state.extension = info.suffix();
  // Cuts off the extension and its dot: "/a/pic.bmp" has 10 characters, less 3 and 1 leaves the 6
  // of "/a/pic". The format test above guarantees an extension to cut.
  state.base = path.left(path.size() - state.extension.size() - 1);
  _t_StatusMonitorProcs monitor{};
  monitor.size = sizeof monitor;
  monitor.progMon = DVAppGetDocProgressMonitor(&monitor.progMonClientData);
  monitor.cancelProc = DVAppGetCancelProc(&monitor.cancelProcClientData);
  monitor.reportProc = reinterpret_cast<void*>(DVAppGetReportProc(&monitor.reportProcClientData));
  // Stays 0 if the count cannot be read, and the loop then does nothing.
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(doc); });
  SMBeginOperation(&monitor);
  SMSetDuration(&monitor, pages);
  SMSetCurrValue(&monitor, 0);
  for (int32_t i = 0; i < pages; ++i) {
    WithPageContent(doc, i, [&](DDEContent content) { SaveElement(content, state); });
    SMSetCurrValue(&monitor, i);
    // Cancelling is noticed between pages, not within one. Files written so far stay and are
    // counted, and SMEndOperation still runs because the loop is left by break.
    if (SMIsCanceled(&monitor))
      break;
  }
  SMEndOperation(&monitor);
  return state.written;
}

// The selection, the zoom and the page's rotation play no part here: the image is drawn upright on
// a page of its own.
bool SaveImageToFile(DDEElement element, const QString& path)
{
  _t_DDEImageAttrs attrs{};
  if (!element || !CallInEngineFrame([&] { DDEImageGetAttrs(element, &attrs, sizeof attrs); }) ||
      attrs.width <= 0 || attrs.height <= 0)
    return false;
  // An image fills the unit square of its space, so this matrix stretches it over the whole page.
  // For 640 by 480 pixels the page measures 640 by 480 units and is rendered at one pixel per
  // unit.
  const _t_DUFixedMatrix scale{FloatToDUFixed(attrs.width),  0, 0,
                               FloatToDUFixed(attrs.height), 0, 0};
  const YSElementPage alone(element, scale, FloatToDUFixed(attrs.width),
                            FloatToDUFixed(attrs.height), 0);
  return SavePageToImage(alone.page(), attrs.width, attrs.height, path);
}

QString ConvertFileToPDF(const QString& path)
{
  if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
    return {};
  DDDoc converted = nullptr;
  uint16_t status = 0;
  {
    const DUOwnedPath source(ASPathNameFromString(path));
    status = DVConversionConvertToPDF(0, source.get(), nullptr, &converted, nullptr);
  }
  QString result;
  // The path has to be read while the converted document is still open. The close below also runs
  // when a document came back with another status.
  if (status == 1 && converted)
    result = NSStringFromPDDoc(converted);
  CallInEngineFrame([&] {
    if (converted)
      DDDocClose(converted);
  });
  if (result.isEmpty())
    AVAlertNoteString(YSLocalizedFormat("IDS_NOT_SUPPORTED_FILE_TYPE", {path}));
  return result;
}

// Passes the procedures as pointers, so the floating bar runs the same code as the menu.
void InstallImageFloatingCommands()
{
  ImageFloatingCommands commands;
  commands.copyImageEnabled = &CopyImageEnabled;
  commands.copyImageExecute = &CopyImageExecute;
  commands.saveImageAsEnabled = &SaveImageAsEnabled;
  commands.saveAllImageAsEnabled = &SaveAllImageAsEnabled;
  commands.saveImageAsExecute = &SaveImageAsExecute;
  commands.menu = &GetImageSelMenu;
  SetImageFloatingCommands(commands);
}
