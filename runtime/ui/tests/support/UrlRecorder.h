#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/threads/tests/support/HangBound.h"

// A private desktop whose default web handler records the address it is given: a desktop entry
// for http, https and mailto that runs a script writing its one argument into a FIFO. GIO reads the
// entries once per process, so there is one recorder, made before anything asks GIO.
class UrlRecorder {
 public:
  static UrlRecorder& instance() {
    static UrlRecorder recorder;
    return recorder;
  }

  // The address the handler was last started with; nothing when no handler ran within the
  // bound. The handler waits for this reader before it writes.
  std::optional<std::string> opened(int timeoutMs = hangBoundMs) {
    const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    bool connected = false;
    for (;;) {
      pollfd fd{reader, POLLIN, 0};
      if (poll(&fd, 1, timeoutMs) <= 0) break;
      char buffer[512];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n <= 0) {
        connected = connected || (fd.revents & POLLHUP);
        break;
      }
      connected = true;
      text.append(buffer, static_cast<size_t>(n));
    }
    close(reader);
    return connected ? std::optional(text) : std::nullopt;
  }

  UrlRecorder(const UrlRecorder&) = delete;
  UrlRecorder& operator=(const UrlRecorder&) = delete;

 private:
  UrlRecorder() {
    const std::string root = dir_.path().toStdString();
    fifo_ = root + "/opened";
    mkfifo(fifo_.c_str(), 0600);
    const std::string script = root + "/recorder";
    write(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + fifo_ + "'\n");
    chmod(script.c_str(), 0700);
    mkdir((root + "/data").c_str(), 0700);
    mkdir((root + "/data/applications").c_str(), 0700);
    mkdir((root + "/config").c_str(), 0700);
    write(root + "/data/applications/recorder.desktop",
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
              " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/"
              "mailto;\n");
    write(root + "/config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n"
          "x-scheme-handler/https=recorder.desktop\nx-scheme-handler/mailto=recorder.desktop\n");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/config").c_str(), 1);
  }

  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  }

  QTemporaryDir dir_;
  std::string fifo_;
};
