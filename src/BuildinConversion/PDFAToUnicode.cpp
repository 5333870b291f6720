/*
 * Gives simple fonts in a rewritten document the character-to-text maps of their counterparts in
 * the source. For each page number both documents share, it walks the page's resources and nested
 * forms, tables the source's maps by base font name and subtype, and then fills in the result's
 * fonts that lack one. Each page runs in its own engine frame, so an error costs only the rest of
 * that page. The engine's copy table is shared by all pages and cleared once at the end.
 */
#include "BuildinConversion/PDFAToUnicode.h"

#include "Common/EngineFrame.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Forms inside forms are followed this deep; a loop ends at the first
// form seen again.
constexpr int kMaxFormDepth = 8;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Composite fonts (Type0) are turned away here. Callers also rely on a true answer to mean that
// Subtype is a name they can read without checking.
bool isSimpleFont(DabObj font)
{
  if (DabObjGetType(font) != DAB_T_DICT)
    return false;
  const DabObj subtype = DabDictGet(font, atom("Subtype"));
  if (DabObjGetType(subtype) != DAB_T_NAME)
    return false;
  const std::string kind = DUAtomGetString(DabNameValue(subtype));
  return kind == "Type1" || kind == "TrueType" || kind == "MMType1" || kind == "Type3";
}

// The base font's name without a subset prefix ("ABCDEF+"); Type 3 fonts
// have none and share the empty name.
std::string baseName(DabObj font)
{
  const DabObj base = DabDictGet(font, atom("BaseFont"));
  if (DabObjGetType(base) != DAB_T_NAME)
    return {};
  std::string name = DUAtomGetString(DabNameValue(base));
  // The prefix is six capital letters and a plus, with at least one character after it:
  // "ABCDEF+Body" gives "Body", while "Abcdef+Body" and a bare "ABCDEF+" stay whole.
  if (name.size() > 7 && name[6] == '+') {
    bool prefix = true;
    for (size_t i = 0; i < 6; ++i)
      prefix = prefix && name[i] >= 'A' && name[i] <= 'Z';
    if (prefix)
      name.erase(0, 7);
  }
  return name;
}

// The resources of a page, inherited from its parents where it has none.
DabObj pageResources(DabObj page)
{
  // The limit of 64 steps ends the climb when Parent entries form a loop. A null answer is fine
  // for collectFonts, which returns at once for anything but a dictionary.
  for (int hops = 0; hops < 64 && DabObjGetType(page) == DAB_T_DICT; ++hops) {
    const DabObj resources = DabDictGet(page, atom("Resources"));
    if (DabObjGetType(resources) == DAB_T_DICT)
      return resources;
    page = DabDictGet(page, atom("Parent"));
  }
  return DabNewNull();
}

// Every font dictionary reachable from resources (their forms included).
void collectFonts(DabObj resources, std::vector<DabObj>& fonts, std::set<int32_t>& seenForms,
                  int depth)
{
  if (DabObjGetType(resources) != DAB_T_DICT || depth > kMaxFormDepth)
    return;
  // Carries the caller's lists and depth through the data pointer, as the enumeration callbacks
  // can't capture.
  struct Visit {
    std::vector<DabObj>* fonts;
    std::set<int32_t>* seen;
    int depth;
  } visit{&fonts, &seenForms, depth};
  const DabObj fontDict = DabDictGet(resources, atom("Font"));
  if (DabObjGetType(fontDict) == DAB_T_DICT)
    DabObjEnum(
        fontDict,
        [](DabObj, DabObj value, void* data) -> DUBool {
          // A font met twice is listed twice. That does no harm in copyPage: the table keeps its
          // first entry, and a result font filled once is skipped the second time.
          if (DabObjGetType(value) == DAB_T_DICT)
            static_cast<Visit*>(data)->fonts->push_back(value);
          return true;
        },
        &visit);
  const DabObj xobjects = DabDictGet(resources, atom("XObject"));
  if (DabObjGetType(xobjects) != DAB_T_DICT)
    return;
  DabObjEnum(
      xobjects,
      [](DabObj, DabObj value, void* data) -> DUBool {
        auto* v = static_cast<Visit*>(data);
        if (DabObjGetType(value) != DAB_T_STREAM)
          return true;
        const DabObj dict = DabStreamDict(value);
        const DabObj subtype = DabDictGet(dict, atom("Subtype"));
        if (DabObjGetType(subtype) != DAB_T_NAME ||
            std::string(DUAtomGetString(DabNameValue(subtype))) != "Form")
          return true;
        const int32_t id = DabObjGetID(value);
        // insert reports false for a form already visited, which ends loops and spares repeated
        // work. An object without an ID can't be remembered, so there the depth limit is what ends
        // the descent.
        if (id && !v->seen->insert(id).second)
          return true;
        // A form without Resources of its own adds no fonts; the page's are not walked again for
        // it.
        collectFonts(DabDictGet(dict, atom("Resources")), *v->fonts, *v->seen, v->depth + 1);
        return true;
      },
      &visit);
}

