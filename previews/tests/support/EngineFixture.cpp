/*
 * Loads a fresh copy of the plug-in library from the fixture's own temporary tree and binds its
 * entry points the way the application does. It also builds edited copies of the Star.DST test
 * design.
 */
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/plugins/PluginEntrypoints.h"

EngineFixture::EngineFixture() {
  // Copying into the fixture's tree gives each fixture a file of its own to load, so loads never
  // share state.
  const std::string copy = tree_.path("libhoopkit.so");
  std::filesystem::copy_file(HOOPKIT_PATH, copy);
  host_.load(copy);
  rt::InitPluginEntrypoints(host_);
}

std::string EngineFixture::star(const std::string& name,
                                std::initializer_list<HeaderEdit> edits) const {
  std::ifstream in(std::string(BRODELLE_TEST_DATA) + "/Star.DST", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const HeaderEdit& edit : edits) {
    std::string text = edit.text;
    // The text is padded with spaces or cut to the field's width, so the replace keeps the file's
    // length: "AB" in a field of width 5 becomes "AB   ".
    text.resize(edit.width, ' ');
    bytes.replace(edit.column, edit.width, text);
  }
  return tree_.write(name, bytes);
}
