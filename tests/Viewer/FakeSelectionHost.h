// A selection host that keeps one selection type and data for every
// document, installed for its lifetime; the selection is the data as kept.
#pragma once

#include "DVAPI/DVSelectionDocHost.h"

#include <folvane/types.h>

namespace viewer_test {

// Ignores the document argument throughout, so a selection set for one document is seen for any
// other.
class FakeSelectionHost : public DVSelectionDocHost {
public:
  // Keeps the host installed before, for the destructor to put back; nested hosts must therefore
  // go in reverse order of creation.
  FakeSelectionHost() { previous_ = DVInstallSelectionDocHost(this); }
  ~FakeSelectionHost() override { DVInstallSelectionDocHost(previous_); }
  DUAtom selectionType(DVDoc) const override { return type; }
  void* selectionData(DVDoc) const override { return data; }
  void* selection(DVDoc) const override { return data; }
  DUBool setSelection(DVDoc, DUAtom t, void* d, DUBool) override
  {
    // The pointer is stored as given, neither copied nor freed.
    type = t;
    data = d;
    return true;
  }
  DUBool addToSelection(DVDoc, DUAtom, void*, DUBool) override { return true; }
  DUBool removeFromSelection(DVDoc, DUAtom, void*, DUBool) override { return true; }
  DUBool clearSelection(DVDoc, DUBool) override
  {
    // Counts calls, including those made with nothing selected.
    ++clears;
    type = DU_ATOM_NULL;
    data = nullptr;
    return true;
  }
  DUBool deleteSelection(DVDoc) override { return false; }
  void copySelection(DVDoc) override {}
  void enumSelection(DVDoc, void*, void*) override {}
  void doSelectionProperties(DVDoc) override {}
  void showSelection(DVDoc) override {}
  void enumPageRanges(DVDoc, void*, void*) override {}
  void setAuthSelection(DVDoc, void* d) override
  {
    // Replaces the data of an existing selection only; with no type set the new data is dropped.
    if (type != DU_ATOM_NULL)
      data = d;
  }

  DUAtom type = DU_ATOM_NULL;
  void* data = nullptr;
  int clears = 0;

private:
  DVSelectionDocHost* previous_;
};

} // namespace viewer_test
