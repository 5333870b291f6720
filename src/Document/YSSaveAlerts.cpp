/*
 * Turns a changed file or the engine's current error into an alert. A failure is narrowed in
 * order: a rewritten file has its own text, then the error code picks a message key, and only the
 * general message gets a reason appended.
 */
#include "Document/YSSaveAlerts.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/YuErrorMessage.h"

#include <folvane/ddsave.h>
#include <folvane/errors.h>

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int32_t kQuestionIcon = 4;
constexpr int32_t kErrorTextSize = 512;
// These are the positions of the first two buttons passed to AVAlertString, so both must change
// together.
enum ChangedFileButton : int16_t { kButtonSaveAs = 1, kButtonReplace = 2 };

QString lookup(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Why a save failed, in words the general save message lacks.
QString failureReason(DUErrorCode code, const QString& target)
{
  // The folder is checked before the engine's text: for /a/b/x.pdf a missing /a/b is the more
  // useful reason.
  if (!target.isEmpty()) {
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
      return YSLocalizedFormat("error_save_folder_missing", {QDir::toNativeSeparators(folder)});
  }
  char text[kErrorTextSize] = {};
  if (DUGetErrorString(code, text, kErrorTextSize))
    return QString::fromUtf8(text);
  return {};
}

} // namespace

YSChangedFileAnswer YSAskAboutChangedFile(const QString& path)
{
  const QString text = YSLocalizedFormat("error_save_file_changed", {QFileInfo(path).fileName()});
  switch (AVAlertString(kQuestionIcon, text, lookup("title_button_saveas"),
                        lookup("title_button_replace"), lookup("generic_cancel"), 1)) {
  case kButtonSaveAs:
    return YSChangedFileAnswer::SaveAs;
  case kButtonReplace:
    return YSChangedFileAnswer::Replace;
  // Any other answer counts as Cancel, so an unexpected value never reads as Replace.
  default:
    return YSChangedFileAnswer::Cancel;
  }
}

bool YSShowSaveFailure(const QString& target, const QString& source)
{
  const DUErrorCode code = DCGetExceptionErrorCode();
  if (code == DU_ERR_FILE_REWRITTEN) {
    AVAlertNoteString(
        YSLocalizedFormat("error_save_file_rewritten", {QFileInfo(source).fileName()}));
    return true;
  }
  const QString key = YuSaveErrorMessageKey(code);
  QString text = LocalizedString::Lookup(key);
  // Without a text for the key the general error display takes over, and false tells the caller
  // so.
  if (text.isEmpty()) {
    YuShowErrorMessage();
    return false;
  }
  // The general message says only that the save failed.
  if (key == QLatin1String("error_save_file_failure")) {
    const QString reason = failureReason(code, target);
    if (!reason.isEmpty())
      text += QLatin1Char(' ') + reason;
  }
  AVAlertNoteString(text);
  return true;
}
