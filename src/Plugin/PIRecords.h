// The records and procedures of the plug-in interface. Host and plug-ins
// are built separately, so every layout is fixed.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// The interface version the host passes to every step.
inline constexpr uint32_t kPIHostVersion = 0x20000;

// A bundle as the host hands it to a plug-in: its folder.
struct _t_PIBundleRec {
  uint64_t size;    // sizeof(_t_PIBundleRec)
  const char* path; // zero-terminated UTF-8
};
static_assert(sizeof(_t_PIBundleRec) == 16);
static_assert(offsetof(_t_PIBundleRec, path) == 8);

struct _t_PIMainData {
  uint64_t size;              // 24
  _t_PIBundleRec* bundle;     // the plug-in's own bundle
  _t_PIBundleRec* mainBundle; // the application's
};
static_assert(sizeof(_t_PIMainData) == 24);
static_assert(offsetof(_t_PIMainData, bundle) == 8);
static_assert(offsetof(_t_PIMainData, mainBundle) == 16);

typedef DUBool (*PIExportHFTsProc)(void);
typedef DUBool (*PIImportReplaceAndRegisterProc)(void);
typedef DUBool (*PIInitProc)(void);
typedef void (*PIUnloadProc)(void);

// Filled by the plug-in's handshake; a null procedure means nothing to do.
struct _t_PIHandshakeData {
  uint32_t reserved0; // neither side writes or reads it
  uint32_t reserved4;
  DUAtom extensionName;
  uint32_t pad12;
  PIExportHFTsProc exportHFTs;
  PIImportReplaceAndRegisterProc importReplaceAndRegister;
  PIInitProc init;
  PIUnloadProc unload;
};
static_assert(sizeof(_t_PIHandshakeData) == 48);
static_assert(offsetof(_t_PIHandshakeData, reserved4) == 4);
static_assert(offsetof(_t_PIHandshakeData, extensionName) == 8);
static_assert(offsetof(_t_PIHandshakeData, exportHFTs) == 16);
static_assert(offsetof(_t_PIHandshakeData, importReplaceAndRegister) == 24);
static_assert(offsetof(_t_PIHandshakeData, init) == 32);
static_assert(offsetof(_t_PIHandshakeData, unload) == 40);

typedef DUBool (*PIHandshakeProc)(uint32_t version, _t_PIHandshakeData* data);

struct _t_PISetupData {
  uint32_t interfaceVersion; // kPIHostVersion
  uint32_t pad4;
  DUExtension extensionID; // the engine's gExtensionID
  HFT coreHFT;
  PIHandshakeProc handshake; // out
};
static_assert(sizeof(_t_PISetupData) == 32);
static_assert(offsetof(_t_PISetupData, extensionID) == 8);
static_assert(offsetof(_t_PISetupData, coreHFT) == 16);
static_assert(offsetof(_t_PISetupData, handshake) == 24);

typedef DUBool (*PISetupSDKProc)(uint32_t handshakeVersion, _t_PISetupData* data);
// The one symbol the host looks up in a plug-in, as "PlugInMain".
typedef DUBool (*PlugInMainProc)(uint32_t hostVersion, uint32_t* handshakeVersion,
                                 PISetupSDKProc* setup, _t_PIMainData* mainData);
