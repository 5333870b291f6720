// Reading options: binding side and the document's language.
#pragma once

#include <QString>

#include <memory>

class YDocInfoReadOption {
public:
  std::shared_ptr<YDocInfoReadOption> clone() const
  {
    return std::make_shared<YDocInfoReadOption>(*this);
  }

  bool rightBinding = false;
  // The localised language name, or a raw code the table does not hold.
  QString language;
};
