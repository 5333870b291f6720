// The user layout file of a floating bar: root FloatBar, one Item per
// button, the shown ones first with visible="1", then the others by name.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class COVFBButtonInfor;

// The file's name for a bar name: the name unchanged when it is one plain
// path component, else with "/", "\" and ".." replaced, plus ".xml".
QString FloatingBarFileName(const QString& barName);
// The document for the shown records, then the other records of all.
QByteArray FloatingBarLayoutData(const std::vector<COVFBButtonInfor*>& shown,
                                 const std::vector<COVFBButtonInfor*>& all);
// Written atomically; false when it could not be.
bool WriteFloatingBarLayout(const QString& path, const std::vector<COVFBButtonInfor*>& shown,
                            const std::vector<COVFBButtonInfor*>& all);
// The shown records of all by the file; all of them when the file is
// missing, malformed or not a FloatBar.
std::vector<COVFBButtonInfor*> ReadFloatingBarLayout(const QString& path,
                                                     const std::vector<COVFBButtonInfor*>& all);
std::vector<COVFBButtonInfor*> FloatingBarLayoutOfData(const QByteArray& data,
                                                       const std::vector<COVFBButtonInfor*>& all);
