/*
 * Exercises the viewer's system-level calls: cursors, input state, time text, handle hit tests,
 * special folders and identity texts. Several of them keep process-wide state, such as the cursor
 * image folder, the cursor apply procedure and the input state, so a test that installs its own
 * value puts back a null or empty one as its last step. The folder tests share a fixture that
 * deletes the application data folder first, so whether something exists depends on what the test
 * itself creates. Texts and paths handed out belong to the test, which frees each with the call
 * that matches its kind.
 */
#include "Common/StringConv.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVIdentity.h"
#include "DVAPI/DVSpecialFolder.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVSysServices.h"
#include "ViewerTestSupport.h"
#include "common/TestEnv.h"

#include <folvane/du.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's run-time; its header is not installed with GCC.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>

namespace {

// Turns the opaque handle back into the Qt cursor, so that shape, hot spot and pixmap can be
// looked at.
QCursor* Q(DVCursor c)
{
  return DVCursorToQCursor(c);
}

TEST(Cursors, StandardNumbersMapToShapesOrCachedImages)
{
  // Starts out empty, so every cursor found before the first image is saved below comes from
  // something other than a file in this folder.
  QTemporaryDir images;
  ASSERT_TRUE(images.isValid());
  DVSysSetCursorImageFolder(images.path());

  EXPECT_EQ(DVSysGetStandardCursor(1007), nullptr);
  EXPECT_EQ(DVSysGetStandardCursor(1101), nullptr);
  EXPECT_EQ(DVSysGetStandardCursor(2000), nullptr);
  // Two numbers can answer with the very same handle: 1201 is another number for 1100, not a copy
  // of it.
  EXPECT_EQ(DVSysGetStandardCursor(1201), DVSysGetStandardCursor(1100));
  EXPECT_EQ(Q(DVSysGetStandardCursor(1100))->shape(), Qt::PointingHandCursor);
  // These numbers map to shapes Qt draws itself. They need no image file, which is why they answer
  // while the folder is still empty.
  const std::pair<int32_t, Qt::CursorShape> shapes[] = {
      {0, Qt::ArrowCursor},         {1, Qt::IBeamCursor},        {33, Qt::SizeHorCursor},
      {35, Qt::SizeVerCursor},      {1000, Qt::CrossCursor},     {1002, Qt::OpenHandCursor},
      {1012, Qt::ClosedHandCursor}, {1118, Qt::ForbiddenCursor}, {1215, Qt::SizeVerCursor}};
  for (const auto& [number, shape] : shapes)
    EXPECT_EQ(Q(DVSysGetStandardCursor(number))->shape(), shape) << number;
  // 1213 is a bitmap cursor although the folder holds no image, so its picture is not read from
  // there. The assertion keeps the next line from using a null pointer.
  ASSERT_NE(DVSysGetStandardCursor(1213), nullptr);
  EXPECT_EQ(Q(DVSysGetStandardCursor(1213))->shape(), Qt::BitmapCursor);

  // No image yet: null, and nothing kept, so the next request tries again.
  EXPECT_EQ(DVSysGetStandardCursor(1003), nullptr);
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(images.filePath(QStringLiteral("cur_zoom_in.png"))));
  ASSERT_TRUE(image.save(images.filePath(QStringLiteral("cur_size_nwse.png"))));
  // The same number gave null a few lines above. A kept failure would show here as a null that
  // never goes away.
  DVCursor zoom = DVSysGetStandardCursor(1003);
  ASSERT_NE(zoom, nullptr);
  // The second request gives the same handle, so a cursor is made once and then reused.
  EXPECT_EQ(DVSysGetStandardCursor(1003), zoom);
  // The image saved above is a plain black square that says nothing of a hot spot, so (13, 11)
  // belongs to number 1003 itself.
  EXPECT_EQ(Q(zoom)->hotSpot(), QPoint(13, 11));
  // Numbers that share an image keep a cursor each.
  EXPECT_NE(DVSysGetStandardCursor(1008), nullptr);
  // Both numbers read cur_size_nwse.png, yet their handles must differ.
  EXPECT_NE(DVSysGetStandardCursor(1008), DVSysGetStandardCursor(1204));

