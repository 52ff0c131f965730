/*
 * Refuses an empty address, then asks GIO to launch the scheme's default handler, freeing any
 * error and answering its success.
 */
#include "runtime/ui/ShowURL.h"

#include <gio/gio.h>

namespace rt {

bool ShowURL(const String& url) {
  const std::string text = url.toStdString();
  if (text.empty()) return false;
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return launched;
}

}  // namespace rt
