/*
 * Keeps one process-wide table of live documents and pages, so that a pointer can be checked
 * without dereferencing it. One mutex guards the slots, epochs, pointer sets and file map; it is
 * not recursive, so a function holding it must not call another that takes it. registerDoc gives a
 * record its slot and epochs, bindFile ties it to a file, and unregisterDoc takes it out of the
 * slot, the set and the map. A slot's epoch counter outlives the document in it, so a reused slot
 * gets new epochs.
 */
#include "dd/DocTable.h"

#include "core/Context.h"
#include "dd/DocModel.h"
#include "du/FileGuard.h"

#include <folvane/errors.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

namespace folvane::dd {
namespace {

// One slot for each uint16_t value. Slot 0 is never given out: the cursor starts at 1 and wraps
// back to 1.
constexpr uint32_t kSlots = 0x10000;

// Zeroed by calloc, not written: fresh pages stay untouched until a slot is
// used, so the table costs the process no resident memory up front.
template <class T> T* zeroedSlots()
{
  T* slots = static_cast<T*>(std::calloc(kSlots, sizeof(T)));
  if (!slots)
    throw std::bad_alloc();
  return slots;
}

struct Table {
  std::mutex mutex;
  _t_DDDocRec** slots = zeroedSlots<_t_DDDocRec*>();
  uint16_t* epochs = zeroedSlots<uint16_t>(); // last epoch given out per slot
  uint32_t cursor = 1;                        // slots are handed out round-robin to delay reuse
  std::unordered_set<const _t_DDDocRec*> docs;
  std::unordered_set<const _t_DDPageRec*> pages;
  std::map<std::pair<dev_t, ino_t>, _t_DDDocRec*> files;
  bool hooked = false;
};

Table& table()
{
  static Table* t = new Table; // outlives static destruction order
  return *t;
}

// Epochs keep to 12 bits and skip 0: 5 gives 6, while 0xFFF gives 0 and so 1. The caller holds
// t.mutex.
uint16_t bumpEpoch(Table& t, uint16_t slot)
{
  uint16_t e = static_cast<uint16_t>((t.epochs[slot] + 1) & 0xFFF);
  if (e == 0)
    e = 1;
  t.epochs[slot] = e;
  return e;
}

// Compares device and inode, so another path or a link to an open file matches too. A path that
// stat cannot read counts as not open.
bool isOpenDocumentFile(const char* absolutePath)
{
  struct stat st {};
  if (!absolutePath || ::stat(absolutePath, &st) != 0)
    return false;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.files.count({st.st_dev, st.st_ino}) != 0;
}

void closeAllAtShutdown()
{
  // liveDocs answers a copy and has released the mutex, so the table can change while the
  // documents are destroyed.
  for (_t_DDDocRec* doc : liveDocs())
    destroyDocument(doc);
  du::setDocumentFileCheck(nullptr);
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.hooked = false;
}

} // namespace

void ensureTableHooks()
{
  Table& t = table();
  {
    std::lock_guard lock(t.mutex);
    if (t.hooked)
      return;
    // Set under the lock so that one caller installs the hooks; closeAllAtShutdown clears it, and
    // a later initialisation installs them again.
    t.hooked = true;
  }
  du::setDocumentFileCheck(&isOpenDocumentFile);
  core::addFinaliser(&closeAllAtShutdown);
}

void registerDoc(_t_DDDocRec* doc)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // kSlots - 1 tries visit each usable slot once before giving up.
  for (uint32_t tries = 1; tries < kSlots; ++tries) {
    const uint32_t slot = t.cursor;
    t.cursor = t.cursor + 1 >= kSlots ? 1 : t.cursor + 1;
    if (t.slots[slot])
      continue;
    t.slots[slot] = doc;
    doc->slot = static_cast<uint16_t>(slot);
    // Two bumps keep the two epochs apart: after a last epoch of 7, idEpoch is 8 and epoch is 9.
    doc->idEpoch = bumpEpoch(t, doc->slot);
    doc->epoch = bumpEpoch(t, doc->slot);
    t.docs.insert(doc);
    return;
  }
  DURaise(DU_ERR_NO_MEMORY);
}

void unregisterDoc(_t_DDDocRec* doc)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // A record that is not registered is left alone. Past this point doc is dereferenced, so
  // unregister it before freeing it.
  if (!t.docs.erase(doc))
    return;
  if (t.slots[doc->slot] == doc)
    t.slots[doc->slot] = nullptr;
  for (auto it = t.files.begin(); it != t.files.end();)
    it = it->second == doc ? t.files.erase(it) : std::next(it);
}

bool isLiveDoc(const _t_DDDocRec* doc)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return doc && t.docs.count(doc) != 0;
}

_t_DDDocRec* docInSlot(uint16_t slot)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.slots[slot];
}

uint16_t nextEpoch(uint16_t slot)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return bumpEpoch(t, slot);
}

std::vector<_t_DDDocRec*> liveDocs()
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<_t_DDDocRec*> out;
  for (uint32_t i = 1; i < kSlots; ++i)
    if (t.slots[i])
      out.push_back(t.slots[i]);
  return out;
}

void registerPage(_t_DDPageRec* page)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.pages.insert(page);
}

void unregisterPage(_t_DDPageRec* page)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.pages.erase(page);
}

bool isLivePage(const _t_DDPageRec* page)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return page && t.pages.count(page) != 0;
}

_t_DDDocRec* docForFile(dev_t dev, ino_t ino)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  const auto it = t.files.find({dev, ino});
  return it == t.files.end() ? nullptr : it->second;
}

void bindFile(_t_DDDocRec* doc, dev_t dev, ino_t ino)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // Dropping the old identity first keeps a document to one entry when a re-bind finds it in a new
  // file.
  for (auto it = t.files.begin(); it != t.files.end();)
    it = it->second == doc ? t.files.erase(it) : std::next(it);
  t.files[{dev, ino}] = doc;
  doc->model->inFileMap = true;
  doc->model->dev = dev;
  doc->model->ino = ino;
}

void unbindFile(_t_DDDocRec* doc)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  for (auto it = t.files.begin(); it != t.files.end();)
    it = it->second == doc ? t.files.erase(it) : std::next(it);
  doc->model->inFileMap = false;
}

} // namespace folvane::dd
