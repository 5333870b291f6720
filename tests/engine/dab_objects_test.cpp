// The object layer: handles and identity, values, containers, enumeration,
// streams and copies.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

DUAtom A(const char* s)
{
  return DUAtomFromString(s);
}

TEST(DabObjects, NullIdentityAndTypes)
{
  // The null object is the handle with both fields zero, so it needs no document and equals any
  // other zero handle.
  const DabObj null = DabNewNull();
  EXPECT_EQ(null.a, 0u);
  EXPECT_EQ(null.b, 0u);
  EXPECT_EQ(DabObjGetType(null), DAB_T_NULL);
  EXPECT_TRUE(DabObjEqual(null, DabObj{0, 0}));
  EXPECT_EQ(DabObjGetDoc(null), nullptr);
  EXPECT_EQ(DabObjGetType(DabObj{7, 0xFFFFFFFFu}), DAB_T_NULL) << "garbage never raises";

  DDDoc doc = DDDocCreate();
  struct Case {
    DabObj obj;
    int32_t type;
  };
  // Later checks pick these cases by position, so a new case belongs at the end. The fixed value
  // 0x18000 is 98304, or 1.5 in units of 1/65536. The second argument chooses between a direct
  // object (0) and an indirect one (1).
  const std::vector<Case> cases = {
      {DabNewInteger(doc, 0, -7), DAB_T_INTEGER}, {DabNewFixed(doc, 0, 0x18000), DAB_T_FIXED},
      {DabNewFloat(doc, 1, 2.5f), DAB_T_FIXED},   {DabNewBoolean(doc, 0, 1), DAB_T_BOOLEAN},
      {DabNewName(doc, 0, A("Foo")), DAB_T_NAME}, {DabNewString(doc, 1, "a\0b", 3), DAB_T_STRING},
      {DabNewDict(doc, 1, 0), DAB_T_DICT},        {DabNewArray(doc, 0, 2), DAB_T_ARRAY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DabObjGetType(c.obj), c.type);
    EXPECT_EQ(DabObjGetDoc(c.obj), doc);
  }
  EXPECT_EQ(DabIntegerValue(cases[0].obj), -7);
  EXPECT_EQ(DabFixedValue(cases[1].obj), 0x18000);
  EXPECT_EQ(DabIntegerValue(cases[2].obj), 2) << "reals truncate";
  // An integer read as fixed is scaled by 65536, so -7 becomes -458752.
  EXPECT_EQ(DabFixedValue(cases[0].obj), -7 * 65536);
  EXPECT_EQ(DabBooleanValue(cases[3].obj), 1);
  EXPECT_EQ(DabNameValue(cases[4].obj), A("Foo"));
  int32_t len = 0;
  // The length comes back separately because the string holds a zero byte: measured up to its
  // first zero it would be 1 long instead of 3. A terminating zero still follows the counted
  // bytes.
  const char* bytes = DabStringValue(cases[5].obj, &len);
  EXPECT_EQ(std::string(bytes, len), std::string("a\0b", 3));
  EXPECT_EQ(bytes[len], 0);
  EXPECT_TRUE(DabObjIsIndirect(cases[5].obj));
  // Only indirect objects have a number: the string was made indirect and answers a positive ID,
  // while the direct integer answers 0.
  EXPECT_GT(DabObjGetID(cases[5].obj), 0);
  EXPECT_EQ(DabObjGetID(cases[0].obj), 0);

  // Wrong types raise the type codes.
  EXPECT_EQ(raisedCode([&] { DabIntegerValue(cases[4].obj); }), DU_ERR_EXPECTED_NUMBER);
  EXPECT_EQ(raisedCode([&] { DabBooleanValue(cases[0].obj); }), DU_ERR_EXPECTED_BOOLEAN);
  // A null object counts as a value of the wrong type here and raises the same kind of code as any
  // other mismatch.
  EXPECT_EQ(raisedCode([&] { DabNameValue(null); }), DU_ERR_EXPECTED_NAME);
  EXPECT_EQ(raisedCode([&] { DabStringValue(cases[6].obj, nullptr); }), DU_ERR_EXPECTED_STRING);
  EXPECT_EQ(raisedCode([&] { DabArrayLength(cases[6].obj); }), DU_ERR_EXPECTED_ARRAY);
  EXPECT_EQ(raisedCode([&] { DabDictGet(cases[7].obj, A("K")); }), DU_ERR_EXPECTED_DICT);
  EXPECT_EQ(raisedCode([&] { DabStreamDict(cases[6].obj); }), DU_ERR_EXPECTED_STREAM);

  // Identity: equal values are different objects; the same object read
  // twice is the same handle.
  EXPECT_FALSE(DabObjEqual(DabNewInteger(doc, 0, 1), DabNewInteger(doc, 0, 1)));
  const DabObj dict = cases[6].obj;
  // The array is direct, yet putting it into the dictionary keeps its identity: reading the key
  // gives back the very handle that was stored.
  DabDictPut(dict, A("Arr"), cases[7].obj);
  EXPECT_TRUE(DabObjEqual(DabDictGet(dict, A("Arr")), DabDictGet(dict, A("Arr"))));
  EXPECT_TRUE(DabObjEqual(DabDictGet(dict, A("Arr")), cases[7].obj));
  DDDocClose(doc);
  EXPECT_EQ(DabObjGetType(dict), DAB_T_NULL) << "handles of a closed document are invalid";
  // Asking the type of a stale handle answers null, but using it as a dictionary raises a bad
  // parameter, not the expected-dictionary code a live object of another type gives.
  EXPECT_EQ(raisedCode([&] { DabDictLength(dict); }), DU_ERR_BAD_PARAMETER);
}

