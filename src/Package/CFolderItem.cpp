/*
 * Reads and writes the texts and dates of one folder dictionary. Apart from GetTags, which looks
 * two levels down, the methods that touch the dictionary only pick a key and leave the engine work
 * to a helper with its own frame. Nothing is cached, so after SetFolderObj the same item answers
 * for the new dictionary.
 */
#include "Package/CFolderItem.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageTime.h"

#include <folvane/dab.h>
#include <folvane/du.h>

using package::Lookup;
using package::TextOf;

namespace {

std::string textAt(DabObj folder, const char* key)
{
  std::string text;
  CallInEngineFrame([&] { text = TextOf(Lookup(folder, {key})); });
  return text;
}

bool putText(DabObj folder, const char* key, const char* text, DabDoc doc)
{
  // The frame's result is passed up, which lets SetName and SetDescription tell their caller how
  // the write went.
  return CallInEngineFrame(
      [&] { DabDictPut(folder, DUAtomFromString(key), CosStringFromTString(doc, text)); });
}

double secondsAt(DabObj folder, const char* key)
{
  // Stays the answer if the lookup raises before a time is written.
  double seconds = 0;
  CallInEngineFrame([&] { YuGetTime(Lookup(folder, {key}), &seconds); });
  return seconds;
}

std::string displayAt(DabObj folder, const char* key)
{
  std::string text;
  CallInEngineFrame([&] {
    const DabObj date = Lookup(folder, {key});
    // Anything but a string, a missing entry included, gives an empty text and never reaches the
    // formatter.
    if (DabObjGetType(date) == DAB_T_STRING)
      text = YuGetLocalFormatTime(date);
  });
  return text;
}

} // namespace

std::string CFolderItem::GetName() const
{
  return textAt(folder_, package::kName);
}

std::string CFolderItem::GetDescription() const
{
  return textAt(folder_, package::kDesc);
}

bool CFolderItem::SetName(const char* text, DabDoc doc)
{
  return putText(folder_, package::kName, text, doc);
}

bool CFolderItem::SetDescription(const char* text, DabDoc doc)
{
  return putText(folder_, package::kDesc, text, doc);
}

double CFolderItem::GetCreationDate() const
{
  return secondsAt(folder_, package::kCreationDate);
}

double CFolderItem::GetModDate() const
{
  return secondsAt(folder_, package::kModDate);
}

std::string CFolderItem::GetCreationDateString() const
{
  return displayAt(folder_, package::kCreationDate);
}

std::string CFolderItem::GetModDateString() const
{
  return displayAt(folder_, package::kModDate);
}

std::string CFolderItem::GetTags() const
{
  std::string tags;
  CallInEngineFrame([&] { tags = TextOf(Lookup(folder_, {package::kCI, package::kTags})); });
  return tags;
}
