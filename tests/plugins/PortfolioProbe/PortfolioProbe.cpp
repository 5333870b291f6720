// Asks the viewer about portfolios through its tables when the test asks:
// whether a document is a member, the active portfolio, and the members
// the product table walks.
#include "ProbeMain.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

HFT gViewer = nullptr;
HFT gProduct = nullptr;

template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gProduct = getHFT(atom("QuorelView"), 1);
  return gViewer && gProduct;
}

DUBool importReplaceAndRegister()
{
  return 1;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"PortfolioProbe", findTables, importReplaceAndRegister};

extern "C" __attribute__((visibility("default"))) DUBool PortfolioProbeIsInPackage(void* doc)
{
  return entry<DUBool (*)(void*)>(gViewer, 1102)(doc);
}

extern "C" __attribute__((visibility("default"))) void* PortfolioProbeActivePackageDoc()
{
  return entry<void* (*)()>(gViewer, 1103)();
}

// The names of the members that open as documents, joined by '|'.
extern "C" __attribute__((visibility("default"))) void
PortfolioProbeMemberNames(void* pdDoc, char* out, size_t size)
{
  std::string names;
  using Proc = DUBool (*)(DabObj, const char*, void*, void*);
  entry<void (*)(void*, Proc, void*)>(gProduct, 51)(
      pdDoc,
      [](DabObj, const char* name, void* member, void* data) -> DUBool {
        auto& joined = *static_cast<std::string*>(data);
        if (member)
          joined += (joined.empty() ? "" : "|") + std::string(name);
        return 1;
      },
      &names);
  names.copy(out, size - 1);
  out[std::min(names.size(), size - 1)] = '\0';
}
