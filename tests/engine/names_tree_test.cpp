// Name trees (byte keys across several levels, /Limits, creation, broken
// trees), embedded files with non-ASCII names, and file specifications.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tessarin::test;

namespace {

// Short form for the many dictionary keys and names below.
DUAtom A(const char* s)
{
  return DUAtomFromString(s);
}

// Catalog 1, pages 2, one page 3 (content 4); /Names /Dests from `tree`,
// whose first object is number 5.
std::string treePdf(const std::string& dir, const std::vector<std::string>& tree)
{
  // The four fixed objects must come first, so that tree[i] becomes object 5 + i and the
  // references written inside the bodies hold.
  PdfWriter w;
  const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R /Names << /Dests 5 0 R >> >>");
  w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  w.addStream("", "");
  for (const std::string& body : tree)
    w.add(body);
  const std::string path = dir + "/tree.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// Three levels: root 5 -> mids 6, 7 -> leaves 8, 9 (under 6) and 10 (under 7).
std::vector<std::string> threeLevels()
{
  // The gaps matter to the tests: "e" falls inside the range of leaf 9 without being there, and
  // nothing covers the keys below "a", between "f" and "m" or above "p". The root has no /Limits.
  return {
      "<< /Kids [6 0 R 7 0 R] >>",
      "<< /Limits [(a) (f)] /Kids [8 0 R 9 0 R] >>",
      "<< /Limits [(m) (p)] /Kids [10 0 R] >>",
      "<< /Limits [(a) (c)] /Names [(a) 1 (b) 2 (c) 3] >>",
      "<< /Limits [(d) (f)] /Names [(d) 4 (f) 6] >>",
      "<< /Limits [(m) (p)] /Names [(m) 7 (p) 9] >>",
  };
}

// Copies by length, not up to a terminator, so keys that contain zero bytes come back whole.
std::string str(DabObj s)
{
  int32_t len = 0;
  const char* bytes = DabStringValue(s, &len);
  return std::string(bytes, static_cast<size_t>(len));
}

// Walks the kids path and answers the /Limits of the node as "lo..hi".
std::string limitsAt(DDNameTree tree, std::vector<int> path)
{
  // Each index picks one entry of /Kids, starting at the root: {0, 1} goes from 5 to 6 to 9 in the
  // three-level tree, and an empty path stays at the root.
  DabObj node = DDNameTreeGetDabObj(tree);
  for (int i : path)
    node = DabArrayGet(DabDictGet(node, A("Kids")), i);
  const DabObj limits = DabDictGet(node, A("Limits"));
  if (DabObjGetType(limits) != 7)
    return "none";
  return str(DabArrayGet(limits, 0)) + ".." + str(DabArrayGet(limits, 1));
}

// Collects the keys in the order the enumeration hands them over, without sorting, so callers can
// test the tree's own order.
std::vector<std::string> keysOf(DDNameTree tree)
{
  std::vector<std::string> keys;
  DDNameTreeEnum(
      tree,
      [](DabObj key, DabObj, void* data) -> DUBool {
        // The callback captures nothing, as it is passed with a separate data pointer; the vector
        // travels through that pointer.
        static_cast<std::vector<std::string>*>(data)->push_back(str(key));
        return 1;
      },
      &keys);
  return keys;
}

// Answers -1 both for a missing key and for a value that is not an integer, so the tests store no
// -1 themselves.
int valueOf(DDNameTree tree, const std::string& key)
{
  const DabObj v = DDNameTreeLookup(tree, key.data(), static_cast<int32_t>(key.size()));
  return DabObjGetType(v) == 1 ? DabIntegerValue(v) : -1;
}

// Passes the key with its explicit length, which lets callers use zero bytes and bytes above 127.
void put(DDDoc doc, DDNameTree tree, const std::string& key, int value)
{
  DDNameTreePut(tree, DabNewString(doc, 0, key.data(), static_cast<int32_t>(key.size())),
                DabNewInteger(doc, 0, value));
}

TEST(NamesTree, PutRemoveAndLookupAcrossLevelsKeepOrderAndLimits)
{
  DDDoc doc = openDoc(treePdf(makeScratchFolder("names"), threeLevels()));
  const DDNameTree tree = DDDocGetNameTree(doc, A("Dests"));
  ASSERT_TRUE(DDNameTreeIsValid(tree));
  // The last two pairs are misses: "e" lies within a leaf's limits but is not listed, and the
  // empty key sorts below everything.
  for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
           {"a", 1}, {"c", 3}, {"f", 6}, {"p", 9}, {"e", -1}, {"", -1}})
    EXPECT_EQ(valueOf(tree, key), value) << key;

