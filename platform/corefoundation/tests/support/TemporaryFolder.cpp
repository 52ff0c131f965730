/*
 * Creates a fresh temporary folder through GLib, answering an empty path on failure.
 */
#include "support/TemporaryFolder.h"

#include <glib.h>

std::filesystem::path MakeTemporaryFolder(const char* pattern) {
  gchar* made = g_dir_make_tmp(pattern, nullptr);
  std::filesystem::path path(made ? made : "");
  g_free(made);
  return path;
}