std::vector<DabObj> pageFonts(DDDoc doc, int32_t index)
{
  std::vector<DabObj> fonts;
  DDPage page = DDDocAcquirePage(doc, index);
  // Releases the page when the function returns. The font objects handed back belong to the
  // document and remain usable.
  struct Release {
    DDPage page;
    ~Release() { DDPageRelease(page); }
  } release{page};
  std::set<int32_t> seen;
  collectFonts(pageResources(DDPageGetDabObj(page)), fonts, seen, 0);
  return fonts;
}

void copyPage(DDDoc result, DDDoc source, int32_t index)
{
  std::map<std::string, DabObj> maps;
  for (const DabObj font : pageFonts(source, index)) {
    const DabObj map = DabDictGet(font, atom("ToUnicode"));
    // The key joins name and subtype, such as "Body/TrueType", so a Type1 font of the same name
    // doesn't match. If two source fonts share a key, emplace keeps the first one's map.
    if (isSimpleFont(font) && DabObjGetType(map) == DAB_T_STREAM)
      maps.emplace(baseName(font) + '/' +
                       DUAtomGetString(DabNameValue(DabDictGet(font, atom("Subtype")))),
                   map);
  }
  // With no maps to give, the result's page need not be walked at all.
  if (maps.empty())
    return;
  const DabDoc target = DDDocGetDabDoc(result);
  for (const DabObj font : pageFonts(result, index)) {
    // A map the converter did write is left alone. The test for a simple font must come first,
    // since the next line reads Subtype as a name.
    if (!isSimpleFont(font) || DabDictKnown(font, atom("ToUnicode")))
      continue;
    std::string kind = DUAtomGetString(DabNameValue(DabDictGet(font, atom("Subtype"))));
    // Type 1 programs come out as compact fonts of the same subtype.
    const auto found = maps.find(baseName(font) + '/' + kind);
    // The map is a stream of the source document, so the font gets a copy made in the result
    // rather than a reference across documents.
    if (found != maps.end())
      DabDictPut(font, atom("ToUnicode"), DabObjCopy(found->second, target, true));
  }
}

} // namespace

void PDFACopyToUnicode(DDDoc result, DDDoc source)
{
  if (!result || !source)
    return;
  int32_t count = 0;
  // Even counting the pages can raise, so it has its own frame; if it fails, nothing is copied.
  if (!CallInEngineFrame(
          [&] { count = std::min(DDDocGetNumPages(result), DDDocGetNumPages(source)); }))
    return;
  for (int32_t i = 0; i < count; ++i)
    CallInEngineFrame([&] { copyPage(result, source, i); });
  // Comes after the last page because the copies of all pages go through the same table.
  CallInEngineFrame([&] { DabObjClearCopyTbl(DDDocGetDabDoc(result)); });
}