  // The length argument is needed, as the constructor would otherwise stop at the zero byte and
  // make the key "a".
  const std::string zeroKey("a\0b", 3); // sorts between "a" and "b"
  put(doc, tree, "e", 5);
  put(doc, tree, "z", 26);         // above every range: the last leaf
  put(doc, tree, "0", 0);          // below every range: the first leaf
  // Keys compare as unsigned bytes: 0xC3 is above "z" (0x7A), while a signed comparison would put
  // it before "0".
  put(doc, tree, "\xC3\xA9", 233); // bytes above "z"
  put(doc, tree, zeroKey, 10);
  put(doc, tree, "b", 20); // replaces
  // "d" is the lowest key of its leaf, so its removal must also raise that leaf's lower limit,
  // which is checked as "e..f" below.
  DDNameTreeRemove(tree, "d", 1);
  DDNameTreeRemove(tree, "nope", 4); // absent: nothing

  // Seven keys to begin with, five new ones and one removal leave eleven; replacing "b" adds none.
  EXPECT_EQ(keysOf(tree), (std::vector<std::string>{"0", "a", zeroKey, "b", "c", "e", "f", "m", "p",
                                                    "z", "\xC3\xA9"}));
  EXPECT_EQ(valueOf(tree, zeroKey), 10);
  EXPECT_EQ(valueOf(tree, "b"), 20);
  EXPECT_EQ(valueOf(tree, "d"), -1);
  EXPECT_EQ(DabObjGetType(DDNameTreeGet(tree, "a", 1)), 1);
  // A key put outside the old range has to widen the limits of the leaf and of the node above it.
  // "0" lowers both 8 and 6, and the last key raises both 10 and 7.
  EXPECT_EQ(limitsAt(tree, {0}), "0..f");
  EXPECT_EQ(limitsAt(tree, {0, 0}), "0..c");
  EXPECT_EQ(limitsAt(tree, {0, 1}), "e..f");
  EXPECT_EQ(limitsAt(tree, {1}), "m..\xC3\xA9");
  EXPECT_EQ(limitsAt(tree, {1, 0}), "m..\xC3\xA9");
  EXPECT_EQ(limitsAt(tree, {}), "none");
  EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

  // Enumeration stops when asked.
  int calls = 0;
  // The callback answers true for the first two keys and false at the third, so the enumeration
  // ends after three calls and reports that it was cut short.
  EXPECT_FALSE(DDNameTreeEnum(
      tree, [](DabObj, DabObj, void* n) -> DUBool { return ++*static_cast<int*>(n) < 3; }, &calls));
  EXPECT_EQ(calls, 3);
  DDDocClose(doc);
}

