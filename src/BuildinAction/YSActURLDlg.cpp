/*
 * Asks for a web address in an editable combo box that offers the addresses used before. The
 * history lives in the preferences: it is loaded once while the dialog is built and written back
 * only on OK. runModal preselects the caller's address, and getURL gives the text left in the box
 * after the dialog has ended. The OK button is enabled only while there is an address to return.
 */
#include "BuildinAction/YSActURLDlg.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YuUrlCoding.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/du.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The section holds "Count" and the entries under the keys "1", "2" and so on, each address as
// hexadecimal text.
constexpr const char* kSection = "ActURLDlgPref";

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Any character that is no hexadecimal digit counts as 0.
int hexDigit(char c)
{
  return qMax(0, YuHexDigitValue(c));
}

// An odd digit count ends with a byte whose low half is 0.
QByteArray hexToBytes(const char* text)
{
  QByteArray bytes;
  // Reads two digits per byte: "4A6" gives 0x4A and then 0x60.
  for (const char* p = text; *p; p += 2) {
    const int high = hexDigit(p[0]);
    const int low = p[1] ? hexDigit(p[1]) : 0;
    bytes.append(static_cast<char>(high * 16 + low));
    // Without this stop, the step of two would jump over the terminating zero of an odd-length
    // text and read past its end.
    if (!p[1])
      break;
  }
  return bytes;
}

// The text that stands for differing addresses. It is recognised by comparing strings, so
// updateCookieByComb has to build it in exactly the same way as the caller that passes it to
// runModal.
QString placeholder()
{
  return QStringLiteral("<%1>").arg(localized("action_varies"));
}

void writeEntry(int32_t key, const QString& address)
{
  // The address is stored as the hexadecimal form of its UTF-8 bytes, which keeps the preference
  // plain ASCII: "a/é" becomes 612FC3A9. InitCombByCookie reverses both steps.
  const QByteArray name = QByteArray::number(key);
  DVAppSetPrefString(kSection, name.constData(),
                     sByte2Hex(address.toUtf8()).toLatin1().constData());
}

} // namespace

QString sByte2Hex(const QByteArray& bytes)
{
  return QString::fromLatin1(bytes.toHex()).toUpper();
}

YSActURLDlg::YSActURLDlg()
{
  initialize();
}

YSActURLDlg::~YSActURLDlg() = default;

void YSActURLDlg::initialize()
{
  setObjectName(QStringLiteral("YSActURLDlg"));
  auto* hint = new QLabel(localized("action_dialog_url_hint"));
  hint->setWordWrap(true);
  hint->setFixedWidth(400);

  _cbnURL = new KeyboardNavigationComboBox;
  _cbnURL->setObjectName(QStringLiteral("cbnURL"));
  _cbnURL->setEditable(true);
  // Keeps Qt from adding typed text to the list when Enter is pressed; updateCookieByComb would
  // then take a new address for a known one.
  _cbnURL->setInsertPolicy(QComboBox::NoInsert);
  _cbnURL->setFixedWidth(400);

  _btnOK = YSActionDialogButton("generic_ok", "okButton");
  _btnCancel = YSActionDialogButton("generic_cancel", "cancelButton");
  connect(_btnOK, &QAbstractButton::clicked, this, &YSActURLDlg::okButtonClicked);
  connect(_btnCancel, &QAbstractButton::clicked, this, &YSActURLDlg::cancelButtonClicked);

  _stackView = new QWidget(this);
  auto* stack = new QVBoxLayout(_stackView);
  stack->setSpacing(15);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->addWidget(hint, 0, Qt::AlignLeft | Qt::AlignTop);
  stack->addWidget(_cbnURL, 0, Qt::AlignLeft);
  stack->addLayout(YSActionDialogButtonRow(_btnCancel, _btnOK));
  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(_stackView);

  setWindowTitle(localized("action_dialog_url_title"));
  // The list is filled before the signals are connected, so loading does not run the handlers.
  InitCombByCookie();
  connect(_cbnURL, &QComboBox::editTextChanged, this, &YSActURLDlg::controlTextDidChange);
  connect(_cbnURL, qOverload<int>(&QComboBox::activated), this,
          &YSActURLDlg::comboBoxSelectionDidChange);
  setKeyButtons(_btnOK, _btnCancel);
  buildKeyViewLoop();
}

void YSActURLDlg::InitCombByCookie()
{
  _cbnURL->clear();
  const int32_t count = DVAppGetPrefInt(kSection, "Count", 0);
  // Keys start at 1, and a stored count above kMaxHistory is cut here. A missing entry is skipped,
  // so the list can be shorter than the count.
  for (int32_t i = 1; i <= qMin(count, kMaxHistory); ++i) {
    const QByteArray key = QByteArray::number(i);
    char* hex = DVAppGetPrefString(kSection, key.constData());
    if (!hex)
      continue;
    _cbnURL->addItem(QString::fromUtf8(hexToBytes(hex)));
    // The string belongs to this method and is released once its bytes are decoded.
    DUfree(hex);
  }
}

// Rewrites the whole history from the list. With A and B listed, a new C gives the count 3 and the
// order C, A, B, while choosing B leaves A, B with the count 2. The count may pass kMaxHistory by
// one; the next load then leaves out the last entry.
void YSActURLDlg::updateCookieByComb()
{
  const QString empty = placeholder();
  // A run that started with the placeholder leaves the history as it was.
  if (m_strURL == empty)
    return;
  const QString current = _cbnURL->currentText();
  const int32_t items = _cbnURL->count();
  const bool present = current != empty && _cbnURL->findText(current, Qt::MatchExactly) >= 0;
  DVAppSetPrefInt(kSection, "Count", present ? items : items + 1);
  // A known address keeps its place; a new one goes first.
  const int32_t shift = present ? 1 : 2;
  if (!present)
    writeEntry(1, current);
  for (int32_t i = 0; i < items; ++i)
    writeEntry(i + shift, _cbnURL->itemText(i));
}

int64_t YSActURLDlg::runModal(const QString& url)
{
  m_strURL = url;
  // The box is cleared first because Qt selects the first row when an empty list is filled, and an
  // empty url would otherwise show the first address of the history.
  _cbnURL->setCurrentIndex(-1);
  _cbnURL->setEditText(QString());
  if (!url.isEmpty()) {
    const int index = _cbnURL->findText(url, Qt::MatchExactly);
    if (index >= 0)
      _cbnURL->setCurrentIndex(index);
    else
      _cbnURL->setEditText(url);
    _cbnURL->lineEdit()->selectAll();
  }
  // Set directly, since editTextChanged is not sent when the text stays the same.
  _btnOK->setEnabled(!_cbnURL->currentText().isEmpty());
  _cbnURL->setFocus();

  _stackView->adjustSize();
  adjustSize();
  resize(_stackView->sizeHint());
  // Centred only after the resize, as the position depends on the final size.
  YSCenterWindow(this);
  return DVRunModalDialog(*this);
}

QString YSActURLDlg::getURL() const
{
  return _cbnURL->currentText();
}

void YSActURLDlg::okButtonClicked()
{
  // The history is updated only on this path; Cancel leaves the preferences untouched.
  updateCookieByComb();
  done(1);
}

void YSActURLDlg::cancelButtonClicked()
{
  done(0);
}

void YSActURLDlg::controlTextDidChange()
{
  _btnOK->setEnabled(!_cbnURL->currentText().isEmpty());
}

void YSActURLDlg::comboBoxSelectionDidChange()
{
  if (_cbnURL->currentIndex() >= 0)
    _btnOK->setEnabled(true);
}
