// Small readers and writers of object-layer values, and the engine frame
// every procedure the host calls runs its engine calls in.
#pragma once

#include <folvane/types.h>

#include <QByteArray>
#include <QString>

DUAtom AnnotsAtom(const char* name);
// A number object as 16.16 fixed, 0 for anything else.
DUFixed AnnotsFixed(DabObj obj);
// The bytes of a string object, empty for anything else.
QByteArray AnnotsBytes(DabObj obj);
// A text string: UTF-16 or UTF-8 with their marks, else single bytes.
QString AnnotsText(DabObj obj);
// The bytes that store text as a text string: single bytes while the text
// is ASCII, else UTF-16BE with its mark.
QByteArray AnnotsTextBytes(const QString& text);
// The name of a name object, empty for anything else.
QString AnnotsName(DabObj obj);

// Runs body; answers false when the engine raised (or anything threw), so
// that no exception leaves the bundle.
template <class Body> bool AnnotsFrame(Body&& body)
{
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}