TEST(NamesTree, DocumentWithoutTreeGetsOneOnCreate)
{
  DDDoc doc = openDoc(makePdf(makeScratchFolder("names") + "/plain.pdf", 1));
  // The handle for a missing tree is invalid but still usable: a lookup finds nothing, a removal
  // does nothing, and only a put raises.
  const DDNameTree none = DDDocGetNameTree(doc, A("EmbeddedFiles"));
  EXPECT_FALSE(DDNameTreeIsValid(none));
  EXPECT_EQ(DabObjGetType(DDNameTreeLookup(none, "x", 1)), 0);
  EXPECT_EQ(raisedCode([&] { put(doc, none, "x", 1); }), DU_ERR_EXPECTED_DICT);
  DDNameTreeRemove(none, "x", 1); // nothing
  // Neither the refused put nor the empty removal may mark the document as changed.
  EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

  const DDNameTree tree = DDDocCreateNameTree(doc, A("EmbeddedFiles"));
  ASSERT_TRUE(DDNameTreeIsValid(tree));
  EXPECT_TRUE(DabObjIsIndirect(DDNameTreeGetDabObj(tree)));
  put(doc, tree, "k", 7);
  // Fetches the tree from the document again instead of reusing the handle, which shows that the
  // created tree is attached to the catalog.
  EXPECT_EQ(valueOf(DDDocGetNameTree(doc, A("EmbeddedFiles")), "k"), 7);
  // Creating a tree that exists answers the same root, so the key put above is not lost.
  EXPECT_TRUE(DabObjEqual(DDNameTreeGetDabObj(DDDocCreateNameTree(doc, A("EmbeddedFiles"))),
                          DDNameTreeGetDabObj(tree)));
  EXPECT_EQ(raisedCode([&] { DDNameTreePut(tree, DabNewInteger(doc, 0, 1), DabNewNull()); }),
            DU_ERR_EXPECTED_STRING);

  // A free-standing tree with keys in put order is sorted.
  const DDNameTree loose = DDNameTreeNew(doc);
  // Puts the keys out of order, so the sorted result below can only come from the tree itself.
  for (const char* k : {"b", "c", "a"})
    put(doc, loose, k, 1);
  EXPECT_EQ(keysOf(loose), (std::vector<std::string>{"a", "b", "c"}));
  DDDocClose(doc);
}

TEST(NamesTree, BrokenTreesEndInAnErrorOrABoundedWalk)
{
  // A cycle (6 lists 5 again), a kid that is not a dictionary and one that
  // names a missing object.
  {
    // The tree starts at object 5 and the file ends at 7, so 99 does not exist. The only key sits
    // in 7, reached through 6, next to the link back to 5.
    DDDoc doc = openDoc(treePdf(
        makeScratchFolder("names-cycle"),
        {"<< /Kids [6 0 R 42 99 0 R] >>", "<< /Kids [5 0 R 7 0 R] >>", "<< /Names [(k) 1] >>"}));
    const DDNameTree tree = DDDocGetNameTree(doc, A("Dests"));
    EXPECT_EQ(valueOf(tree, "k"), 1);
    // A miss is the harder case, since there is no match to end the search early and the cycle has
    // to be cut.
    EXPECT_EQ(valueOf(tree, "q"), -1);
    EXPECT_EQ(keysOf(tree), std::vector<std::string>{"k"});
    DDDocClose(doc);
  }
  // A chain far deeper than any real tree.
  {
    std::vector<std::string> chain;
    // Object 5 + i points to 6 + i, so the 300 links run from 5 to 304 and the leaf with the key
    // is object 305.
    for (int i = 0; i < 300; ++i)
      chain.push_back("<< /Kids [" + std::to_string(6 + i) + " 0 R] >>");
    chain.push_back("<< /Names [(k) 1] >>");
    DDDoc doc = openDoc(treePdf(makeScratchFolder("names-deep"), chain));
    const DDNameTree tree = DDDocGetNameTree(doc, A("Dests"));
    // Lookup, enumeration and put must each report the damage, not answer as if the key were
    // absent or exhaust the stack.
    EXPECT_EQ(raisedCode([&] { valueOf(tree, "k"); }), DU_ERR_DAMAGED);
    EXPECT_EQ(raisedCode([&] { keysOf(tree); }), DU_ERR_DAMAGED);
    EXPECT_EQ(raisedCode([&] { put(doc, tree, "n", 1); }), DU_ERR_DAMAGED);
    DDDocClose(doc);
  }
}

