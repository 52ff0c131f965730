#pragma once

#include <filesystem>
#include <string>

// The embroidery engine, loaded from the bundle's Plugins folder with every engine member the
// application calls bound by its declaration. Loaded once and kept until the run's shared state
// has been released.
class EnginePlugin {
 public:
  static constexpr const char* kFileName = "libhoopkit.so";

  // Loads <root>/Plugins/libhoopkit.so and binds its entry points. Answers "" when the engine
  // is ready, else a message for the user saying what is wrong.
  static std::string Load(const std::filesystem::path& bundleRoot);
  // Lets the engine's host go, once nothing the engine made is left.
  static void Release();
};
