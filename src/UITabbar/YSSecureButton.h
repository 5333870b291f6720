// The lock shown beside the frame's title while the selected document is
// secured; a click opens the document properties on the security page.
// The window manager owns the title bar here, so the lock sits at the
// leading edge of the tab bar row instead.
#pragma once

#include <QAbstractButton>

class YSSecureButton : public QAbstractButton {
  Q_OBJECT

public:
  // The properties page the click opens.
  static constexpr int kSecurityPage = 1;

  explicit YSSecureButton(QWidget* parent = nullptr);
  ~YSSecureButton() override;

  bool isSecured() const { return _isSecured; }
  // Follows the selected tab; the lock shows at once.
  void setIsSecured(bool secured);
  // Hidden whenever the document is not secured, whatever was asked.
  bool isLockHidden() const { return !_isSecured || hiddenAsked_; }
  void setLockHidden(bool hidden);
  bool isHighlighted() const { return mouseIn_; }
  QSize sizeHint() const override;
signals:
  // A click: the document properties are wanted on that page.
  void showPropertiesRequested(int page);

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void buttonClicked();
  void applyHidden();

  bool _isSecured = false;
  bool hiddenAsked_ = false;
  bool mouseIn_ = false;
};
