// The one owner of the viewer layer's registries: sixteen containers of
// records that features and plug-ins register. It holds no logic; each
// registry's functions decide how records are keyed, copied and replaced.
#pragma once

#include "DVAPI/YSPtrArray.h"

#include <memory>

class YSGlobalData {
public:
  // Releases what an entry holds inside (texts, cabinets) before the
  // registry frees the entry itself.
  using EntryInnerRelease = void (*)(void* entry);
  // Destroys an entry completely (global commands).
  using EntryDestroy = void (*)(void* entry);

  // The one registry object, created once even when threads race.
  static YSGlobalData& shared();
  YSGlobalData(const YSGlobalData&) = delete;
  YSGlobalData& operator=(const YSGlobalData&) = delete;
  YSGlobalData& copy() { return *this; }
  YSGlobalData& mutableCopy() { return *this; }
  ~YSGlobalData();

#define YS_REGISTRY(name, setter)                                                                  \
  YSPtrArray* name() const                                                                         \
  {                                                                                                \
    return name##_.get();                                                                          \
  }                                                                                                \
  void setter(std::unique_ptr<YSPtrArray> array)                                                   \
  {                                                                                                \
    name##_ = std::move(array);                                                                    \
  }
  YS_REGISTRY(alertPrefs, setAlertPrefs)
  YS_REGISTRY(navigationPanels, setNavigationPanels)
  YS_REGISTRY(organizerPanels, setOrganizerPanels)
  YS_REGISTRY(propertyInfos, setPropertyInfos)
  YS_REGISTRY(avAnnotHandlers, setAvAnnotHandlers)
  YS_REGISTRY(avAuthHandlers, setAvAuthHandlers)
  YS_REGISTRY(avActionHandlers, setAvActionHandlers)
  YS_REGISTRY(avDropHandlers, setAvDropHandlers)
  YS_REGISTRY(avToolMgr, setAvToolMgr)
  YS_REGISTRY(avSelServers, setAvSelServers)
  YS_REGISTRY(avFromPDFHandlers, setAvFromPDFHandlers)
  YS_REGISTRY(avToPDFHandlers, setAvToPDFHandlers)
  YS_REGISTRY(avCmdHandlers, setAvCmdHandlers)
  YS_REGISTRY(globalCommands, setGlobalCommands)
  YS_REGISTRY(avDMSHandlers, setAvDMSHandlers)
  YS_REGISTRY(formatHandlers, setFormatHandlers)
#undef YS_REGISTRY

  // Set by the registries whose entries hold engine objects (panels' title
  // texts, action handlers' names, conversion handlers' cabinets).
  static void setNavigationPanelRelease(EntryInnerRelease release);
  static void setOrganizerPanelRelease(EntryInnerRelease release);
  static void setActionHandlerRelease(EntryInnerRelease release);
  static void setConversionHandlerRelease(EntryInnerRelease release);
  // DVCommandDestroy, set by the command registry.
  static void setGlobalCommandDestroy(EntryDestroy destroy);

  // Releases the shared object as the application never does, so that
  // tests can see the teardown; the next shared() creates a new one.
  static void destroySharedForTesting();

private:
  YSGlobalData();

  std::unique_ptr<YSPtrArray> alertPrefs_, navigationPanels_, organizerPanels_, propertyInfos_,
      avAnnotHandlers_, avAuthHandlers_, avActionHandlers_, avDropHandlers_, avToolMgr_,
      avSelServers_, avFromPDFHandlers_, avToPDFHandlers_, avCmdHandlers_, globalCommands_,
      avDMSHandlers_, formatHandlers_;
};

// Byte offset of the tool record's first reserved slot: a procedure called
// with the kept copy when the registry lets it go.
inline constexpr std::size_t kYSToolReleaseSlotOffset = 144;
