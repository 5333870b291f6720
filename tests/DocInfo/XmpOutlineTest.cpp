// The metadata outline built from the note tree.
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Goes into the first argument of packetWith, beside any other namespace declarations a test
// needs, so that the dc: elements in the test bodies have a bound prefix.
const QString kDc = QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

// The lines under the dc group's property whose title starts with key.
YXmpTreeItemPtr line(const YXmpTreeItemPtr& root, const QString& key)
{
  // Only the second level is searched: the root's children are groups, and group titles are not
  // compared. The first match in tree order wins, and matching by prefix lets the key "dc:format"
  // find the title "dc:format:application/pdf".
  for (const YXmpTreeItemPtr& group : root->children)
    for (const YXmpTreeItemPtr& item : group->children)
      if (item->title.startsWith(key))
        return item;
  return nullptr;
}

QStringList titles(const YXmpTreeItemPtr& item)
{
  QStringList out;
  for (const YXmpTreeItemPtr& child : item->children)
    out.append(child->title);
  return out;
}

} // namespace

TEST(XmpOutline, UnparsedModelGivesNone)
{
  YAdditionalData model;
  EXPECT_EQ(model.generateTree(), nullptr);
  // The element is never closed, so the text is not well-formed. A rejected string must leave the
  // model answering null, just as it did before any text was set.
  EXPECT_FALSE(model.setXmpString(QStringLiteral("<x:xmpmeta>")));
  EXPECT_EQ(model.generateTree(), nullptr);
}

TEST(XmpOutline, PropertiesAndArraysShowTheirValues)
{
  YAdditionalData model;
  // The producer is written as an attribute, while the three dc properties are elements; the last
  // checks of the test depend on that difference.
  ASSERT_TRUE(model.setXmpString(packetWith(
      kDc + QStringLiteral(" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"P\""),
      QStringLiteral("<dc:format>application/pdf</dc:format>"
                     "<dc:subject><rdf:Bag><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Bag>"
                     "</dc:subject>"
                     "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Main</rdf:li>"
                     "<rdf:li xml:lang=\"de\">Haupt</rdf:li></rdf:Alt></dc:title>"))));
  const YXmpTreeItemPtr root = model.generateTree();
  ASSERT_NE(root, nullptr);

  const YXmpTreeItemPtr format = line(root, QStringLiteral("dc:format"));
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->title.toStdString(), "dc:format:application/pdf");
  EXPECT_TRUE(format->children.empty());

  const YXmpTreeItemPtr subject = line(root, QStringLiteral("dc:subject"));
  ASSERT_NE(subject, nullptr);
  // Array lines are numbered from 1 while children counts from 0, so children[1] is the line
  // "[2]:B".
  EXPECT_EQ(titles(subject), (QStringList{QStringLiteral("[1]:A"), QStringLiteral("[2]:B")}));
  ASSERT_NE(subject->children[1]->data, nullptr);
  // A bag line's data is the node of its own item, and the text sits one level lower, in that
  // node's first sub-item.
  EXPECT_EQ(subject->children[1]->data->subItems().front()->value().toStdString(), "B");

  const YXmpTreeItemPtr title = line(root, QStringLiteral("dc:title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(titles(title),
            (QStringList{QStringLiteral("[x-default]:Main"), QStringLiteral("[de]:Haupt")}));
  // Language lines differ from bag lines: both carry the same node, the first sub-item of the
  // property, so data alone does not tell which language a line shows.
  EXPECT_EQ(title->children[0]->data, title->data->subItems().front());
  EXPECT_EQ(title->children[1]->data, title->data->subItems().front());

  // The attribute-form producer is kept but shows no line.
  EXPECT_EQ(line(root, QStringLiteral("pdf:Producer")), nullptr);
  EXPECT_TRUE(model.getXmlScript().contains(QStringLiteral("Producer")));
}

TEST(XmpOutline, DeletionMarksModifiedAndEmptiedGroupDisappears)
{
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(
      packetWith(kDc + QStringLiteral(" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""),
                 QStringLiteral("<dc:format>application/pdf</dc:format>"
                                "<photoshop:CaptionWriter>W</photoshop:CaptionWriter>"))));
  ASSERT_FALSE(model.isModified());
  YXmpTreeItemPtr root = model.generateTree();
  // The count is taken from the tree itself and later compared as groups - 1, so the test does not
  // depend on how many groups the packet brings. CaptionWriter is the only photoshop property, so
  // deleting it empties its group.
  const qsizetype groups = static_cast<qsizetype>(root->children.size());
  const YXmpTreeItemPtr writer = line(root, QStringLiteral("photoshop:CaptionWriter"));
  ASSERT_NE(writer, nullptr);
  ASSERT_TRUE(model.deleteItem(writer, writer->data));
  EXPECT_TRUE(model.isModified());

  // The tree is generated again so that the checks see the model after the deletion, not the
  // outline built before it.
  root = model.generateTree();
  EXPECT_EQ(static_cast<qsizetype>(root->children.size()), groups - 1);
  EXPECT_EQ(line(root, QStringLiteral("photoshop:CaptionWriter")), nullptr);
  // The script is checked only after saveData; the test says nothing about its text between the
  // deletion and this call.
  model.saveData();
  EXPECT_FALSE(model.getXmlScript().contains(QStringLiteral("CaptionWriter")));
}