  // Another folder: its own images, and the cursors handed out stay usable.
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  DVSysSetCursorImageFolder(other.path());
  // The new folder is empty, so null here shows that the cursor cached from the first folder no
  // longer answers for 1003.
  EXPECT_EQ(DVSysGetStandardCursor(1003), nullptr);
  // The old handle is used after the folder changed: a cursor given out must outlive the cache
  // that made it.
  EXPECT_EQ(Q(zoom)->hotSpot(), QPoint(13, 11));
  DVSysSetCursorImageFolder(QString());
}

// The program's own cursor images: every standard number gives a cursor, and
// each drawn one has something visible around a hot spot inside it.
TEST(Cursors, EveryStandardNumberHasAShownCursor)
{
  DVSysSetCursorImageFolder(QStringLiteral(VIEWER_RESOURCES "/images"));
  const int32_t numbers[] = {0,    1,    33,   34,   35,   36,   37,   1000, 1001, 1002, 1003,
                             1004, 1005, 1006, 1008, 1011, 1012, 1100, 1111, 1112, 1113, 1114,
                             1115, 1116, 1117, 1118, 1119, 1201, 1202, 1203, 1204, 1205, 1206,
                             1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217,
                             1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307};
  for (int32_t number : numbers) {
    const QCursor* cursor = Q(DVSysGetStandardCursor(number));
    ASSERT_NE(cursor, nullptr) << number;
    // Only bitmap cursors carry a pixmap that can be measured; a cursor with one of Qt's own
    // shapes is done once it is known to exist.
    if (cursor->shape() != Qt::BitmapCursor)
      continue;
    const QPixmap pixmap = cursor->pixmap();
    ASSERT_FALSE(pixmap.isNull()) << number;
    // Hot spots are in logical pixels while the pixmap may be denser. At a ratio of 2, a 64 by 64
    // pixmap gives a 32 by 32 rectangle, which contains points from 0 to 31 each way.
    const QRect logical(QPoint(), (pixmap.deviceIndependentSize()).toSize());
    EXPECT_TRUE(logical.contains(cursor->hotSpot())) << number;
    if (number == 1213 || number == 1216)
      continue;
    // Drawn sharp for the screen; the hidden cursor alone shows nothing.
    EXPECT_EQ(logical.size(), QSize(32, 32)) << number;
    EXPECT_EQ(pixmap.devicePixelRatio(), qGuiApp->devicePixelRatio()) << number;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Both a dark and a light pixel are wanted, so that the cursor shows on light and on dark
    // pages. Only fully opaque pixels count, which leaves out the blended ones at soft edges.
    bool black = false;
    bool white = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        black = black || (qAlpha(pixel) == 255 && qGray(pixel) < 32);
        white = white || (qAlpha(pixel) == 255 && qGray(pixel) > 224);
      }
    // The expectation turns round for 1203: it must lack at least one of the two, while every
    // other number that gets this far must have both.
    EXPECT_EQ(black && white, number != 1203) << number;
  }
  DVSysSetCursorImageFolder(QString());
}

// Shapes in the order they were applied, filled by recordCursor in place of a real change on the
// screen.
std::vector<Qt::CursorShape> gApplied;
void recordCursor(const QCursor& cursor)
{
  gApplied.push_back(cursor.shape());
}

TEST(Cursors, NullSetsTheArrowAndBecomesTheLastCursor)
{
  DVSysSetCursorApplyProc(recordCursor);
  gApplied.clear();
  DVSysSetCursor(DVSysGetStandardCursor(1002));
  DVSysSetLastCursor();
  DVSysSetCursor(nullptr);
  DVSysSetLastCursor();
  // Traced: setting 1002 applies the open hand and asking for the last cursor applies it again;
  // setting null applies the arrow, and the last cursor is then the arrow too, not the open hand.
  EXPECT_EQ(gApplied, (std::vector<Qt::CursorShape>{Qt::OpenHandCursor, Qt::OpenHandCursor,
                                                    Qt::ArrowCursor, Qt::ArrowCursor}));
  // After null was set, the current cursor reads back as the handle of standard number 0 and not
  // as null.
  EXPECT_EQ(DVSysGetCursor(), DVSysGetStandardCursor(0));
  DVSysSetCursorApplyProc(nullptr);
}

