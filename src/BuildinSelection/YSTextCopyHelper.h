// Gathers the plain text of a text selection chain, page by page, and puts
// it on the clipboard.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>

class YSTextCopyHelper {
public:
  YSTextCopyHelper() = default;
  ~YSTextCopyHelper();
  YSTextCopyHelper(const YSTextCopyHelper&) = delete;
  YSTextCopyHelper& operator=(const YSTextCopyHelper&) = delete;

  const QString& strText() const { return text_; }
  void setStrText(const QString& text);

  // Appends the text of one page's selection; an engine error drops that
  // page's text.
  void retrieve(DDWordFinder finder, DDTextSelect sel);
  // The finder's current list must be the selection's page, with count
  // words.
  void AppendText(DDWordFinder finder, DDTextSelect sel, int32_t count);
  // Only plain text is copied.
  void initRTF() {}
  void freeRTF() {}
  void finishRTF() {}
  void AppendRTF(DDWordFinder, DDTextSelect, int32_t) {}
  void finishText() {}
  void finish();
  bool isEmpty() const { return text_.isEmpty(); }
  // Replaces the clipboard's contents with the text as plain text alone.
  void copyToPasteboard() const;
  // Offers the text as the X primary selection (pasted with the middle
  // button) where the desktop has one; the clipboard stays as it was.
  void copyToPrimarySelection() const;

  // Where the primary selection's text goes; null restores the desktop's.
  using PrimarySelectionProc = void (*)(const QString& text);
  static void setPrimarySelectionProc(PrimarySelectionProc proc);
  // Whether anything takes a primary selection here.
  static bool hasPrimarySelection();

private:
  QString text_;
  // The text ends in a word whose line-end soft hyphen became "-".
  bool endsHyphenated_ = false;
};
