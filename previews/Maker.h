#pragma once

// Where the maker can be reached: the web site of the Help menu and the Inspector's link, and the
// address crash reports are mailed to. Change them here and nowhere else.
namespace Maker {

inline constexpr char kWebHost[] = "https://brodelle.example.org";
inline constexpr char kSupportAddress[] = "support@brodelle.example.org";

}  // namespace Maker
