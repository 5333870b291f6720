// The conversion-handler registry: priority order, identifiers, lookups by
// extension and MIME type, settings, and conversions through a handler.
#include "Common/StringConv.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Log of the handler procedures in the order they ran. They are plain functions, so it is a global
// that SetUp clears.
std::vector<std::string> gCalls;

// Returns a new cabinet for each call; the registry's entry owns it and releases it together with
// the shared data.
DUCab freshSettings(const char* id, void*)
{
  gCalls.push_back(std::string("settings ") + id);
  return DUCabNew();
}

// The last argument is the handler's own client data, here a C string that names the handler in
// the log. The suffix shows whether a settings cabinet was passed along.
uint16_t convertTo(DUCab settings, uint32_t, DUPathName, DUFileSys, DDDoc*, void*, void* data)
{
  gCalls.push_back(std::string("convert ") + static_cast<const char*>(data) +
                   (settings ? " with settings" : ""));
  return 1;
}

uint16_t convertStream(DUCab, uint32_t, void* a, void*, void*, void*, void* data)
{
  gCalls.push_back(std::string("stream ") + static_cast<const char*>(data) + " " +
                   static_cast<const char*>(a));
  return 1;
}

// Serves both kinds of handler because they share the common part. The record is zeroed and the
// copy stops one byte short, so the identifier keeps its terminator even if it is cut. The
// handlers only read the client data, whose const is cast away.
template <class Record> Record record(const char* id, int16_t priority, const char* data = "")
{
  Record r{};
  r.common.size = sizeof r;
  std::strncpy(r.common.uniqueID, id, sizeof r.common.uniqueID - 1);
  r.common.priority = priority;
  r.common.clientData = const_cast<char*>(data);
  return r;
}

std::vector<std::string> fromPDFOrder()
{
  std::vector<std::string> ids;
  DVConversionEnumFromPDFConverters(
      [](DVConversionFromPDFHandler h, void* data) -> DUBool {
        static_cast<std::vector<std::string>*>(data)->push_back(h->common.uniqueID);
        return 1;
      },
      &ids);
  return ids;
}

class Conversions : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
  }
  // Releases the settings cabinets with the entries.
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  void registerFrom(const char* id, int16_t priority)
  {
    // The record lives only for this call, yet the tests list it afterwards, so the registry has
    // to keep its own copy.
    const auto r = record<_t_DVConversionFromPDFHandler>(id, priority);
    DVAppRegisterFromPDFHandler(&r);
  }
};

TEST_F(Conversions, HandlersListInDescendingSignedPriority)
{
  registerFrom("ten", 10);
  registerFrom("hundred", 100);
  registerFrom("fifty", 50);
  registerFrom("fifty again", 50);
  // As a signed number 0x8000 is -32768 and sorts last; compared as unsigned it would come first.
  // The two handlers of priority 50 keep the order in which they were registered.
  registerFrom("negative", int16_t(0x8000));
  registerFrom("zero", 0);
  EXPECT_EQ(fromPDFOrder(), (std::vector<std::string>{"hundred", "fifty", "fifty again", "ten",
                                                      "zero", "negative"}));
  // Before "ten" come "hundred", "fifty" and "fifty again", which makes its index 3. Identifiers
  // are compared with their case, and with six entries the index 6 is the first one past the end.
  EXPECT_EQ(DVGetPDFHandlerIndex("ten"), 3);
  EXPECT_EQ(DVGetPDFHandlerIndex("Ten"), -1);
  EXPECT_EQ(DVGetFromPDFHandler(6), nullptr);
  EXPECT_EQ(DVGetFromPDFHandler(-1), nullptr);
}