// Input state with settable fields: a test writes modifiers or buttons, and the next query reads
// them through the two overrides.
class FakeInput final : public DVInputState {
public:
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }
  Qt::KeyboardModifiers modifiers;
  Qt::MouseButtons buttons;
};

TEST(Input, ModifiersMapCommandToCtrlControlToMetaOptionToAlt)
{
  FakeInput input;
  // The service is given the address of a local object, so the null at the end must be set before
  // that object goes out of scope.
  DVSetInputState(&input);
  // Each flag is one bit, and combinations add up: Shift is 1 and Alt is 8, so both give 9. The
  // keypad modifier has no bit, so keypad with Control stays 4.
  const std::pair<Qt::KeyboardModifiers, uint32_t> cases[] = {
      {Qt::NoModifier, 0},
      {Qt::ShiftModifier, 1},
      {Qt::MetaModifier, 2},
      {Qt::ControlModifier, 4},
      {Qt::AltModifier, 8},
      {Qt::ShiftModifier | Qt::AltModifier, 9},
      {Qt::KeypadModifier | Qt::ControlModifier, 4},
  };
  for (const auto& [modifiers, flags] : cases) {
    input.modifiers = modifiers;
    EXPECT_EQ(DVSysGetModifiers(), flags);
  }
  // The button counts as down only when the left one is pressed alone; left and right together
  // answer 0.
  const std::pair<Qt::MouseButtons, DUBool> buttons[] = {
      {Qt::LeftButton, 1},
      {Qt::RightButton, 0},
      {Qt::LeftButton | Qt::RightButton, 0},
      {Qt::NoButton, 0},
  };
  for (const auto& [pressed, down] : buttons) {
    input.buttons = pressed;
    EXPECT_EQ(DVSysMouseIsStillDown(), down);
  }
  DVSetInputState(nullptr);
}

TEST(Services, TimeTextHasNoLeadingZerosAndIsCut)
{
  // The fields run from year to second, as the expected text shows: 2024, 3, 5, then 9, 7, 2, with
  // no padding to two digits.
  _t_DUTimeRec time{2024, 3, 5, 9, 7, 2, 0, 0, 0};
  char* text = DVSysAllocTimeStringFromTimeRec(&time);
  EXPECT_STREQ(text, "2024-3-5 9:7:2");
  DUfree(text);
  // Six fields of the widest 16-bit value take 6 characters each, plus 5 separators: 41
  // characters, of which 31 are kept.
  _t_DUTimeRec wide{-32768, -32768, -32768, -32768, -32768, -32768, 0, 0, 0};
  text = DVSysAllocTimeStringFromTimeRec(&wide);
  EXPECT_EQ(std::strlen(text), 31u);
  DUfree(text);
}

