#pragma once
// Pieces of a private desktop for tests, written before GLib first reads the XDG folders: the
// design type in the data folder's MIME database, and a default application for it.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace privatedesktop {

inline constexpr char kDesignType[] = "application/x-embroidery-dst";
inline constexpr char kRecorderID[] = "brodelle-test-recorder.desktop";

inline void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Points the XDG data and config folders into root; answers the data folder.
inline std::filesystem::path useFoldersIn(const std::filesystem::path& root) {
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  return root / "data";
}

// The design type (*.dst) and the further <mime-type> elements given, compiled into the
// folder's MIME database.
inline void installDesignType(const std::filesystem::path& data, const std::string& more = "") {
  write(data / "mime/packages/brodelle-test.xml",
        "<?xml version='1.0'?>\n"
        "<mime-info xmlns='http://www.freedesktop.org/standards/shared-mime-info'>\n"
        "  <mime-type type='" +
            std::string(kDesignType) +
            "'><comment>design</comment><glob pattern='*.dst'/></mime-type>\n" + more +
            "</mime-info>\n");
  const std::string mime = (data / "mime").string();
  const char* argv[] = {"update-mime-database", mime.c_str(), nullptr};
  gint status = 1;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                           nullptr, nullptr, nullptr, &status, nullptr));
  ASSERT_EQ(status, 0);
}

// An application running command with the file, the default for the design type.
inline void installDefaultApp(const std::filesystem::path& data, const std::string& command) {
  write(data / "applications" / kRecorderID,
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + command +
            " %f\nMimeType=" + kDesignType + ";\n");
  write(data / "applications/mimeapps.list",
        "[Default Applications]\n" + std::string(kDesignType) + "=" + kRecorderID + "\n");
}

}  // namespace privatedesktop
