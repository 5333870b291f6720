// The procedures an undo handler shares with every other whose undo records
// each carry one reference-counted object (retain, release) with a kind
// number in its member type: the checks, undo and redo through one perform
// procedure, the titles from a table of localized key pairs indexed by the
// kind, the release, and handing an object to a new undo record.
#pragma once

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "History/DVUndo.h"
#include "History/DVUndoHandler.h"

#include <QString>

#include <cstdint>
#include <iterator>

struct YSUndoTitleKeys {
  const char* undo;
  const char* redo;
};

// Perform undoes (undo set) or redoes the record's change and answers 1 when
// it was done. Titles is an array of YSUndoTitleKeys, one per kind.
template <class Record, int16_t (*Perform)(DVUndo undo, bool undoing), const auto& Titles>
struct YSUndoGlue {
  static Record* recordOf(DVUndo undo) { return static_cast<Record*>(DVUndoGetData(undo)); }

  static int16_t verify(DVUndo undo) { return recordOf(undo) != nullptr; }
  static int16_t undo(DVUndo undo) { return Perform(undo, true); }
  static int16_t redo(DVUndo undo) { return Perform(undo, false); }
  static void undoTitle(DVUndo undo, DUText title) { setTitle(undo, title, true); }
  static void redoTitle(DVUndo undo, DUText title) { setTitle(undo, title, false); }

  static void release(DVUndo undo)
  {
    if (Record* record = recordOf(undo))
      record->release();
  }

  // Fills the procedures above into handler; the others are left alone.
  static void fill(_t_DVUndoHandler& handler, const char* type)
  {
    handler.size = sizeof(_t_DVUndoHandler);
    handler.type = type;
    handler.VerifyUndo = &verify;
    handler.Undo = &undo;
    handler.VerifyRedo = &verify;
    handler.Redo = &redo;
    handler.GetUndoTitle = &undoTitle;
    handler.GetRedoTitle = &redoTitle;
    handler.Release = &release;
  }

  // Hands the record to a new undo record of doc, which takes a reference
  // of its own; the caller still drops its own. False when the undo list
  // refused it.
  static bool add(DVDoc doc, DVUndoHandler handler, Record* record)
  {
    if (!doc || !record)
      return false;
    record->retain();
    return DVUndoNew(doc, handler, record) != nullptr;
  }

private:
  static void setTitle(DVUndo undo, DUText title, bool undoing)
  {
    const Record* record = recordOf(undo);
    if (!record || !title || record->type >= std::size(Titles))
      return;
    const YSUndoTitleKeys& keys = Titles[record->type];
    ASTextSetString(title,
                    LocalizedString::Lookup(QString::fromLatin1(undoing ? keys.undo : keys.redo)));
  }
};
