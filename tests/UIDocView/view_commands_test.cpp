// The document keys of the frame's command map: the selection server's
// procedure first, then Command+B and Command+P with Command alone.
#include "CommandUI/YSDocKeyCommands.h"
#include "DVAPI/DVSelectionServer.h"
#include "Document/YSDoc.h"
#include "UIDocView/YSDocPresenter.h"

#include <folvane/du.h>

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends key events to YSDocPerformKeyEquivalent and checks who answers them and in which order.
// The fixture registers a selection server and commands for b and p, and all of them append to
// gCalls, so the order in the vector is the order of the calls. The server is asked when the
// document has its selection type set. Depending on gServerTakesB it ends the handling there or
// lets the bookmark command run after it.
std::vector<std::string> gCalls;
bool gServerTakesB = false;

DUAtom keyServerType()
{
  return DUAtomFromString("KeyEquivalentTestSelection");
}

class DocKeyEquivalents : public ::testing::Test {
protected:
  DocKeyEquivalents()
  {
    _t_DVDocSelectionServer s{};
    s.size = sizeof s;
    s.GetType = [] { return keyServerType(); };
    s.PerformKeyEquivalent = [](DVDoc, void*, uint16_t key, int16_t flags) -> DUBool {
      gCalls.push_back("server " + std::string(1, char(key)) + " " + std::to_string(flags));
      return gServerTakesB && key == 'b';
    };
    DVDocRegisterSelectionServer(&s);
    YSAddDocKeyCommand(u'b', {nullptr, [](YSDocPresenter&) { gCalls.push_back("bookmark"); }});
    YSAddDocKeyCommand(u'p', {nullptr, [](YSDocPresenter&) { gCalls.push_back("print"); }});
    gCalls.clear();
  }
  ~DocKeyEquivalents() override
  {
    // The selection data points at data_, which is declared last and so destroyed before doc_; the
    // document must let go of it first.
    doc_.setSelType(DU_ATOM_NULL);
    doc_.setSelData(nullptr);
    YSRemoveDocKeyCommand(u'b');
    YSRemoveDocKeyCommand(u'p');
  }

  YSDoc doc_;
  YSDocPresenter presenter_{&doc_};
  int32_t data_ = 3;
};

TEST_F(DocKeyEquivalents, SelectionFirstThenBookmarkAndPrintWithCommandAlone)
{
  // On macOS Qt reports the Command key as ControlModifier.
  const Qt::KeyboardModifiers command = Qt::ControlModifier;
  struct Case {
    const char* name;
    bool withSelection;
    bool serverTakesB;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool taken;
    std::vector<std::string> calls;
  } cases[] = {
      {"server takes b", true, true, Qt::Key_B, command, true, {"server b 4"}},
      {"server declines", true, false, Qt::Key_B, command, true, {"server b 4", "bookmark"}},
      {"no selection", false, false, Qt::Key_B, command, true, {"bookmark"}},
      {"with Shift", false, false, Qt::Key_B, command | Qt::ShiftModifier, false, {}},
      {"print", false, false, Qt::Key_P, command, true, {"print"}},
      {"no Command", false, false, Qt::Key_P, Qt::NoModifier, false, {}},
      {"other letter", false, false, Qt::Key_Q, command, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc_.setSelType(c.withSelection ? keyServerType() : DU_ATOM_NULL);
    doc_.setSelData(c.withSelection ? &data_ : nullptr);
    gServerTakesB = c.serverTakesB;
    // Emptied for each case, so that the comparison below sees this event's calls alone.
    gCalls.clear();
    QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
    EXPECT_EQ(YSDocPerformKeyEquivalent(presenter_, event), c.taken);
    EXPECT_EQ(gCalls, c.calls);
  }
}

} // namespace
