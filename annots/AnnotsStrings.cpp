/*
 * Looks up display text by key, putting the argument in place of each %@, and shows notes through
 * the viewer's alert.
 */
#include "AnnotsStrings.h"

#include "AnnotsImports.h"
#include "Common/LocalizedString.h"

QString AnnotsLocalized(const char* key, const QString& arg)
{
  QString text = LocalizedString::Lookup(QString::fromUtf8(key));
  text.replace(QStringLiteral("%@"), arg);
  return text;
}

void AnnotsNote(const QString& text)
{
  gAnn.DVAlertNote(text.toUtf8().constData());
}
