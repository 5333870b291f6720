// Ghostscript's renders of printed files, reduced to where the ink lies.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {

inline int runProgram(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000))
    return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The bounding box of the dark pixels of each page Ghostscript renders at
// 36 dpi on paper of the given size in points.
inline std::vector<QRect> inkBoxes(const std::string& file, const std::string& folder,
                                   const char* tag, int widthPt = 612, int heightPt = 792)
{
  const QString pattern = QString::fromStdString(folder + "/" + tag + "-%d.png");
  EXPECT_EQ(
      runProgram(QStringLiteral("gs"),
                 {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                  QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"),
                  QStringLiteral("-r36"), QStringLiteral("-dDEVICEWIDTHPOINTS=%1").arg(widthPt),
                  QStringLiteral("-dDEVICEHEIGHTPOINTS=%1").arg(heightPt),
                  QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-sOutputFile=") + pattern,
                  QString::fromStdString(file)}),
      0);
  std::vector<QRect> boxes;
  for (int i = 1;; ++i) {
    const QImage image(QString(pattern).replace(QStringLiteral("%d"), QString::number(i)));
    if (image.isNull())
      break;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128)
          box |= QRect(x, y, 1, 1);
    boxes.push_back(box);
  }
  return boxes;
}

} // namespace tessarin::test
