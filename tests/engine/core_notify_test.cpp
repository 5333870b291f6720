// The numbered notification registry.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the order and the life of registrations in the notification registry, using the
// preference notification as the example. Procedures get a Tagged pointer as data and write tag
// and value to its Log, so the list of calls shows who ran and when. Some of them unregister
// themselves or others, register another or raise while a post is running. The registry outlives
// each test and holds pointers to its locals, so the tests remove what they added before they
// return.
struct Log {
  std::vector<std::string> calls;
};

// Passed as the data pointer, which is part of what identifies a registration. One procedure can
// thus be registered for several tags and removed for one of them.
struct Tagged {
  Log* log;
  const char* tag;
  int index;
};

void record(int32_t preference, void* data)
{
  auto* t = static_cast<Tagged*>(data);
  t->log->calls.push_back(std::string(t->tag) + ":" + std::to_string(preference));
}

void recordAndUnregister(int32_t preference, void* data)
{
  record(preference, data);
  // The same procedure and data as in the registration have to be passed here, otherwise nothing
  // would match and b would run again in the next post.
  __DVAppUnregisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID,
                                reinterpret_cast<void*>(&recordAndUnregister), data);
}

// Has to be set before the post that runs the procedure below, which registers this pointer as
// data.
Tagged* gLater = nullptr;
void recordAndRegisterAnother(int32_t preference, void* data)
{
  record(preference, data);
  __DVAppRegisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID,
                              reinterpret_cast<void*>(&record), gLater);
}

void raising(int32_t, void*)
{
  DURaise(DU_ERR_FILE);
}

void registerPref(void* proc, void* data)
{
  __DVAppRegisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID, proc, data);
}
void unregisterPref(void* proc, void* data)
{
  __DVAppUnregisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID, proc, data);
}

TEST(EngineNotifications, OrderSelfUnregisterAndAddDuringPost)
{
  Log log;
  Tagged a{&log, "a", 0}, b{&log, "b", 0}, c{&log, "c", 0}, later{&log, "later", 0};
  gLater = &later;
  auto* rec = reinterpret_cast<void*>(&record);
  auto* self = reinterpret_cast<void*>(&recordAndUnregister);
  auto* adder = reinterpret_cast<void*>(&recordAndRegisterAnother);
  auto* raiser = reinterpret_cast<void*>(&raising);
  registerPref(rec, &a);
  registerPref(self, &b);
  registerPref(raiser, nullptr); // a raising procedure does not stop the post
  registerPref(adder, &c);
  registerPref(rec, &a); // the same pair twice gives two calls

  // The five registrations run in the order they were made. The raising one leaves no entry, and b
  // and c change the registry without disturbing the calls that follow them.
  Notify_DVAppOldPrefDidChange(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:1"}))
      << "a registration added during a post waits for the next post";

  log.calls.clear();
  unregisterPref(adder, &c);
  Notify_DVAppOldPrefDidChange(2);
  // b removed itself in the first post and c was taken out above, so the two entries for a remain,
  // followed by the one that c added.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:2", "a:2", "later:2"}));

  // Unregistering removes the earliest match only.
  log.calls.clear();
  unregisterPref(rec, &a);
  Notify_DVAppOldPrefDidChange(3);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:3", "later:3"}));

  // log and the tags are locals, so no registration that points at them may be left when the test
  // ends.
  unregisterPref(rec, &a);
  unregisterPref(rec, &later);
  unregisterPref(raiser, nullptr);
  unregisterPref(rec, &a); // nothing left: no effect
  log.calls.clear();
  Notify_DVAppOldPrefDidChange(4);
  EXPECT_TRUE(log.calls.empty());
}

void removesOther(int32_t preference, void* data);
Tagged* gVictim = nullptr;
void removesOther(int32_t preference, void* data)
{
  record(preference, data);
  // Takes out a registration that the running post hasn't reached yet, so it depends on the victim
  // being registered later than this procedure.
  unregisterPref(reinterpret_cast<void*>(&record), gVictim);
}

TEST(EngineNotifications, ARegistrationRemovedDuringThePostIsSkipped)
{
  Log log;
  Tagged first{&log, "first", 0}, victim{&log, "victim", 0};
  gVictim = &victim;
  registerPref(reinterpret_cast<void*>(&removesOther), &first);
  registerPref(reinterpret_cast<void*>(&record), &victim);
  Notify_DVAppOldPrefDidChange(9);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"first:9"}));
  // The victim was already removed during the post, so one registration is left to take out.
  unregisterPref(reinterpret_cast<void*>(&removesOther), &first);
}

TEST(EngineNotifications, BadRegistrationsRaise)
{
  // The two values lie just outside the valid range of 0 to 255.
  for (int32_t index : {-1, 256}) {
    EXPECT_THROW(
        __DVAppRegisterNotification(index, gExtensionID, reinterpret_cast<void*>(&record), nullptr),
        folvane::EngineError);
  }
  // The index is valid here, so the null procedure alone must cause the raise.
  EXPECT_THROW(__DVAppRegisterNotification(NTF_DVDocDidOpen, gExtensionID, nullptr, nullptr),
               folvane::EngineError);
}

} // namespace
