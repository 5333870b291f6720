// Which files the application may delete on its own: only those it made in
// its private temporary folder or in the cloud drives' cache folder, never a
// user's file that happens to be open with a temporary title.
#pragma once

class QString;

// cacheFolder may be empty (no cloud cache).
bool YSIsOwnTempFile(const QString& path, const QString& cacheFolder);
// The application's private temporary folder; empty when unknown.
QString YSPrivateTempRoot();