TEST_F(Conversions, AnIdentifierBeforeTheInsertionPointIsKeptOnce)
{
  registerFrom("a", 100);
  registerFrom("b", 10);
  // The place for priority 50 lies behind the first "a", which is met on the way there, so this
  // one is dropped. The later "b" of 200 goes to the very front, before the old "b" is reached,
  // and both remain.
  registerFrom("a", 50);
  // Lower first: "b" lies after the insertion point of the new one.
  registerFrom("b", 200);
  EXPECT_EQ(fromPDFOrder(), (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(Conversions, AnIdentifierWithoutTerminatorIsComparedWithinItsField)
{
  auto full = record<_t_DVConversionFromPDFHandler>("", 5);
  // The field is filled to its last byte, so a comparison that looked for a terminator would run
  // on into the next field. The second registration is recognised as the same identifier and adds
  // nothing.
  std::memset(full.common.uniqueID, 'x', sizeof full.common.uniqueID);
  DVAppRegisterFromPDFHandler(&full);
  DVAppRegisterFromPDFHandler(&full);
  EXPECT_EQ(DVGetPDFHandlerIndex(std::string(256, 'x').c_str()), 0);
  EXPECT_NE(DVGetFromPDFHandler(0), nullptr);
  EXPECT_EQ(DVGetFromPDFHandler(1), nullptr);
}

TEST_F(Conversions, FilesGoToTheFirstHandlerOfTheirExtension)
{
  const _t_DVConversionFileFilter pdfUpper[] = {{"PDF"}};
  const _t_DVConversionFileFilter any[] = {{""}, {"*"}};
  _t_DVConversionFileFilter unterminated[1];
  std::memset(unterminated[0].extension, 't', sizeof unterminated[0].extension);
  auto upper = record<_t_DVConversionToPDFHandler>("upper", 50, "upper");
  upper.common.fileFilters = pdfUpper;
  upper.common.numFileFilters = 1;
  // The slot is an untyped pointer, so the compiler does not check the signature; it must match
  // the one the conversion calls it with.
  upper.common.Convert = reinterpret_cast<void*>(&convertTo);
  upper.common.GetDefaultSettings = freshSettings;
  auto star = record<_t_DVConversionToPDFHandler>("star", 10, "star");
  star.common.fileFilters = any;
  star.common.numFileFilters = 2;
  star.common.Convert = reinterpret_cast<void*>(&convertTo);
  auto odd = record<_t_DVConversionToPDFHandler>("odd", 60, "odd");
  odd.common.fileFilters = unterminated;
  odd.common.numFileFilters = 1;
  DVAppRegisterToPDFHandler(&upper);
  DVAppRegisterToPDFHandler(&star);
  DVAppRegisterToPDFHandler(&odd);
  // Settings are requested while registering, and just from the handler that has the procedure.
  // The later conversion uses that stored cabinet.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"settings upper"}));

  struct Case {
    const char* path;
    const char* handler;
  };
  const std::string longExtension = "/d/a." + std::string(40, 't');
  // Case does not matter and the last extension decides, so "a.pdf.txt" falls to the star. A dot
  // in a directory name does not count, while a name that is nothing but ".pdf" does have that
  // extension. The handler of priority 60 comes first in the list but takes just the path that
  // matches its filter.
  const Case cases[] = {{"/d/a.pdf", "upper"},    {"/d/a.PdF", "upper"},
                        {"/d/a.pdf.txt", "star"}, {"/d.pdf/noextension", "star"},
                        {"/d/.pdf", "upper"},     {longExtension.c_str(), "odd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DVConversionToPDFHandler h = DVConversionToPDFHandlerForPath(c.path);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(static_cast<const char*>(h->common.clientData), c.handler);
  }

  // Clearing the log drops the settings call made while registering, so what follows comes from
  // the conversion alone.
  gCalls.clear();
  DUPathName path = ASPathNameFromString(QStringLiteral("/d/x.pdf"));
  ASSERT_NE(path, nullptr);
  DDDoc out = nullptr;
  EXPECT_EQ(DVConversionConvertToPDF(0, path, DUGetDefaultFileSys(), &out, nullptr), 1);
  DUFileSysReleasePath(nullptr, path);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"convert upper with settings"}));
}

TEST_F(Conversions, OnlyAStarHandlerTakesAFileWithoutExtension)
{
  const _t_DVConversionFileFilter txt[] = {{"txt"}};
  auto r = record<_t_DVConversionToPDFHandler>("txt", 0, "txt");
  r.common.fileFilters = txt;
  r.common.numFileFilters = 1;
  DVAppRegisterToPDFHandler(&r);
  // With no star handler registered, a name without an extension finds nothing, while ".TXT" still
  // matches "txt".
  EXPECT_EQ(DVConversionToPDFHandlerForPath("/d/README"), nullptr);
  EXPECT_NE(DVConversionToPDFHandlerForPath("/d/README.TXT"), nullptr);
}

TEST_F(Conversions, SettingsBelongToTheKeptEntryOnly)
{
  auto r = record<_t_DVConversionFromPDFHandler>("with settings", 1);
  r.common.GetDefaultSettings = freshSettings;
  DVAppRegisterFromPDFHandler(&r);
  DVConversionFromPDFHandler kept = DVGetFromPDFHandler(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(DVConversionGetFromPDFSetting(kept), nullptr);
  // The copy has the same contents at another address and gets no settings, so the lookup goes by
  // the entry's identity. An entry of the other kind is not found either.
  _t_DVConversionFromPDFHandler copy = *kept;
  EXPECT_EQ(DVConversionGetFromPDFSetting(&copy), nullptr);
  EXPECT_EQ(DVConversionGetToPDFSetting(reinterpret_cast<DVConversionToPDFHandler>(kept)), nullptr);
  // Empty slots answer 0.
  EXPECT_EQ(
      DVConversionConvertFromPDFWithHandler(kept, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
      0);
  EXPECT_EQ(DVConversionConvertStreamFromStructNodeWithHandler(kept, nullptr, 0, nullptr, nullptr,
                                                               nullptr, nullptr),
            0);
}

TEST_F(Conversions, StreamsGoToTheFirstHandlerListingTheMimeTypeInAnyCase)
{
  char types[2][256] = {"text/plain", {}};
  // The second type fills its field without a terminator, and the 256 letters requested below
  // still match it.
  std::memset(types[1], 'm', sizeof types[1]);
  auto r = record<_t_DVConversionToPDFHandler>("stream", 0, "stream");
  r.mimeTypes = types;
  r.numMimeTypes = 2;
  r.ConvertStream = convertStream;
  DVAppRegisterToPDFHandler(&r);
  char arg[] = "arg";
  EXPECT_EQ(DVConversionConvertStreamToPDF(0, "TEXT/Plain", arg, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(DVConversionConvertStreamToPDF(0, std::string(256, 'm').c_str(), arg, nullptr, nullptr,
                                           nullptr),
            1);
  // A type that no handler lists answers 0 without calling one, which is why the log holds two
  // entries after three requests.
  EXPECT_EQ(DVConversionConvertStreamToPDF(0, "image/png", arg, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"stream stream arg", "stream stream arg"}));
}

} // namespace
