// What the update plug-in needs from the viewer that hosts it. The plug-in's
// entry implements it over the viewer's function tables; tests fake it.
#pragma once

#include <QString>

class UpdateError;

class UpdateHost {
public:
  virtual ~UpdateHost() = default;

  // The viewer's three-letter language code ("ENU", "JPN", ...), or empty.
  virtual QString Language() const = 0;
  // A viewer preference: section, key and the value when it is absent.
  virtual int GetPrefInt(const QString& section, const QString& key, int defaultValue) const = 0;
  // A string of the host application's information ("UpdateURL",
  // "CFBundleShortVersionString", ...); empty when the key is absent.
  virtual QString InfoString(const QString& key) const = 0;
  // Opens the update window on the result of an automatic check and runs it.
  virtual void ShowUpdateWindow(const UpdateError* result) = 0;
};

// Seconds since the epoch; tests move it.
class UpdateClock {
public:
  virtual ~UpdateClock() = default;
  virtual qint64 Now() const = 0;

  // The system clock.
  static const UpdateClock& System();
};
