// Engine copies of documents opened for printing, closed when the document
// they were copied from closes.
#pragma once

#include "Notification/YSDocChanges.h"

#include <folvane/types.h>

#include <vector>

// A source document and the copies opened to print it, in the order added.
struct _t_BackPrintDocItem {
  DDDoc sourceDoc = nullptr;
  std::vector<DDDoc> copies;
};

// Main thread only. Observes documents closing from the first copy added
// until no copy is left.
class CCloseDocEvent {
public:
  CCloseDocEvent() = default;
  // Copies still listed at exit are left to the engine's shut-down.
  ~CCloseDocEvent() = default;
  CCloseDocEvent(const CCloseDocEvent&) = delete;
  CCloseDocEvent& operator=(const CCloseDocEvent&) = delete;

  // The process's registry.
  static CCloseDocEvent s_theEvent;

  // Lists copy on s_theEvent.
  static void AddBackPrintFile(DDDoc source, DDDoc copy);
  // Takes copy off s_theEvent's list without closing it, for the caller
  // that closes it itself; false when it was not listed.
  static bool TakeBackPrintFile(DDDoc source, DDDoc copy);

  void Add(DDDoc source, DDDoc copy);
  bool Take(DDDoc source, DDDoc copy);
  // Closes the copies of source, each on its own so that one failing close
  // neither stops the others nor escapes, and forgets them.
  void Remove(DDDoc source);

  bool registered() const { return closes_.active(); }
  const std::vector<_t_BackPrintDocItem>& items() const { return items_; }

  static void PDDocDidCloseNotify(DDDoc doc, void* clientData);

private:
  void unregisterWhenEmpty();

  YSDocChangeSubscription closes_;
  std::vector<_t_BackPrintDocItem> items_;
};