// Leaves whose keys are out of order (as some writers leave them) answer
// every key and take puts and removals without doubling a key; a sorted leaf
// put out of order through the object layer answers the same way.
TEST(NamesTree, UnsortedLeavesStillAnswerAndUpdate)
{
  struct Step {
    const char* what; // "put", "remove" or "" (lookups only)
    std::string key;
    int value;
  };
  // One single-leaf tree: steps are applied in order, then the lookups are checked, where -1 means
  // the key must be absent.
  struct Case {
    const char* name;
    std::string leaf;
    bool unsortLater; // swap the first and last keys through the object layer
    std::vector<Step> steps;
    std::vector<std::pair<std::string, int>> lookups;
    size_t pairs; // enumerated (string keys only)
  };
  // In the first case five keys lose "c" and gain "b", which leaves five, as the other puts
  // replace. In the second the integer key 7 is passed over in lookups and in the count, leaving
  // two. In the third "d" comes, "g" goes and "a" is replaced, leaving four.
  const Case cases[] = {
      {"unsorted",
       "<< /Names [(m) 1 (c) 2 (x) 3 (a) 4 (q) 5] >>",
       false,
       {{"put", "a", 40}, {"put", "x", 30}, {"remove", "c", 0}, {"put", "b", 6}},
       {{"a", 40}, {"x", 30}, {"m", 1}, {"q", 5}, {"b", 6}, {"c", -1}, {"z", -1}},
       5},
      {"a key that is no string",
       "<< /Names [(b) 1 7 2 (a) 3] >>",
       false,
       {{"put", "a", 30}},
       {{"a", 30}, {"b", 1}, {"c", -1}},
       2},
      {"sorted, then put out of order",
       "<< /Names [(a) 1 (c) 2 (e) 3 (g) 4] >>",
       true,
       {{"put", "d", 9}, {"put", "a", 10}, {"remove", "g", 0}},
       {{"a", 10}, {"c", 2}, {"d", 9}, {"e", 3}, {"g", -1}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = openDoc(treePdf(makeScratchFolder("names-unsorted"), {c.leaf}));
    const DDNameTree tree = DDDocGetNameTree(doc, A("Dests"));
    if (c.unsortLater) {
      ASSERT_EQ(valueOf(tree, "g"), 4); // the leaf is seen sorted first
      const DabObj names = DabDictGet(DDNameTreeGetDabObj(tree), A("Names"));
      // /Names is a flat list of key, value, key, value. Four pairs make eight entries, so the
      // last key is at index 6 and its value at 7.
      const int32_t last = DabArrayLength(names) - 2;
      // Both keys are copied out before either is overwritten.
      const std::string first = str(DabArrayGet(names, 0)), end = str(DabArrayGet(names, last));
      DabArrayPut(names, 0, DabNewString(doc, 0, end.data(), int32_t(end.size())));
      DabArrayPut(names, last, DabNewString(doc, 0, first.data(), int32_t(first.size())));
      // The values move along with their keys, so "a" still means 1 and "g" still means 4; only
      // the order of the pairs is broken.
      const DabObj v = DabArrayGet(names, 1);
      DabArrayPut(names, 1, DabArrayGet(names, last + 1));
      DabArrayPut(names, last + 1, v);
    }
    for (const Step& s : c.steps) {
      if (std::string(s.what) == "put")
        put(doc, tree, s.key, s.value);
      else
        DDNameTreeRemove(tree, s.key.data(), int32_t(s.key.size()));
    }
    for (const auto& [key, value] : c.lookups)
      EXPECT_EQ(valueOf(tree, key), value) << key;
    // Lookups alone would miss a second copy of a key, for instance if a put had added a new pair
    // instead of replacing the old one.
    EXPECT_EQ(keysOf(tree).size(), c.pairs) << "no key doubled";
    DDDocClose(doc);
  }
}

// What one embedded file should give back after saving: the raw bytes of its key, its content and
// its modification date.
struct Attachment {
  std::string name;
  std::string data;
  std::string date;
};

// Builds the attachments in one session, saves and closes, then reads them through a newly opened
// document, so the checks see what reached the file.
TEST(NamesEmbeddedFiles, AttachmentRoundTripWithNonAsciiNames)
{
  const std::string dir = makeScratchFolder("attach");
  const std::string path = makePdf(dir + "/doc.pdf", 1);
  // UTF-16BE "Prüfbericht 東京.txt" as the key and as /UF.
  static const char kName[] = "\xFE\xFF\x00P\x00r\x00\xFC\x00"
                              "f\x00 \x67\x71\x4E\xAC\x00.\x00t\x00x\x00t";
  // The name contains zero bytes, so its length comes from sizeof less the terminator. The literal
  // is split before "f" because a hex escape would otherwise take that letter in as another digit.
  const std::string utf16(kName, sizeof kName - 1);
  const Attachment files[] = {
      {utf16, std::string("bin\0ary\xFF\n", 10), "D:20240102030405Z"},
      {"plain.txt", "hello", "D:20230101000000Z"},
  };
  {
    DDDoc doc = openDoc(path);
    const DDNameTree tree = DDDocCreateNameTree(doc, A("EmbeddedFiles"));
    for (const Attachment& f : files) {
      // The stream reads from the attachment's own buffer, and it is closed right after the stream
      // object is made, so the later save cannot read from it.
      DUStm source = DUMemStmRdOpen(f.data.data(), f.data.size());
      const DabObj attrs = DabNewDict(doc, 0, 4);
      DabDictPut(attrs, A("Type"), DabNewName(doc, 0, A("EmbeddedFile")));
      DabDictPut(attrs, A("Filter"), DabNewName(doc, 0, A("FlateDecode")));
      const DabObj params = DabNewDict(doc, 0, 2);
      // /Size holds the length of the plain content, not of the Flate-compressed data.
      DabDictPut(params, A("Size"), DabNewInteger(doc, 0, static_cast<int32_t>(f.data.size())));
      DabDictPut(params, A("ModDate"), DabNewString(doc, 0, f.date.data(), f.date.size()));
      DabDictPut(attrs, A("Params"), params);
      const DabObj stream = DabNewStream(doc, 1, source, 0, 1, attrs, DabNewNull(), -1);
      DUStmClose(source);
      const DabObj ef = DabNewDict(doc, 0, 1);
      DabDictPut(ef, A("F"), stream);
      // The file specification refers to the content through /EF and its /F entry, and the tree
      // maps the name to this specification.
      const DabObj spec = DabNewDict(doc, 1, 4);
      DabDictPut(spec, A("Type"), DabNewName(doc, 0, A("Filespec")));
      DabDictPut(spec, A("UF"), DabNewString(doc, 0, f.name.data(), f.name.size()));
      DabDictPut(spec, A("EF"), ef);
      EXPECT_TRUE(DDFileSpecIsValid(DDFileSpecFromDabObj(spec)));
      // The key uses the same bytes as /UF, so the name can be checked against either one after
      // reopening.
      DDNameTreePut(tree, DabNewString(doc, 0, f.name.data(), f.name.size()), spec);
    }
    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(doc);
  }
  DDDoc doc = openDoc(path);
  const DDNameTree tree = DDDocGetNameTree(doc, A("EmbeddedFiles"));
  std::vector<std::string> keys = keysOf(tree);
  ASSERT_EQ(keys.size(), 2u);
  for (const Attachment& f : files) {
    const DabObj spec = DDNameTreeGet(tree, f.name.data(), static_cast<int32_t>(f.name.size()));
    // Stops the test here if the entry is missing or of another type, before its fields are read
    // as those of a dictionary.
    ASSERT_EQ(DabObjGetType(spec), 6);
    EXPECT_EQ(str(DabDictGet(spec, A("UF"))), f.name);
    const DabObj stream = DabDictGet(DabDictGet(spec, A("EF")), A("F"));
    const DabObj params = DabDictGet(stream, A("Params"));
    EXPECT_EQ(DabIntegerValue(DabDictGet(params, A("Size"))), static_cast<int>(f.data.size()));
    EXPECT_EQ(str(DabDictGet(params, A("ModDate"))), f.date);
    DUStm in = DabStreamOpenStm(stream, DAB_STM_DECODED);
    // The buffer is larger than either content (10 and 5 bytes), so a single read gets everything,
    // and any surplus would show up in n.
    char buf[64] = {};
    const size_t n = DUStmRead(buf, 1, sizeof buf, in);
    DUStmClose(in);
    EXPECT_EQ(std::string(buf, n), f.data);
  }
  // The UTF-8 form of the name is just another key.
  EXPECT_EQ(DabObjGetType(DDNameTreeGet(tree,
                                        "Pr\xC3\xBC"
                                        "fbericht",
                                        12)),
            0);
  // Removal needs the exact UTF-16BE bytes of the key and must leave the other attachment in
  // place.
  DDNameTreeRemove(tree, files[0].name.data(), static_cast<int32_t>(files[0].name.size()));
  EXPECT_EQ(keysOf(tree), std::vector<std::string>{"plain.txt"});
  DDDocClose(doc);
}

TEST(NamesFileSpec, PathsRelativeToTheBaseDocument)
{
  const std::string dir = makeScratchFolder("filespec");
  DDDoc doc = openDoc(makePdf(dir + "/doc.pdf", 1));
  // Every path made or acquired in this test is released at its end; the display strings are freed
  // separately, each before the pointer is used again.
  DUPathName base = DUPathFromPlatformPath((dir + "/doc.pdf").c_str());
  DUPathName target = DUPathFromPlatformPath((dir + "/sub/Grüße.pdf").c_str());
  const DDFileSpec spec = DDFileSpecNewFromDUPath(doc, nullptr, target, base);
  EXPECT_TRUE(DDFileSpecIsValid(spec));
  DUPathName back = DDFileSpecAcquireDUPath(spec, base);
  char* platform = DUFileSysDisplayStringFromPath(nullptr, back);
  EXPECT_STREQ(platform, (dir + "/sub/Grüße.pdf").c_str());
  DUfree(platform);
  // Stored relative: resolving against another base moves it.
  DUPathName otherBase = DUPathFromPlatformPath("/elsewhere/x.pdf");
  // The stored part is "sub/Grüße.pdf", taken from the folder of the base document, so with
  // /elsewhere/x.pdf as the base it lands in /elsewhere/sub.
  DUPathName moved = DDFileSpecAcquireDUPath(spec, otherBase);
  platform = DUFileSysDisplayStringFromPath(nullptr, moved);
  EXPECT_STREQ(platform, "/elsewhere/sub/Grüße.pdf");
  DUfree(platform);

  // Without a base the path is stored absolute; a string is a spec too.
  const DDFileSpec absolute = DDFileSpecNewFromDUPath(doc, nullptr, target, nullptr);
  // A base is passed here too, but it must not change a path that was stored absolute.
  DUPathName again = DDFileSpecAcquireDUPath(absolute, otherBase);
  platform = DUFileSysDisplayStringFromPath(nullptr, again);
  EXPECT_STREQ(platform, (dir + "/sub/Grüße.pdf").c_str());
  DUfree(platform);
  EXPECT_TRUE(DDFileSpecIsValid(DDFileSpecFromDabObj(DabNewString(doc, 0, "a.pdf", 5))));
  // A dictionary without any entry names no file, so being a dictionary is not enough to be valid.
  EXPECT_FALSE(DDFileSpecIsValid(DDFileSpecFromDabObj(DabNewDict(doc, 0, 1))));
  EXPECT_FALSE(DDFileSpecIsValid(DDFileSpecFromDabObj(DabNewNull())));
  // Making a specification from null raises nothing by itself; the error comes when a path is
  // asked of it.
  EXPECT_EQ(raisedCode([&] { DDFileSpecAcquireDUPath(DDFileSpecFromDabObj(DabNewNull()), base); }),
            DU_ERR_BAD_PARAMETER);
  // The bases are released last because the calls above still resolve against them.
  for (DUPathName p : {base, target, back, otherBase, moved, again})
    DUFileSysReleasePath(nullptr, p);
  DDDocClose(doc);
}

} // namespace