TEST(Services, HandleHitTest)
{
  struct Case {
    DUBool mid;
    int32_t x, y;
    int16_t expected;
  };
  // The rectangle runs from (0, 0) to (100, 60). Corners count 1 to 4 from (0, 0) by way of (100,
  // 0), and the middles of the sides 5 to 8 from the side at y = 0, but only with mid set: (50, 2)
  // gives 5 with it and 0 without. Inside but on no handle is 0 and outside is -1. The far edge
  // still belongs to the rectangle: (100, 60) hits corner 3, (101, 60) is outside.
  const Case cases[] = {
      {1, 3, 3, 1},   {0, 3, 3, 1},     {1, 50, 2, 5},   {0, 50, 2, 0},    {1, 97, 30, 6},
      {0, 97, 30, 0}, {1, 120, 30, -1}, {1, 97, 3, 2},   {1, 97, 57, 3},   {1, 3, 57, 4},
      {1, 50, 58, 7}, {1, 2, 30, 8},    {1, 100, 60, 3}, {1, 101, 60, -1}, {1, 50, 30, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DVRectHandleHitTest(0, 0, 100, 60, c.mid, c.x, c.y), c.expected)
        << c.x << "," << c.y << " mid " << c.mid;
}

TEST(Services, UnprovidedServicesAnswerFixedValues)
{
  viewer_test::ScriptedAlerts alerts;
  EXPECT_EQ(DVSysGetIconFromFilename(nullptr, 0), nullptr);
  EXPECT_EQ(DVSysGetUsePenForInput(), 1);
  // The two calls above must answer quietly; only the request for a thread below raises an alert.
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(DVSysBeginThread(nullptr, nullptr), 0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("AVSysBeginThread is not implemented yet!"));
}

// Bytes the process's heap holds now.
static size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer replaces the allocator, so the C library's own counters would not describe this
  // heap.
  return __sanitizer_get_current_allocated_bytes();
#else
  // Large blocks are mapped on their own and counted in hblkhd, not in uordblks. Without the sum,
  // the 16 MiB name of the next test could go unseen.
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

TEST(Services, DestInfoDestroyFreesOnlyTheName)
{
  // A name large enough to stand out of the heap's other traffic.
  constexpr size_t kNameBytes = 16 << 20;
  _t_DVDestInfo info{};
  info.size = sizeof info;
  // Allocated with the library's own DUmalloc because DVDestInfoDestroy is what frees it.
  info.namedDest = static_cast<char*>(DUmalloc(kNameBytes));
  std::memset(info.namedDest, 'n', kNameBytes);
  info.nameLength = 7;
  info.pageNum = 3;
  // Copied before the call, so that the plain fields can be compared afterwards: destroying must
  // leave size, nameLength and pageNum as they were.
  const _t_DVDestInfo before = info;
  const size_t inUse = heapInUse();
  DVDestInfoDestroy(&info); // the record is on the stack: freeing it would abort
  EXPECT_GE(inUse - heapInUse(), kNameBytes) << "the name's bytes are freed";
  EXPECT_EQ(info.size, before.size);
  EXPECT_EQ(info.nameLength, before.nameLength);
  EXPECT_EQ(info.pageNum, before.pageNum);

  // Null and a record without a name are both accepted and do nothing.
  DVDestInfoDestroy(nullptr);
  _t_DVDestInfo empty{};
  DVDestInfoDestroy(&empty);
  EXPECT_EQ(empty.namedDest, nullptr);
}

class SpecialFolders : public testing::Test {
protected:
  // Each test starts without the user's folders.
  void SetUp() override { QDir(base()).removeRecursively(); }
  QString base() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
  // Takes over the path: it is released here once its text is copied, so the caller must not use
  // it again.
  static QString pathOf(DUFileSys fs, DUPathName path)
  {
    const QString s = NSStringFromASPath(fs, path);
    DUFileSysReleasePath(fs, path);
    return s;
  }
};

TEST_F(SpecialFolders, UserFoldersLiveUnderTheTemporaryHome)
{
  const QString home = QString::fromStdString(tessarin::test::processTempRoot());
  ASSERT_TRUE(base().startsWith(home)) << base().toStdString();

  DUFileSys fs = nullptr;
  DUPathName path = nullptr;
  // Not there yet: 2 and no path.
  EXPECT_EQ(DVAcquireSpecialFolderPathName(0, 2, 0, &fs, &path), 2);
  EXPECT_EQ(path, nullptr);
  EXPECT_NE(fs, nullptr);
  // Created on request.
  ASSERT_EQ(DVAcquireSpecialFolderPathName(0, 2, 1, &fs, &path), 0);
  EXPECT_EQ(pathOf(fs, path), base() + QStringLiteral("/Preferences"));
  EXPECT_TRUE(QFileInfo(base() + QStringLiteral("/Preferences")).isDir());

  // Documents is answered without testing that it exists.
  ASSERT_EQ(DVAcquireSpecialFolderPathName(0, 4, 0, &fs, &path), 0);
  EXPECT_EQ(pathOf(fs, path), base() + QStringLiteral("/Documents"));
  // Shows that the answer above neither needed nor made the folder.
  EXPECT_FALSE(QFileInfo::exists(base() + QStringLiteral("/Documents")));

  // The file system output may be null. The path is then released with a null file system too.
  ASSERT_EQ(DVAcquireSpecialFolderPathName(0, 11, 0, nullptr, &path), 0);
  EXPECT_EQ(pathOf(nullptr, path), QDir::tempPath());
  EXPECT_TRUE(QDir::tempPath().startsWith(home));

  // A file that is already a file is no folder.
  QDir().mkpath(base());
  // Takes the name that folder 3 would have, so the request meets a file where a directory is
  // expected.
  QFile plain(base() + QStringLiteral("/Sequences"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // Answers 2, the same as for a missing folder, and accepts null for both outputs.
  EXPECT_EQ(DVAcquireSpecialFolderPathName(0, 3, 0, nullptr, nullptr), 2);
}

TEST_F(SpecialFolders, UnknownPlacesFailButStillGiveTheFileSystem)
{
  // The first pair spells out its type so that the bare braces after it can follow. Folder 3 is
  // known in category 0 but not in category 1, so it is the combination that counts.
  for (const auto& [category, folder] : {std::pair{0, 6}, {2, 0}, {1, 3}, {0, 99}}) {
    DUFileSys fs = nullptr;
    DUPathName path = nullptr;
    // Creation is asked for, but an unknown place still gives 4 rather than a new folder.
    EXPECT_EQ(DVAcquireSpecialFolderPathName(category, folder, 1, &fs, &path), 4);
    EXPECT_EQ(fs, DUGetDefaultFileSys());
    EXPECT_EQ(path, nullptr);
  }
}

TEST_F(SpecialFolders, ApplicationFoldersAnswerEvenWhenTheyCannotBeMade)
{
  DUPathName path = nullptr;
  ASSERT_EQ(DVAcquireSpecialFolderPathName(1, 8, 0, nullptr, &path), 0);
  // Only the end of the path is compared; the folder in front of it is left open.
  EXPECT_TRUE(pathOf(nullptr, path).endsWith(QStringLiteral("/plug_ins")));
  ASSERT_EQ(DVAcquireSpecialFolderPathName(1, 5, 1, nullptr, &path), 0);
  EXPECT_TRUE(pathOf(nullptr, path).endsWith(QStringLiteral("/Javascripts")));
}

TEST_F(SpecialFolders, SpecialFilesCreateTheirFolderAndReportExistence)
{
  DUFileSys fs = nullptr;
  DUPathName path = nullptr;
  // Unlike a missing folder, a missing file gives 2 together with a usable path, which is what
  // lets a caller create the file.
  ASSERT_EQ(DVAcquireSpecialFilePathName(0, 17, "store.dat", &fs, &path), 2);
  const QString file = pathOf(fs, path);
  EXPECT_EQ(file, base() + QStringLiteral("/Security/store.dat"));
  EXPECT_TRUE(QFileInfo(base() + QStringLiteral("/Security")).isDir());

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  DUText name = DUTextFromEncoded("store.dat", DU_HOST_UTF8);
  // The variant that takes a text object finds the file made above, so the answer changes from 2
  // to 0. The path is not needed here and is released directly.
  EXPECT_EQ(DVAcquireSpecialFilePathNameWithDUText(0, 17, name, &fs, &path), 0);
  DUFileSysReleasePath(fs, path);
  DUTextDestroy(name);

  // The variable still holds the released pointer. Clearing it lets the check below show that the
  // failing call wrote no path.
  path = nullptr;
  EXPECT_EQ(DVAcquireSpecialFilePathName(0, 6, "x", &fs, &path), 4);
  EXPECT_EQ(path, nullptr);
}

TEST(Identity, TextsAreKeptUnderBareIdentityKeys)
{
  DUText text = DUTextFromEncoded("Ada", DU_HOST_UTF8);
  DVIdentitySetText(1, text);
  DVIdentitySetText(9, text);
  // Index 1 is stored under the plain key identity.name, read here with no section given.
  EXPECT_EQ(DVAppGetPrefNSString(nullptr, "identity.name"), QStringLiteral("Ada"));

  DUText out = DUTextFromEncoded("old", DU_HOST_UTF8);
  // The text passed in is refilled and returned as the same object, so "old" must be gone and no
  // second text has to be destroyed.
  EXPECT_EQ(DVIdentityGetText(1, out), out);
  EXPECT_EQ(NSStringFromASText(out), QStringLiteral("Ada"));
  // The text still holds "Ada" from the call before, so finding it empty shows that index 9 was
  // not kept and that reading it clears the output.
  DVIdentityGetText(9, out);
  EXPECT_TRUE(DUTextIsEmpty(out));
  DVIdentityGetText(5, out); // never set
  EXPECT_TRUE(DUTextIsEmpty(out));
  EXPECT_EQ(DVIdentityGetText(0, nullptr), nullptr);
  DUTextDestroy(out);
  DUTextDestroy(text);
}

} // namespace
