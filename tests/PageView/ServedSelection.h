// A document selection that runs the selection servers' steps, for suites
// whose tools set and clear real selections.
#pragma once

#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSelectionServer.h"

#include <folvane/du.h>

namespace tessarin::test {

// A document selection that runs the servers' steps: the losing server
// frees its data, the getting one is told, and a "General" selection
// reports and hands out what it wraps.
class ServedSelection : public DVSelectionDocHost {
public:
  ServedSelection() : previous_(DVInstallSelectionDocHost(this)) {}
  ~ServedSelection() override
  {
    clearSelection(nullptr, 0);
    DVInstallSelectionDocHost(previous_);
  }
  DUAtom selectionType(DVDoc doc) const override
  {
    _t_DVDocSelectionServer* s = server();
    if (s && s->GetSelectionType)
      return s->GetSelectionType(doc, data);
    return type;
  }
  void* selectionData(DVDoc) const override { return data; }
  void* selection(DVDoc) const override
  {
    return type == DUAtomFromString("General")
               ? GetDocGeneralSelData(static_cast<GeneralSelData*>(data))
               : data;
  }
  DUBool setSelection(DVDoc doc, DUAtom t, void* d, DUBool highlight) override
  {
    if (!d)
      return 0;
    clearSelection(doc, highlight);
    type = t;
    data = d;
    ++sets;
    if (_t_DVDocSelectionServer* s = server(); s && s->GettingSelection)
      s->GettingSelection(doc, data, highlight);
    return 1;
  }
  // The select tool adds only authoring objects, which these tests never
  // make.
  DUBool addToSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool removeFromSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool clearSelection(DVDoc doc, DUBool highlight) override
  {
    if (_t_DVDocSelectionServer* s = server(); s && s->LosingSelection)
      s->LosingSelection(doc, data, highlight);
    type = DUAtom(-1);
    data = nullptr;
    return 1;
  }
  DUBool deleteSelection(DVDoc) override { return 0; }
  void copySelection(DVDoc) override {}
  void enumSelection(DVDoc, void*, void*) override {}
  void doSelectionProperties(DVDoc) override {}
  void showSelection(DVDoc) override {}
  void enumPageRanges(DVDoc, void*, void*) override {}

  DUAtom type = DUAtom(-1);
  void* data = nullptr;
  int sets = 0;

private:
  _t_DVDocSelectionServer* server() const
  {
    return data ? DVDocGetSelectionServerByType(type) : nullptr;
  }
  DVSelectionDocHost* previous_;
};

} // namespace tessarin::test