TEST(DabObjects, DictionariesArraysAndEnumeration)
{
  DDDoc doc = DDDocCreate();
  const DabObj dict = DabNewDict(doc, 0, 4);
  const DabObj ref = DabNewInteger(doc, 1, 42);
  DabDictPut(dict, A("A"), DabNewInteger(doc, 0, 1));
  DabDictPut(dict, A("R"), ref);
  EXPECT_EQ(DabDictLength(dict), 2);
  EXPECT_TRUE(DabDictKnown(dict, A("R")));
  EXPECT_TRUE(DabObjEqual(DabDictGet(dict, A("R")), ref)) << "references resolve to their object";
  EXPECT_EQ(DabIntegerValue(DabDictGet(dict, A("R"))), 42);
  DabDictPut(dict, A("A"), DabNewNull()); // null removes
  EXPECT_FALSE(DabDictKnown(dict, A("A")));
  // Removing a key that is not there does nothing, so the length stays at the one remaining key,
  // R.
  DabDictRemoveKeyString(dict, "Missing");
  EXPECT_EQ(DabDictLength(dict), 1);
  // With one pair left, index 1 is the first position past the end.
  EXPECT_EQ(raisedCode([&] { DabDictGetValueObj(dict, 1); }), DU_ERR_BAD_PARAMETER);

  const DabObj arr = DabNewArray(doc, 0, 0);
  DabArrayPut(arr, 0, DabNewInteger(doc, 0, 10)); // length appends
  DabArrayPut(arr, 1, DabNewInteger(doc, 0, 30));
  // The array goes from [10, 30] to [10, 20, 30]: an insert moves the later elements up instead of
  // overwriting.
  DabArrayInsert(arr, 1, DabNewInteger(doc, 0, 20));
  // Only an index equal to the length appends. At length 3, index 4 would leave a gap and is
  // refused, with the length unchanged.
  EXPECT_EQ(raisedCode([&] { DabArrayPut(arr, 4, DabNewNull()); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(DabArrayLength(arr), 3);
  // Reads outside the array answer null on either side, whereas writes and removals out of range
  // raise.
  EXPECT_EQ(DabObjGetType(DabArrayGet(arr, 3)), DAB_T_NULL);
  EXPECT_EQ(DabObjGetType(DabArrayGet(arr, -1)), DAB_T_NULL);
  // Leaves [20, 30], so index 2, valid a moment ago, is now past the end.
  DabArrayRemoveNth(arr, 0);
  EXPECT_EQ(raisedCode([&] { DabArrayRemoveNth(arr, 2); }), DU_ERR_BAD_PARAMETER);

  struct Walk {
    std::vector<std::pair<int32_t, int32_t>> seen;
    size_t stopAfter;
  };
  // For an array the key is the element's index as an integer object. A false return ends the
  // walk, so stopAfter 1 stops right after the first pair.
  auto proc = [](DabObj key, DabObj value, void* d) -> DUBool {
    auto* w = static_cast<Walk*>(d);
    w->seen.emplace_back(DabIntegerValue(key), DabIntegerValue(value));
    return w->seen.size() < w->stopAfter;
  };
  // The limit of 99 is far above the two elements, so this walk runs to its end and the
  // enumeration answers true.
  Walk all{{}, 99};
  EXPECT_TRUE(DabObjEnum(arr, proc, &all));
  EXPECT_EQ(all.seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 20}, {1, 30}}));
  Walk one{{}, 1};
  EXPECT_FALSE(DabObjEnum(arr, proc, &one));
  EXPECT_EQ(one.seen.size(), 1u);
  // The walk in one is already at its limit, so a single call of the procedure would return false
  // and add a pair. A true answer therefore shows it was not called.
  EXPECT_TRUE(DabObjEnum(DabNewInteger(doc, 0, 5), proc, &one)) << "scalars walk nothing";
  // An error raised inside the procedure passes through the enumeration to its caller with its
  // code intact.
  auto raising = [](DabObj, DabObj, void*) -> DUBool { DURaise(DU_ERR_FILE); };
  EXPECT_EQ(raisedCode([&] { DabObjEnum(arr, raising, nullptr); }), DU_ERR_FILE);

  // Dictionary keys come as names; the procedure may change the dictionary.
  DabDictPut(dict, A("B"), arr);
  auto keysProc = [](DabObj key, DabObj, void* d) -> DUBool {
    static_cast<std::vector<DUAtom>*>(d)->push_back(DabNameValue(key));
    return 1;
  };
  std::vector<DUAtom> keys;
  // The keys left are R and B, since A was removed by the null put above.
  DabObjEnum(dict, keysProc, &keys);
  EXPECT_EQ(keys.size(), 2u);

  // Objects of another document are refused.
  DDDoc other = DDDocCreate();
  EXPECT_EQ(raisedCode([&] { DabDictPut(dict, A("X"), DabNewInteger(other, 0, 1)); }),
            DU_ERR_BAD_PARAMETER);
  DDDocClose(other);
  DDDocClose(doc);
}

