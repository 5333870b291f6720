// The XMP metadata model: the note tree built from a packet, writing it
// back, arrays, merges, deletion and custom-name encoding.
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalUtil.h"
#include "xmp/YXmpDocument.h"
#include "xmp/YXmpSchemas.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Goes into the first argument of packetWith. Tests append further declarations to it after a
// space.
const QString kDc = QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

// A note of type 0 is a namespace group. Its key is the declaration, such as "xmlns:dc", its value
// is the namespace address, and its sub-items are the properties. Answers null when the model has
// no such group.
YXmpNoteDataPtr group(YAdditionalData& model, const QString& key)
{
  for (const YXmpNoteDataPtr& note : model.datas())
    if (note->type() == 0 && note->key() == key)
      return note;
  return nullptr;
}

// The property key carries its prefix, as in "dc:title". Null can mean that the group is missing
// or that the property is, so a test that relies on the note should assert it first.
YXmpNoteDataPtr property(YAdditionalData& model, const QString& groupKey, const QString& key)
{
  const YXmpNoteDataPtr g = group(model, groupKey);
  if (!g)
    return nullptr;
  for (const YXmpNoteDataPtr& child : g->subItems())
    if (child->key() == key)
      return child;
  return nullptr;
}

// getLiItems fills both lists it is given. Only the texts are compared in these tests, so the
// notes are dropped.
QStringList items(const YXmpNoteDataPtr& note)
{
  QStringList texts;
  std::vector<YXmpNoteDataPtr> found;
  note->getLiItems(texts, found);
  return texts;
}

// saveData has to come first: it brings the notes, with their changes, into the packet that
// getXmlScript then returns as text.
QString savedScript(YAdditionalData& model)
{
  model.saveData();
  return model.getXmlScript();
}

// The file object closes when the function returns, which flushes the text, so the caller can read
// the path at once.
std::string writeFile(const char* name, const QString& text)
{
  const std::string path = scratchFile(name);
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::WriteOnly);
  file.write(text.toUtf8());
  return path;
}

} // namespace

TEST(XmpModel, DublinCoreUnderAnotherPrefixIsWrittenBackUnderDc)
{
  YAdditionalData model;
  // The packet binds the prefix dcx to the Dublin Core address. The model goes by the address, so
  // the note is found under the usual prefix, both in the group key and in the property key.
  ASSERT_TRUE(model.setXmpString(
      packetWith(QStringLiteral("xmlns:dcx=\"http://purl.org/dc/elements/1.1/\""),
                 QStringLiteral("<dcx:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Report</rdf:li>"
                                "</rdf:Alt></dcx:title>"))));
  const YXmpNoteDataPtr title =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(items(title), QStringList{QStringLiteral("Report")});
  EXPECT_FALSE(group(model, QStringLiteral("xmlns:dcx")));

  const QString script = savedScript(model);
  EXPECT_TRUE(script.contains(QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"")));
  EXPECT_TRUE(script.contains(QStringLiteral("<dc:title>"))) << script.toStdString();
  // The old prefix must vanish from the tags as well as from the declaration, or the written
  // packet would use a prefix it does not declare.
  EXPECT_FALSE(script.contains(QStringLiteral("dcx")));

  // And the written packet reads back the same.
  YAdditionalData again;
  ASSERT_TRUE(again.setXmpString(script));
  EXPECT_EQ(again.genearteDocInfo()->title.toStdString(), "Report");
}

