/*
 * Fills a message box with the host's name, the window icon, the localized version line and the
 * licence text, then hands it to DVRunModalDialog.
 */
#include "CommandUI/YSAboutBox.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/ModalRunner.h"

#include <folvane/du.h>

#include <QApplication>
#include <QMessageBox>

void ShowAboutBox(QWidget* parent)
{
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setWindowTitle(LocalizedString::Lookup(QStringLiteral("menu_title_help_about")));
  box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
  // Plain text keeps Qt from guessing at rich text, so markup characters in the name show as
  // typed.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromLatin1(DUAtomGetString(DVAppGetName())));
  box.setInformativeText(LocalizedString::Lookup(QStringLiteral("about_version"))
                             .arg(QStringLiteral(TESSARIN_VERSION)) +
                         QStringLiteral("\n\n") +
                         LocalizedString::Lookup(QStringLiteral("about_licence")));
  box.setStandardButtons(QMessageBox::Ok);
  DVRunModalDialog(box);
}