TEST(DabObjects, StreamsRoundTripWithAndWithoutFilters)
{
  DDDoc doc = DDDocCreate();
  const std::string data = "BT /F1 12 Tf (hello hello hello hello) Tj ET";
  auto readAll = [](DUStm s) { return readAllAndClose(s); };
  const DabObj flate = DabNewDict(doc, 0, 1);
  DabDictPut(flate, A("Filter"), DabNewName(doc, 0, A("FlateDecode")));
  DUStm src = DUMemStmRdOpen(data.data(), data.size());
  // Start 3 skips the leading "BT " and length -1 reads to the end of the source. The 1 before the
  // dictionary asks for the bytes to be encoded with its filter.
  const DabObj packed = DabNewStream(doc, 0, src, 3, 1, flate, DabNewNull(), -1);
  DUStmClose(src);
  EXPECT_EQ(DabObjGetType(packed), DAB_T_STREAM);
  // A stream handle serves as its own dictionary, which is why Length can be read straight from it
  // below.
  EXPECT_TRUE(DabObjEqual(DabStreamDict(packed), packed));
  EXPECT_EQ(readAll(DabStreamOpenStm(packed, DAB_STM_DECODED)), data.substr(3));
  const std::string raw = readAll(DabStreamOpenStm(packed, DAB_STM_RAW));
  EXPECT_NE(raw, data.substr(3));
  // Length counts the stored, compressed bytes, not the decoded ones.
  EXPECT_EQ(DabIntegerValue(DabDictGet(packed, A("Length"))), static_cast<int32_t>(raw.size()));

  // Already encoded bytes are stored as given.
  src = DUMemStmRdOpen(raw.data(), raw.size());
  // With the encode argument 0 the filter only describes bytes that are already compressed.
  // Encoding them again would make the decoded read return the compressed data.
  const DabObj asIs =
      DabNewStream(doc, 1, src, 0, 0, flate, DabNewNull(), static_cast<int64_t>(raw.size()));
  DUStmClose(src);
  EXPECT_EQ(readAll(DabStreamOpenStm(asIs, DAB_STM_DECODED)), data.substr(3));

  src = DUMemStmRdOpen(data.data(), data.size());
  // Without a filter raw and source bytes are the same, and length 5 cuts them to "BT /F".
  const DabObj plain = DabNewStream(doc, 1, src, 0, 1, DabNewNull(), DabNewNull(), 5);
  EXPECT_EQ(readAll(DabStreamOpenStm(plain, DAB_STM_RAW)), data.substr(0, 5));
  const DabObj lzw = DabNewDict(doc, 0, 1);
  DabDictPut(lzw, A("Filter"), DabNewName(doc, 0, A("LZWDecode")));
  // A filter that can be named in a file is not always one the engine will encode with: LZW is
  // refused when encoding is asked for.
  EXPECT_EQ(raisedCode([&] { DabNewStream(doc, 1, src, 0, 1, lzw, DabNewNull(), -1); }),
            DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DabStreamOpenStm(plain, 1); }), DU_ERR_BAD_PARAMETER);
  DUStmClose(src);
  DDDocClose(doc);
}