TEST(XmpModel, DescriptionsMergeAndOnlyGroupsWithWebAddressesAreWritten)
{
  YAdditionalData model;
  // Two descriptions, with one property written as an attribute, one as an element, and one group
  // whose address "urn:odd" is not a web address.
  ASSERT_TRUE(model.setXmpString(QStringLiteral(
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
      "pdf:Producer=\"Maker 1.0\" xmlns:odd=\"urn:odd\"><odd:x>1</odd:x></rdf:Description>"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
      "<xmp:CreatorTool>Tool</xmp:CreatorTool></rdf:Description>"
      "</rdf:RDF></x:xmpmeta>")));
  // The attribute-form property sits under its group as an attribute note.
  const YXmpNoteDataPtr producer =
      property(model, QStringLiteral("xmlns:pdf"), QStringLiteral("pdf:Producer"));
  ASSERT_TRUE(producer);
  EXPECT_TRUE(producer->isAttributeNode());
  // The group is left out as soon as the packet is read, so its property cannot come back on
  // saving, as the checks on the script confirm.
  EXPECT_FALSE(group(model, QStringLiteral("xmlns:odd")));
  // Necessary items were added.
  EXPECT_TRUE(property(model, QStringLiteral("xmlns:photoshop"),
                       QStringLiteral("photoshop:CaptionWriter")));
  EXPECT_TRUE(
      property(model, QStringLiteral("xmlns:xmpRights"), QStringLiteral("xmpRights:Marked")));

  const QString script = savedScript(model);
  // Both descriptions were joined into one. Only start tags match this text, so the count is the
  // number of descriptions.
  EXPECT_EQ(script.count(QStringLiteral("<rdf:Description")), 1) << script.toStdString();
  // The form of each property is kept: the attribute stays an attribute, and the element in the
  // next line stays an element.
  EXPECT_TRUE(script.contains(QStringLiteral("pdf:Producer=\"Maker 1.0\"")));
  EXPECT_TRUE(script.contains(QStringLiteral("<xmp:CreatorTool>Tool</xmp:CreatorTool>")));
  EXPECT_FALSE(script.contains(QStringLiteral("urn:odd")));
  EXPECT_FALSE(script.contains(QStringLiteral("odd:x")));
  // Empty necessary items are declared but not written.
  EXPECT_TRUE(script.contains(QStringLiteral("xmlns:photoshop=")));
  EXPECT_FALSE(script.contains(QStringLiteral("photoshop:CaptionWriter")));
}

TEST(XmpModel, SetLiItemsSplitsSeqAndBagAndTouchesOnlyTheDefaultAlternative)
{
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc, QStringLiteral("<dc:subject><rdf:Bag><rdf:li>old</rdf:li></rdf:Bag></dc:subject>"
                          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li>"
                          "<rdf:li xml:lang=\"de\">Alt</rdf:li></rdf:Alt></dc:title>"))));
  const YXmpNoteDataPtr subject =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:subject"));
  // For a Bag the text is cut at each semicolon. The empty piece in the middle becomes an empty
  // item, but the one after the last semicolon does not, so "a;b;;d;" gives four items.
  // YPrefsData::splitValue differs here, as it drops all empty pieces.
  subject->setLiItems(QStringLiteral("a;b;;d;"));
  EXPECT_EQ(items(subject), (QStringList{"a", "b", "", "d"}));

  const YXmpNoteDataPtr title =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:title"));
  // An Alt is not split: the whole text, semicolon included, replaces the x-default alternative,
  // and the German one stays.
  title->setLiItems(QStringLiteral("New;Text"));
  // The first sub-item of the property is its container. altChildren lists the alternatives as
  // "[language]:text".
  const QStringList alternatives = title->subItems().front()->altChildren();
  EXPECT_EQ(alternatives, (QStringList{"[x-default]:New;Text", "[de]:Alt"}));
}

TEST(XmpModel, ArrayTextsNormaliseLineBreaks)
{
  YAdditionalData model;
  // An XML parser turns a literal \r\n into \n, so the carriage return is written as &#13; to
  // reach the model.
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc, QStringLiteral("<dc:subject><rdf:Bag><rdf:li>one\ntwo</rdf:li>"
                          "<rdf:li>three&#13;\nfour\nfive</rdf:li></rdf:Bag></dc:subject>"))));
  // A text with only \n gets \r\n. The second text already holds a \r\n and is left as it is, so
  // its later lone \n stays.
  EXPECT_EQ(items(property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:subject"))),
            (QStringList{"one\r\ntwo", "three\r\nfour\nfive"}));
}

