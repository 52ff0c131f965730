#pragma once

#include <string>

// Where the maker can be reached: the web site of the Help menu and the Inspector's link, and the
// address crash reports are mailed to. Change them here and nowhere else.
namespace Maker {

inline constexpr char kWebHost[] = "https://brodelle.example.org";
inline constexpr char kSupportAddress[] = "support@brodelle.example.org";

// The pages of the web site.
inline constexpr char kHomePage[] = "/";
inline constexpr char kMorePage[] = "/Tuftline/";
inline constexpr char kContactPage[] = "/Tuftline/contact.html";

// The address of a page of the web site.
inline std::string PageURL(const char* page) {
  return std::string(kWebHost) + page;
}

}  // namespace Maker
