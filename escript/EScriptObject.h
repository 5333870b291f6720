// The native side of an object of a registered class: its class and its
// private data, a copy of the class's bytes or, for a class with a
// finalize procedure, the address it was made with. The script object
// holds it through an anchor that the script engine's collector deletes.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

struct EScriptClass;

struct EScriptObject {
  EScriptObject(const EScriptClass* cls, const void* initial);
  ~EScriptObject(); // runs the class's finalize procedure
  EScriptObject(const EScriptObject&) = delete;
  EScriptObject& operator=(const EScriptObject&) = delete;

  void* privateData();

  const EScriptClass* cls;
  std::vector<uint8_t> bytes;
  void* external = nullptr;
};

// Owned by the script engine: deleted when its script object is collected
// or its engine goes. A collected anchor waits for the event loop to delete
// it; the runtime deletes those still waiting when it resets, while their
// classes (and this code) are still there.
class EScriptAnchor final : public QObject {
public:
  explicit EScriptAnchor(std::shared_ptr<EScriptObject> object);
  ~EScriptAnchor() override;
  std::shared_ptr<EScriptObject> object;
};
