// Records the addresses handed to the desktop for the schemes a test
// names, so that nothing really opens.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

namespace action_test {

class UrlRecorder : public QObject {
  Q_OBJECT

public:
  explicit UrlRecorder(std::initializer_list<const char*> schemes = {"http", "https", "mailto",
                                                                     "file", "ftp", "smb"})
  {
    for (const char* scheme : schemes) {
      schemes_ << QString::fromLatin1(scheme);
      QDesktopServices::setUrlHandler(schemes_.last(), this, "open");
    }
  }
  ~UrlRecorder() override
  {
    for (const QString& scheme : schemes_)
      QDesktopServices::unsetUrlHandler(scheme);
  }

  // Exactly as the desktop would get them.
  QStringList encoded() const
  {
    QStringList list;
    for (const QUrl& url : opened)
      list << QString::fromLatin1(url.toEncoded());
    return list;
  }

  QList<QUrl> opened;

public slots:
  void open(const QUrl& url) { opened << url; }

private:
  QStringList schemes_;
};

} // namespace action_test