TEST(XmpModel, DeletingOneAlternativeLeavesTheOthers)
{
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc, QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Main</rdf:li>"
                          "<rdf:li xml:lang=\"de\">Haupt</rdf:li></rdf:Alt></dc:title>"
                          "<dc:subject><rdf:Bag><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Bag>"
                          "</dc:subject>"))));
  // The outline shows each alternative as a line carrying the container.
  const YXmpNoteDataPtr title =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:title"));
  const YXmpNoteDataPtr alt = title->subItems().front();
  auto root = std::make_shared<YXmpTreeItem>();
  YXmpTreeItemPtr titleLine = root->addChildWithTitle(title->title());
  titleLine->data = title;
  // Both lines carry the same container note, so the note cannot tell which alternative is meant.
  for (const QString& text : alt->altChildren())
    titleLine->addChildWithTitle(text)->data = alt;

  // The line passed in picks the alternative: the second one is "[de]:Haupt", and only that goes.
  ASSERT_TRUE(model.deleteItem(titleLine->children[1], alt));
  EXPECT_EQ(alt->altChildren(), QStringList{QStringLiteral("[x-default]:Main")});
  EXPECT_EQ(model.genearteDocInfo()->title.toStdString(), "Main");

  // A Bag line carries its item: deleting it removes that value.
  const YXmpNoteDataPtr subject =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:subject"));
  YXmpTreeItemPtr subjectLine = root->addChildWithTitle(subject->title());
  subjectLine->data = subject;
  // The property's first sub-item is the Bag, and the Bag's sub-items are the values, so index 1
  // is "B".
  const YXmpNoteDataPtr second = subject->subItems().front()->subItems()[1];
  YXmpTreeItemPtr secondLine = subjectLine->addChildWithTitle(QStringLiteral("[2]:B"));
  secondLine->data = second;
  ASSERT_TRUE(model.deleteItem(secondLine, second));
  EXPECT_EQ(items(subject), QStringList{QStringLiteral("A")});

  // A table namespace group loses only its deletable properties.
  const YXmpNoteDataPtr dc = group(model, QStringLiteral("xmlns:dc"));
  // A whole group can be deleted without an outline line. The title is emptied, while the group
  // note stays with its address.
  ASSERT_TRUE(model.deleteItem(nullptr, dc));
  EXPECT_TRUE(title->isValueEmpty());
  EXPECT_EQ(dc->value().toStdString(), "http://purl.org/dc/elements/1.1/");
}

