// Making portfolios: a new, unsaved one in memory (cover page, document
// information, an empty collection), and one filled from files on disk.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Set on portfolios made by the New Portfolio command; the tab drops it
// when it first loads the portfolio.
inline constexpr const char* kPortfolioJustCreatedKey = "YNOKJustCreated";

// A new portfolio without a file; null after an engine error.
DDDoc YuCreatePortfolio(bool marker);
// Embeds the files in the portfolio at target, made when no file is there.
// False when target is a file that is not a portfolio (left untouched).
// Runs in the caller's engine frame.
bool YuCreatePortfolioFromFiles(const DUPathName* paths, int32_t count, DUPathName target);
// The cover of the user's language; null when there is none.
DDDoc GetCoverTempDoc();
// A byte-order mark alone stands for an empty value.
void Util_PDDocSetInfo(DDDoc doc, const char* key, const char* bytes, int32_t length);
bool NullInfo(const char* bytes, int32_t length);
// The catalog's /Collection of an empty portfolio, and reading order.
void CreatePortfolioInfo(DDDoc doc, bool marker);
// Each file becomes a member of the root folder; files that cannot be
// read are skipped.
void AddFilesToPortfolio(const DUPathName* paths, uint16_t count, DDDoc doc);
