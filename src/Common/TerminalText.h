// Text that a document supplied, made fit to print on a terminal: control
// characters (C0, DEL and C1) become visible escapes such as "\x1B", so the
// text cannot move the cursor, retitle the window or clear the screen.
// Header only: the script engine plug-in prints such text too.
#pragma once

#include <QByteArray>
#include <QString>

inline QString TerminalSafe(const QString& text)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
      out += QStringLiteral("\\x") +
             QString::number(unsigned(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

inline QByteArray TerminalSafeUtf8(const char* text)
{
  return text ? TerminalSafe(QString::fromUtf8(text)).toUtf8() : QByteArray("(null)");
}