TEST(XmpModel, MergesAppendJoinsArraysAndReplaceWins)
{
  const QString kept = packetWith(
      kDc + QStringLiteral(" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""),
      QStringLiteral("<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag>"
                     "</dc:subject><pdf:Producer>Kept</pdf:Producer>"));
  // Shares "b" with the kept packet and adds "c", and it has another Producer, so both the joining
  // of arrays and the choice between single values can be seen.
  const std::string other = writeFile(
      "other.xmp",
      packetWith(kDc + QStringLiteral(" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""),
                 QStringLiteral("<dc:subject><rdf:Bag><rdf:li>b</rdf:li><rdf:li>c</rdf:li>"
                                "</rdf:Bag></dc:subject><pdf:Producer>Other</pdf:Producer>")));

  YAdditionalData appended;
  ASSERT_TRUE(appended.setXmpString(kept));
  EXPECT_TRUE(appended.appendXmpFileName(QString::fromStdString(other)));
  EXPECT_TRUE(appended.isModified());
  // The shared "b" appears once, and the new "c" goes to the end.
  EXPECT_EQ(items(property(appended, QStringLiteral("xmlns:dc"), QStringLiteral("dc:subject"))),
            (QStringList{"a", "b", "c"}));
  // On append a single value that is already there wins over the one in the file. On replace,
  // below, the file's value wins.
  EXPECT_EQ(appended.genearteDocInfo()->producer.toStdString(), "Kept");

  YAdditionalData replaced;
  ASSERT_TRUE(replaced.setXmpString(kept));
  EXPECT_TRUE(replaced.replaceXmpFileName(QString::fromStdString(other)));
  EXPECT_EQ(replaced.genearteDocInfo()->producer.toStdString(), "Other");
  // The merged notes are written into the kept packet.
  EXPECT_TRUE(savedScript(replaced).contains(QStringLiteral("<rdf:li>c</rdf:li>")));

  YAdditionalData broken;
  // The root is never closed, so the parse fails. The model is then not ready, has no notes, and
  // gives a null script.
  EXPECT_FALSE(broken.setXmpString(QStringLiteral("<x:xmpmeta>")));
  EXPECT_FALSE(broken.isDocReady());
  EXPECT_TRUE(broken.datas().empty());
  EXPECT_TRUE(broken.getXmlScript().isNull());
  // A file that cannot be read changes nothing, not even the modified mark.
  EXPECT_FALSE(broken.appendXmpFileName(QStringLiteral("/no/such.xmp")));
  EXPECT_FALSE(broken.replaceXmpFileName(QStringLiteral("/no/such.xmp")));
  EXPECT_FALSE(broken.isModified());
}

TEST(XmpModel, CustomNamesEncodeToXmlNamesAndBack)
{
  struct Case {
    QString name;
    QString encoded;
  } cases[] = {
      {QStringLiteral("Plain_Name-2"), QStringLiteral("Plain_Name-2")},
      {QStringLiteral("2nd"), QStringLiteral("\u21820032nd")},
      {QStringLiteral("a b"), QStringLiteral("a\u21820020b")},
      {QStringLiteral("Größe"), QStringLiteral("Gr\u218200f6\u218200dfe")},
      {QStringLiteral("-x"), QStringLiteral("\u2182002dx")},
  };
  for (const Case& c : cases) {
    // A copy, because encodeXmlString changes its argument in place and the original is needed for
    // the way back.
    QString text = c.name;
    YAdditionalUtil::encodeXmlString(text);
    EXPECT_EQ(text, c.encoded) << c.name.toStdString();
    EXPECT_EQ(YAdditionalUtil::decodeXmlString(text), c.name);
  }
  // A mark followed by fewer than four digits, or by characters that are not hex digits, is no
  // code and stays in the text unchanged.
  EXPECT_EQ(YAdditionalUtil::decodeXmlString(QStringLiteral("a\u218200")),
            QStringLiteral("a\u218200"));
  EXPECT_EQ(YAdditionalUtil::decodeXmlString(QStringLiteral("a\u2182zz00b")),
            QStringLiteral("a\u2182zz00b"));
}

TEST(XmpModel, SetPropertyValueWritesAttributeAndElementFormsInPlaceOrAddsAnElement)
{
  const QString pdf = QStringLiteral("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"");
  // The property is present as an attribute, present as an element, or absent. The last packet
  // does not even declare the pdf namespace, and an element is added.
  const struct {
    QString declarations, body, written;
  } cases[] = {
      {pdf + QStringLiteral(" pdf:Producer=\"Old\""), QString(),
       QStringLiteral("pdf:Producer=\"New\"")},
      {pdf, QStringLiteral("<pdf:Producer>Old</pdf:Producer>"),
       QStringLiteral("<pdf:Producer>New</pdf:Producer>")},
      {kDc, QString(), QStringLiteral("<pdf:Producer>New</pdf:Producer>")},
  };
  for (const auto& c : cases) {
    YAdditionalData model;
    ASSERT_TRUE(model.setXmpString(packetWith(c.declarations, c.body)));
    model.setPropertyValue(YXmpSchemas::kAdobePdf, QStringLiteral("pdf:Producer"),
                           QStringLiteral("New"));
    const QString script = savedScript(model);
    EXPECT_TRUE(script.contains(c.written)) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("Old"))) << script.toStdString();
    // An element names the property in its start and end tags, an attribute only once. Any higher
    // count would mean that the value was written in a second place.
    EXPECT_EQ(script.count(QStringLiteral("pdf:Producer")), c.written.count(u'<') ? 2 : 1);
  }
}

TEST(XmpModel, WrittenPacketKeepsItsWrapperAndTheDescriptionsAbout)
{
  const QString head =
      QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n");
  const QString tail = QStringLiteral("\n          \n<?xpacket end=\"w\"?>");
  for (const QString& about : {QString(), QStringLiteral("uuid:5d1f")}) {
    YAdditionalData model;
    QString packet = packetWith(kDc, QStringLiteral("<dc:format>application/pdf</dc:format>"));
    // packetWith writes an empty rdf:about, which is exchanged here. In the first round the text
    // is replaced by itself.
    packet.replace(QStringLiteral("rdf:about=\"\""), QStringLiteral("rdf:about=\"%1\"").arg(about));
    ASSERT_TRUE(model.setXmpString(head + packet + tail));
    const QString script = savedScript(model);
    EXPECT_TRUE(script.startsWith(head + QStringLiteral("<x:xmpmeta"))) << script.toStdString();
    // The root's text ends with a line break of its own, and the tail follows with the break and
    // the padding it came with.
    EXPECT_TRUE(script.endsWith(QStringLiteral("</x:xmpmeta>\n") + tail)) << script.toStdString();
    // An empty rdf:about is written too, although script() leaves out other empty attributes.
    EXPECT_TRUE(script.contains(QStringLiteral("<rdf:Description rdf:about=\"%1\"").arg(about)))
        << script.toStdString();
  }
}

TEST(XmpModel, DeletionRefusesWhatItCannotDeleteAndClearsAWholeGroupOutsideTheTable)
{
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc + QStringLiteral(" xmlns:ex=\"http://example.com/ns/\""),
      QStringLiteral("<dc:format>application/pdf</dc:format><ex:a>1</ex:a><ex:b>2</ex:b>"))));
  const YXmpNoteDataPtr format =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:format"));
  ASSERT_TRUE(format);

  // With neither a line nor a note there is nothing to delete, and the answer is no.
  EXPECT_FALSE(model.deleteItem(nullptr, nullptr));
  // A key that cannot be deleted stays, and the answer is still yes.
  EXPECT_TRUE(model.deleteItem(nullptr, format));
  EXPECT_FALSE(format->isValueEmpty());
  // A group that is not one of the document's own is refused.
  EXPECT_FALSE(model.deleteItem(
      nullptr, YXmpNoteData::make(0, QStringLiteral("xmlns:ex"),
                                  QStringLiteral("http://example.com/ns/"), QStringLiteral("ex"))));
  // A group outside the namespace table goes whole.
  const YXmpNoteDataPtr ex = group(model, QStringLiteral("xmlns:ex"));
  ASSERT_TRUE(ex);
  EXPECT_TRUE(model.deleteItem(nullptr, ex));
  // The note taken before the deletion can still be used, and it is now empty.
  EXPECT_TRUE(ex->isValueEmpty());

  const QString script = savedScript(model);
  EXPECT_TRUE(script.contains(QStringLiteral("<dc:format>application/pdf</dc:format>")));
  // Looks for elements only; whether the ex declaration stays is not checked.
  EXPECT_FALSE(script.contains(QStringLiteral("<ex:"))) << script.toStdString();
}

