// The cloud types: each is a provider's type and the scheme of its cloud
// item URLs.
#pragma once

#include <QLatin1StringView>

inline constexpr QLatin1StringView kCloudDriveTypeDropbox{"clouddrive-dropbox"};
inline constexpr QLatin1StringView kCloudDriveTypeOneDrive{"clouddrive-onedrive"};
inline constexpr QLatin1StringView kCloudDriveTypeGoogle{"clouddrive-google"};
