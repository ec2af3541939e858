#pragma once

// The About box's fixed texts and the maker's web page, the same in every
// language.

namespace sorvane {

// The maker's web page, opened by the About box's button 157.
inline constexpr char kMakerWebPage[] = "https://kelmaris.example/sorvane";

inline constexpr char kProductName[] = "Sorvane";
inline constexpr char kVersionText[] = "Version 1.2";
inline constexpr char kMakerNotice[] = "© 2026 Kelmaris";

}  // namespace sorvane
