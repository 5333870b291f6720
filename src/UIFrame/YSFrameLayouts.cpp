/*
 * Supplies the fixed text behind the frame tool bar: item identifiers, and ordered lists that
 * decide which tools stand on each strip and how they are grouped. Nothing here reads a
 * controller's state, so the functions work before any frame exists and in any order. A list is
 * built on the first call of its function and shared by reference from then on, so all frames see
 * the same one. The names are plain text that the compiler cannot check: a misspelt one still
 * builds.
 */
#include "UIFrame/YSFrameController.h"

// The identifiers share one prefix and differ only in the last part, which keeps them distinct.
// QStringLiteral lays the text out at compile time, so returning it by value allocates nothing.
QString YSFrameController::fileToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_File");
}
QString YSFrameController::zoomToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_Zoom");
}
QString YSFrameController::pageToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_Page");
}
QString YSFrameController::mainToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_Main");
}
QString YSFrameController::findToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_Find");
}
QString YSFrameController::fmatToolbarItemID()
{
  return QStringLiteral("ToolbarItemID_Fmat");
}

// The local static is initialised once, even when threads race for the first call, and lives until
// the program exits, so a caller may keep the reference. It is const because a change would show
// in every frame.
const QStringList& YSFrameController::homeLayout()
{
  // Keep the comma between neighbours: without it the compiler joins two literals, and "Find"
  // "Search" would become the single name "FindSearch". The 23 entries are 18 names in six groups
  // with five separators between them.
  static const QStringList layout{"Pages_Insert",
                                  "Pages_Extract",
                                  "Pages_Delete",
                                  "Pages_DocumentAssembly",
                                  "Bates:Renumber",
                                  "-",
                                  "NewFromFile",
                                  "Scan",
                                  "NewDocFromCombineAll",
                                  "-",
                                  "Pages_RotateRight",
                                  "Pages_RotateLeft",
                                  "Pages_Rotate",
                                  "-",
                                  "TouchUp:Edit",
                                  "TouchUp:AddText",
                                  "ReduceFile",
                                  "SplitFile",
                                  "-",
                                  "SendToEvernote",
                                  "-",
                                  "Find",
                                  "Search"};
  return layout;
}

// "TouchUp:Edit" and "TouchUp:AddText" stand here and on the home strip, so a name alone does not
// tell which strip it came from.
const QStringList& YSFrameController::editLayout()
{
  // As in the other filled lists, no separator comes first, last or beside another. When a whole
  // group goes, take one of its separators out with it, or two will meet.
  static const QStringList layout{"Undo",
                                  "Redo",
                                  "Delete",
                                  "-",
                                  "Basic_SnapshotTool",
                                  "SelectAll",
                                  "DeselectAll",
                                  "-",
                                  "Cut",
                                  "Copy",
                                  "Paste",
                                  "-",
                                  "CropTool",
                                  "TouchUp:Edit",
                                  "TouchUp:AddImage",
                                  "TouchUp:AddText",
                                  "-",
                                  "Bates:HeaderFooter",
                                  "Bates:BatesNumber",
                                  "LinkTool",
                                  "-",
                                  "Alignment",
                                  "Button:Measure",
                                  "JavaScriptTool"};
  return layout;
}

// The rotate names here are not those of the home strip, which uses "Pages_RotateLeft" and
// "Pages_RotateRight"; renaming one pair leaves the other as it was.
const QStringList& YSFrameController::viewLayout()
{
  static const QStringList layout{"View_ZoomIn",
                                  "View_ZoomOut",
                                  "View_ZoomDynamic",
                                  "View_LoupeView",
                                  "-",
                                  "View_ScrollOptions",
                                  "-",
                                  "View_PrevView",
                                  "View_NextView",
                                  "-",
                                  "View_RotateCounterclockwise",
                                  "View_RotateClockwise",
                                  "-",
                                  "NewWindow",
                                  "SwitchWindows",
                                  "HoriSplit",
                                  "VertSplit"};
  return layout;
}

// "Ynok:CheckSpelling" is the one tool here without the "Button:" prefix, so code that walks this
// list cannot assume that prefix.
const QStringList& YSFrameController::commentLayout()
{
  static const QStringList layout{"Button:Note",
                                  "Button:TextBox",
                                  "Button:Callout",
                                  "Ynok:CheckSpelling",
                                  "-",
                                  "Button:Highlight",
                                  "Button:HighlightArea",
                                  "Button:DrawTool",
                                  "Button:Crossout",
                                  "Button:Underline",
                                  "Button:Caret",
                                  "Button:Replace",
                                  "Button:SearchMarkup",
                                  "-",
                                  "Button:AttachFile",
                                  "Button:AttachSound"};
  return layout;
}

// This strip has no tools. The caller still gets a reference to a real list, so a loop over it
// runs zero times, but first() or an index needs an isEmpty() test before it.
const QStringList& YSFrameController::documentLayout()
{
  static const QStringList layout;
  return layout;
}

// "ReduceFile" and "SplitFile" are on the home strip too. The prefix "YNOK:" is in capitals here
// but "Ynok:" on the comment strip, and a plain QString comparison treats them as different.
const QStringList& YSFrameController::advancedLayout()
{
  static const QStringList layout{
      "Flatten",   "Catalog",    "ReduceFile", "SplitFile",    "-", "ReadCurrPage", "ReadToEnd",
      "ReadPause", "ReadResume", "ReadRateUp", "ReadRateDown", "-", "YNOK:OCR"};
  return layout;
}

// "Button:Signature" here and "Form:Signature" on the form strip differ only before the colon, so
// the prefix has to stay part of the name wherever the two are compared.
const QStringList& YSFrameController::securityLayout()
{
  static const QStringList layout{"MarkRedaction",
                                  "RedactionApply",
                                  "RedactionSearch",
                                  "RedactionToolProperties",
                                  "-",
                                  "Whiteout",
                                  "-",
                                  "Button:Signature",
                                  "Sign",
                                  "TimeStamp",
                                  "Certify",
                                  "SignCert",
                                  "Docusign",
                                  "-",
                                  "RemoveElements",
                                  "SecureDelivery",
                                  "ManageSecurity",
                                  "-",
                                  "TrustedIdentity",
                                  "SecuritySettings"};
  return layout;
}

// "YnokForm:" ends in "Form:", so a test for the shorter prefix must look at the start of the
// name: contains("Form:") would also accept "YnokForm:CalcOrder", startsWith("Form:") does not.
const QStringList& YSFrameController::formLayout()
{
  static const QStringList layout{"Form:Typer",
                                  "-",
                                  "Form:Button",
                                  "Form:RadioButton",
                                  "Form:Checkbox",
                                  "Form:Textbox",
                                  "Form:Listbox",
                                  "Form:Combobox",
                                  "Form:Signature",
                                  "Form:Barcode",
                                  "-",
                                  "YnokForm:CalcOrder",
                                  "Form:Highlight",
                                  "Form:Reset",
                                  "Form:SetOrder",
                                  "-",
                                  "YnokForm:ImportExport"};
  return layout;
}
