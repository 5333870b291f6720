// The window of an e-signature upload: centred, without Cancel, sending the
// envelope on its first tick and moving the bar on later ones until the
// service answers. The bar never goes back.
#pragma once

#include "Dialog/YSProgressWindowController.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QNetworkReply;
class YSTimer;

class DocuSignProgressWindowController : public YSProgressWindowController {
  Q_OBJECT

public:
  explicit DocuSignProgressWindowController(const QString& filePath);
  ~DocuSignProgressWindowController() override;

  // The running upload, or null.
  static DocuSignProgressWindowController* running();

  void windowDidLoad() override;
  bool needCenter() const override { return true; }
  void setCurrValue(int32_t value) override;

  void startTimer();
  void killTimer();
  void uploadTimerMethod();
  void delayUploadDoc();
  void onUploadDocFinish();

  int32_t timerCalls() const { return m_timerCalls; }
  bool hasTimer() const { return timer != nullptr; }

private:
  friend void DocuSignUploadExecute();
  void sendEnvelope();
  void answered(int status, const QByteArray& body, bool failed);

  QString m_strFilePath;
  int32_t m_timerCalls = 0;
  std::unique_ptr<YSTimer> timer;
  QPointer<QNetworkReply> mReply;
};
