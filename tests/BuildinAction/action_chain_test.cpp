// Long "Next" chains from a file: the walk is cut at its cap with one note,
// asks at most one question per performed action, and stays linear.
#include "ActionTestBase.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocAction.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "UrlRecorder.h"

#include <folvane/folvane.h>

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace action_test;

namespace {

// A one-page document whose open action is a chain of `length` URI
// actions, each its own object, the last leading back to the first.
std::string chainPdf(const std::string& path, int length)
{
  tessarin::test::PdfWriter w;
  const auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.add("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 200] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  const int first = w.reserve();
  for (int i = 0; i < length; ++i) {
    const int next = i + 1 < length ? first + i + 1 : first;
    const std::string body = "<< /S /URI /URI (http://www.example.org/" + std::to_string(i) +
                             ") /Next " + ref(next) + " >>";
    if (i == 0)
      w.set(first, body);
    else
      w.add(body);
  }
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /OpenAction " + ref(first) + " >>");
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return path;
}

class ActionChains : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
  }
};

} // namespace

TEST_F(ActionChains, AChainOfTenThousandActionsIsCutWithOneNoteAndFewQuestions)
{
  const QString cut = LocalizedString::Lookup(QStringLiteral("action_chain_cut"));
  for (const int length : {3, 10000}) {
    SCOPED_TRACE(length);
    actions.clear();
    YSDoc* doc = openShown(chainPdf(folder() + "/chain" + std::to_string(length) + ".pdf", length));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(actions.size(), 1u);
    UrlRecorder urls;
    alerts.messages.clear();
    alerts.confirms.clear(); // every question answered no
    QElapsedTimer timer;
    timer.start();
    DVDocPerformAction(doc->dvDoc(), actions[0].second);
    // A bound against hangs only; the walk's speed is not measured here.
    EXPECT_LT(timer.elapsed(), 10000);
    const auto questions = std::count_if(alerts.messages.begin(), alerts.messages.end(),
                                         [&](const QString& m) { return m != cut; });
    // The loop back to the first action ends the short chain.
    EXPECT_EQ(questions, length == 3 ? 3 : 64);
    EXPECT_EQ(alerts.messages.count(cut), length == 3 ? 0 : 1);
    EXPECT_TRUE(urls.opened.isEmpty());
  }
}
