// The web addresses the app hands to the platform, kept in one place.
#pragma once

namespace tavrel::addresses {

// The maker's web site, opened by a tap on the footer banner.
inline constexpr const char* kMakerSite = "https://www.tavrel.app/";
// The same site as the about screen shows it: without a scheme, since its
// web button puts "http://" in front.
inline constexpr const char* kMakerSiteShown = "www.tavrel.app";
// A page that explains the Advanced Encryption Standard, from the login screen.
inline constexpr const char* kAesExplained =
    "https://en.wikipedia.org/wiki/Advanced_Encryption_Standard";

} // namespace tavrel::addresses
