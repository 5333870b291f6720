// The update manager's host over the viewer's tables; the build settings
// give the information strings.
#pragma once

#include "Update/UpdateUtil/UpdateHost.h"

class TableUpdateHost : public UpdateHost {
public:
  QString Language() const override;
  int GetPrefInt(const QString& section, const QString& key, int defaultValue) const override;
  QString InfoString(const QString& key) const override;
  void ShowUpdateWindow(const UpdateError* result) override;
};

namespace update_plugin {
// A test build replaces the information strings (address, key).
void setInfoStringForTest(const QString& key, const QString& value);
} // namespace update_plugin