// Compressed sources larger than one read block, cut by start and length,
// read back decoded and raw; a stream opened for reading outlives its
// document.
TEST(DabObjects, LargeFlateStreamsReadBackExactly)
{
  std::string data(300000, '\0');
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 7;
  // Blocks of 4096 bytes alternate: even ones repeat the letters a to g, odd ones take the
  // generator's top byte, as its low bits repeat with short periods.
  for (size_t i = 0; i < data.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // Runs of repeats and noise, so the stored bytes are neither tiny nor raw.
    data[i] = (i / 4096) % 2 ? static_cast<char>(seed >> 24) : static_cast<char>('a' + i % 7);
  }
  auto readAll = [](DUStm s) { return readAllAndClose(s, 70000); };
  struct Case {
    size_t start;
    int64_t length;
    size_t expected;
  };
  // Length -1 means up to the end, so start 5 leaves 299995 bytes. Length 0 is a real length and
  // gives an empty stream, as does starting exactly at the end of the source.
  const Case cases[] = {{0, -1, data.size()},
                        {5, -1, data.size() - 5},
                        {1, 200000, 200000},
                        {0, 0, 0},
                        {data.size(), -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.length);
    DDDoc doc = DDDocCreate();
    const DabObj flate = DabNewDict(doc, 0, 1);
    DabDictPut(flate, A("Filter"), DabNewName(doc, 0, A("FlateDecode")));
    DUStm src = DUMemStmRdOpen(data.data(), data.size());
    const DabObj stream =
        DabNewStream(doc, 1, src, int64_t(c.start), 1, flate, DabNewNull(), c.length);
    // The source is closed before anything is read back, so the new stream must have taken its
    // bytes by now.
    DUStmClose(src);
    const std::string raw = readAll(DabStreamOpenStm(stream, DAB_STM_RAW));
    EXPECT_EQ(DabIntegerValue(DabDictGet(stream, A("Length"))), static_cast<int32_t>(raw.size()));
    EXPECT_EQ(readAll(DabStreamOpenStm(stream, DAB_STM_DECODED)), data.substr(c.start, c.expected));
    DUStm open = DabStreamOpenStm(stream, DAB_STM_DECODED);
    DDDocClose(doc);
    EXPECT_EQ(readAll(open), data.substr(c.start, c.expected));
  }
}

