/*
 * Supplies the panel host for a document's sidebar: the installed makeHost hook builds it, and
 * without a hook an empty column of the bar's fixed width and colour stands in, with the base
 * class's do-nothing answers.
 */
#include "UIDocView/PanelHostProtocol.h"

#include "Common/YSView.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QWidget>

namespace {

// The panel bar's width and colour, with no buttons yet.
class EmptyPanelHost final : public PanelHostProtocol {
protected:
  QWidget* loadView() override
  {
    auto* column = new YSView(YSColor::panelBarBackgroundColor());
    column->setFixedWidth(qRound(YSLayout::panelBarWidth()));
    return column;
  }
};

} // namespace

double PanelHostProtocol::getPanelWidth() const
{
  return YSLayout::panelPreferredWidth();
}

PanelHostProtocol* YSMakePanelHost()
{
  using YSPanelHostHooks::makeHost;
  return makeHost ? makeHost() : new EmptyPanelHost;
}
