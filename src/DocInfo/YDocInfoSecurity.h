// A summary of the document's security: the method and nine permissions
// (non-zero means allowed).
#pragma once

#include <cstdint>
#include <memory>

class YDocInfoSecurity {
public:
  bool equal(const YDocInfoSecurity& other) const;
  std::shared_ptr<YDocInfoSecurity> clone() const
  {
    return std::make_shared<YDocInfoSecurity>(*this);
  }

  // 0 no security, else one more than the handler's index.
  int32_t method = 0;
  uint16_t printing = 0;
  uint16_t changedoc = 0;
  uint16_t enableCopying = 0;
  uint16_t commenting = 0;
  uint16_t signing = 0;
  uint16_t contentAccess = 0;
  uint16_t docAssembly = 0;
  uint16_t printHR = 0;
  uint16_t pageExtraction = 0;
};
