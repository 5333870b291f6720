// The engine-level back end of the page commands. Page sets are (first,
// list, count): count pages from first when list is null, else count
// ascending 0-based pages. Insertion positions: -1 before the first page,
// -2 after the last. Structural operations clear the document's undo list;
// rotations and crop boxes add one page undo record.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <vector>

// Orientation kinds of IsPageMatchOrientation.
enum : int32_t { kOrientLandscape = 0, kOrientPortrait = 1, kOrientAll = 2 };

// The engine's page move that the moving operations use; tests replace it
// to make a move fail. Null restores DDDocMovePage. Answers the previous one.
using PageMoveProc = void (*)(DDDoc doc, int32_t after, int32_t page);
PageMoveProc SetPageMoveProc(PageMoveProc proc);

// A new document of the pages, saved to destPath when it is not empty and
// handed back through outDoc when given (the caller closes it). False on
// refusal or an engine error (shown).
bool ExtractPages(DDDoc source, DDDoc* outDoc, const QString& destPath, int32_t first,
                  const int32_t* list, int32_t count);
// 1 when every page went; 0 when refused, declined, or when a run could not
// be deleted (the other runs are still deleted).
int16_t DeletePages(DVDoc doc, int32_t first, const int32_t* list, int32_t count, bool interactive);
// Whether the document may be changed without asking first.
bool PDDocCheckPermEx(DDDoc doc);
// Whether the document gained pages.
bool InsertPages(DVDoc doc, int32_t after, DDDoc source, int32_t first, int32_t count);
void SwapPages(DVDoc doc, int32_t a, int32_t b);
void DuplicatePages(DVDoc doc, int32_t first, const int32_t* list, int32_t count, int32_t after,
                    int32_t copies);
void NewPages(DVDoc doc, int32_t after, int32_t count, float width, float height);
// The pages, in list order, end up before the page that was at target
// (target equal to the page count: at the end).
void MovePages(DDDoc doc, int32_t target, const std::vector<int32_t>& pages, bool showErrors);
// copies times the pages, in list order, before the page at target.
void CopyPages(DDDoc doc, int32_t target, const std::vector<int32_t>& pages, int32_t copies,
               bool showErrors);
// The pages together, in list order, after target (after set) or before it.
void DoMove(DVDoc doc, int32_t target, bool after, const int32_t* list, int32_t count);
// Clockwise degrees, a multiple of 90. 1 when the arguments are usable.
int16_t RotatePages(DVDoc doc, const int32_t* list, int32_t count, int16_t angle);
// margins: left, top, right, bottom in 16.16 points as the page is shown;
// may be null with contentBox. 1 when the arguments are usable.
int16_t CropPages(DVDoc doc, const int32_t* list, int32_t count, bool contentBox,
                  const DUFixed* margins);
bool IsPageLandscape(DDDoc doc, int32_t page);
bool IsPageMatchOrientation(DDDoc doc, int32_t page, int32_t kind);
// The page's open (open set) or close action; the null object when none.
DDAction GetPageAction(DDDoc doc, int32_t page, int16_t open);
// Stores action (the null object removes it) and answers the action that
// was there, which the caller keeps; the null object on an engine error.
DDAction SetPageAction(DDDoc doc, int32_t page, int16_t open, DDAction action);