TEST(XmpModel, StandardizingTurnsAValueIntoAnArrayAndLeavesArraysAlone)
{
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc, QStringLiteral("<dc:subject>one</dc:subject>"
                          "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>"))));
  const YXmpNoteDataPtr subject =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:subject"));
  // The given value becomes the only item of the new Bag, and the old plain value "one" is gone.
  subject->standardizeToArrayWithValue(QStringLiteral("two"), QStringLiteral("rdf:Bag"));
  // The array type is 2 for a Bag and, as the creator below shows, 1 for a Seq.
  EXPECT_EQ(subject->arrayType(), 2);
  EXPECT_EQ(items(subject), QStringList{QStringLiteral("two")});

  const YXmpNoteDataPtr creator =
      property(model, QStringLiteral("xmlns:dc"), QStringLiteral("dc:creator"));
  // The property is already an array, so both arguments are ignored: it does not become a Bag, and
  // "Bob" is not added.
  creator->standardizeToArrayWithValue(QStringLiteral("Bob"), QStringLiteral("rdf:Bag"));
  EXPECT_EQ(creator->arrayType(), 1);
  EXPECT_EQ(items(creator), QStringList{QStringLiteral("Ann")});

  // Without children: a titled Alt whose one item is the default language.
  YXmpNoteDataPtr rights =
      YXmpNoteData::make(1, QStringLiteral("dc:rights"), QString(), QStringLiteral("dc"));
  rights->standardizeToArrayWithValue(QStringLiteral("Mine"), QStringLiteral("rdf:Alt"));
  // The title gains the kind of container, since a new Alt has been put under the property.
  EXPECT_EQ(rights->title().toStdString(), "dc:rights (alt container)");
  EXPECT_EQ(rights->subItems().front()->altChildren(),
            QStringList{QStringLiteral("[x-default]:Mine")});

  // The script puts a line break after each tag that encloses other elements. Taking the breaks
  // out lets the whole nesting be matched as one string.
  const QString script = savedScript(model).remove(u'\n');
  EXPECT_TRUE(script.contains(
      QStringLiteral("<dc:subject><rdf:Bag><rdf:li>two</rdf:li></rdf:Bag></dc:subject>")))
      << script.toStdString();
}
