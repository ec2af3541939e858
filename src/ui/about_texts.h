#pragma once

// The About box's fixed texts and the maker's web page, the same in every
// language.

#include "sorvane_version.h"

namespace sorvane {

// The maker's web page, the caption of the About box's button 157.
inline constexpr char kMakerWebPage[] = SORVANE_HOMEPAGE;

inline constexpr char kProductName[] = "Sorvane";
// "Version" with the major and minor number of the build's version.
inline constexpr char kVersionText[] = "Version " SORVANE_VERSION_MAJOR_MINOR;
inline constexpr char kMakerNotice[] = "© 2026 Kelmaris";

}  // namespace sorvane