TEST(DabObjects, CopiesShareOncePerTableAndDropForeignPages)
{
  const std::string path = makePdf(makeScratchFolder("dab-copy") + "/src.pdf", 2);
  DDDoc src = openDoc(path);
  DDDoc dst = DDDocCreate();
  const DabObj page = DDDocGetPageObjByNum(src, 0);
  // An object that references a shared resource and a page.
  const DabObj holder = DabNewDict(src, 1, 2);
  // The resources come from the page itself, so copying the holder has to follow them into the
  // other document, while the page beside them must be left behind.
  DabDictPut(holder, A("Res"), DabDictGet(page, A("Resources")));
  DabDictPut(holder, A("Page"), page);
  const DabObj arr = DabNewArray(src, 0, 1);
  DabArrayPut(arr, 0, holder);

  // The order matters: this copy enters the holder in the table for dst, and copying the array
  // next finds it there instead of making a second one.
  const DabObj c1 = DabObjCopy(holder, dst, 0);
  const DabObj c2 = DabObjCopy(arr, dst, 0);
  EXPECT_TRUE(DabObjIsIndirect(c1));
  EXPECT_FALSE(DabObjIsIndirect(c2)) << "direct stays direct";
  EXPECT_EQ(DabObjGetDoc(c1), dst);
  EXPECT_TRUE(DabObjEqual(DabArrayGet(c2, 0), c1)) << "one copy per table";
  EXPECT_EQ(DabObjGetType(DabDictGet(c1, A("Page"))), DAB_T_NULL)
      << "foreign pages are not followed";
  // Walks down to the font inside the copy, showing that nested resources arrived with their
  // values.
  const DabObj font = DabDictGet(DabDictGet(DabDictGet(c1, A("Res")), A("Font")), A("F1"));
  EXPECT_EQ(DabNameValue(DabDictGet(font, A("BaseFont"))), A("Helvetica"));
  // Without clearing the table, the next copy of the holder would be c1 again.
  DabObjClearCopyTbl(dst);
  EXPECT_FALSE(DabObjEqual(DabObjCopy(holder, dst, 0), c1)) << "a new table copies again";

  // Within a document without copyIndirect: direct parts copied, references shared.
  const DabObj same = DabObjCopy(arr, src, 0);
  EXPECT_FALSE(DabObjEqual(same, arr));
  EXPECT_TRUE(DabObjEqual(DabArrayGet(same, 0), holder));
  // With copyIndirect set, the holder behind the array's reference is copied as well, but its Page
  // entry still leads to the original page.
  const DabObj deep = DabObjCopy(arr, src, 1);
  EXPECT_FALSE(DabObjEqual(DabArrayGet(deep, 0), holder));
  EXPECT_TRUE(DabObjEqual(DabDictGet(DabArrayGet(deep, 0), A("Page")), page))
      << "own pages stay shared";
  DDDocClose(dst);
  DDDocClose(src);
}

TEST(DabObjects, RootInfoAndCatalogQueries)
{
  const std::string path =
      makePdf(makeScratchFolder("dab-root") + "/r.pdf", std::vector<PageSpec>(1),
              "/PageMode /UseOutlines /PageLayout /TwoColumnLeft /AcroForm << /XFA [] >>",
              "/Title (T) /Trapped /True");
  DDDoc doc = openDoc(path);
  const DabObj root = DabDocGetRoot(doc);
  EXPECT_EQ(DabNameValue(DabDictGet(root, A("Type"))), A("Catalog"));
  EXPECT_EQ(DabObjGetType(DabDocGetInfoDict(doc)), DAB_T_DICT);
  EXPECT_EQ(DDDocGetPageMode(doc), DD_PAGE_MODE_USE_OUTLINES);
  EXPECT_EQ(DDDocGetLayoutMode(doc), DD_LAYOUT_TWO_COLUMN_LEFT);
  // An empty XFA array in the form dictionary is enough for the document to count as XFA.
  EXPECT_TRUE(DDDocIsXFA(doc));
  EXPECT_EQ(DDDocGetTrapped(doc), A("True"));
  // Setting the null atom clears the entry, and reading it then answers the null atom too.
  DDDocSetTrapped(doc, DU_ATOM_NULL);
  EXPECT_EQ(DDDocGetTrapped(doc), DU_ATOM_NULL);
  DDDocSetPageMode(doc, 0);
  EXPECT_EQ(DDDocGetPageMode(doc), DD_PAGE_MODE_ABSENT);
  EXPECT_EQ(raisedCode([&] { DDDocSetPageMode(doc, 5); }), DU_ERR_BAD_PARAMETER);
  int16_t major = 0, minor = 0;
  DDDocGetVersion(doc, &major, &minor);
  // Folds both numbers into one check: version 1.7 gives 1 * 10 + 7 = 17.
  EXPECT_EQ(major * 10 + minor, 17);
  EXPECT_EQ(DDDocGetID(doc, 0, nullptr, 0), 0);
  DDDocClose(doc);
}

} // namespace
