# Run by `cmake --install` (included from install(CODE) steps): the install steps that write
# files themselves record each file in the install manifest, as install(FILES) does, so that
# removing what install_manifest.txt lists removes every file of Brodelle's.
include_guard(GLOBAL)

# The files' paths as the manifest names them: without DESTDIR, like install()'s own.
function(brodelle_manifest_paths out)
  set(paths "")
  string(LENGTH "$ENV{DESTDIR}" skip)
  foreach(file IN LISTS ARGN)
    if(skip GREATER 0 AND file MATCHES "^/" AND NOT "$ENV{DESTDIR}" STREQUAL "")
      string(SUBSTRING "${file}" 0 ${skip} head)
      if(head STREQUAL "$ENV{DESTDIR}")
        string(SUBSTRING "${file}" ${skip} -1 file)
      endif()
    endif()
    list(APPEND paths "${file}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# Records files the install wrote (full paths, DESTDIR included).
macro(brodelle_installed)
  brodelle_manifest_paths(_brodelle_paths ${ARGN})
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${_brodelle_paths})
endmacro()

# Runs a desktop database tool (`command`, then the folder) on `folder`, where it makes its
# database from the source files matching `sources` (globs relative to the folder). Records
# what it wrote for this install: every file that was not there before, and the whole database
# when the only source it is made from is this install's `ours`. A database made from other
# packages' files too stays: the tool, run again once ours are gone, drops them from it.
function(brodelle_update_database folder sources ours)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "COMMAND;ALSO")
  file(GLOB_RECURSE before LIST_DIRECTORIES false "${folder}/*")
  execute_process(COMMAND ${arg_COMMAND} "${folder}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${arg_COMMAND} ${folder} failed (${status})")
  endif()
  set(source_files "")
  foreach(pattern IN LISTS sources)
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${folder}/${pattern}")
    list(APPEND source_files ${found})
  endforeach()
  file(GLOB_RECURSE after LIST_DIRECTORIES false "${folder}/*")
  set(written ${after})
  if(source_files)
    list(REMOVE_ITEM written ${source_files})
  endif()
  list(TRANSFORM source_files REPLACE "^.*/" "")
  if(NOT source_files STREQUAL ours)
    # Other packages' files are in it too: only what is new, and the named files of ours.
    if(before)
      list(REMOVE_ITEM written ${before})
    endif()
    foreach(pattern IN LISTS arg_ALSO)
      file(GLOB mine LIST_DIRECTORIES false "${folder}/${pattern}")
      list(APPEND written ${mine})
    endforeach()
    list(REMOVE_DUPLICATES written)
  endif()
  brodelle_manifest_paths(written ${written})
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${written})
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# The thumbnailer's command in its entry for an install under `prefix`. File managers read the
# entries of every prefix, the user's own first, and GNOME Files runs the command in a sandbox
# that sees /usr alone, with the session's PATH. By its name, then, wherever the sandbox can
# find it: an install under /usr or /usr/local, whose bin is on the PATH, and an install outside
# /usr, which the sandbox can never run itself but whose entry then runs the program of an
# install under /usr instead of failing for every design. By its full path under /usr elsewhere,
# where the sandbox sees it but the PATH does not lead.
function(brodelle_thumbnailer_command prefix out)
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  if(prefix MATCHES "^/usr/" AND NOT prefix STREQUAL "/usr/local")
    set(${out} "${prefix}/bin/brodelle-thumbnailer" PARENT_SCOPE)
  else()
    set(${out} "brodelle-thumbnailer" PARENT_SCOPE)
  endif()
endfunction()

# What the install tells of design previews from `prefix`.
function(brodelle_thumbnailer_notes prefix)
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  if(prefix MATCHES "^/usr(/|$)")
    return()
  endif()
  message(NOTICE "Note: GNOME Files (Nautilus) runs thumbnailers in a sandbox that sees only "
                 "/usr: it shows design previews once Brodelle is installed under /usr too (for "
                 "example --prefix /usr/local); the designs it failed on before show theirs "
                 "once Save Preview Icons saves them, or all after "
                 "`rm -rf ~/.cache/thumbnails/fail`. Other file managers run "
                 "brodelle-thumbnailer from the PATH.")
  string(REPLACE ":" ";" path "$ENV{PATH}")
  list(FIND path "${prefix}/bin" found)
  if(found EQUAL -1)
    message(NOTICE "Note: ${prefix}/bin is not on this PATH; file managers show design previews "
                   "once it is (a login adds ~/.local/bin when it exists).")
  endif()
endfunction()

# `path` as a desktop entry's program: `exec` the first word of its Exec key, `try` its TryExec
# value. Exec is split into words as a shell would, so a path holding a character the freedesktop
# desktop entry format reserves (a space, a quote, `$`...) is quoted there, `"`, `` ` ``, `$` and
# `\` escaped inside the quotes, and a `%` doubled; both keys are then strings, whose own escape
# doubles every backslash (a literal one in a quoted word is four) and writes a tab or a line end
# as `\t` and `\n`. The thumbnailer entry's Exec is split by the same rule.
function(brodelle_desktop_exec path exec try)
  set(word "${path}")
  string(REPLACE "%" "%%" word "${word}")
  if(word MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" word "${word}")
    string(REPLACE "\"" "\\\"" word "${word}")
    string(REPLACE "`" "\\`" word "${word}")
    string(REPLACE "$" "\\$" word "${word}")
    set(word "\"${word}\"")
  endif()
  set(value "${path}")
  foreach(name word value)
    string(REPLACE "\\" "\\\\" ${name} "${${name}}")
    string(REPLACE "\t" "\\t" ${name} "${${name}}")
    string(REPLACE "\n" "\\n" ${name} "${${name}}")
  endforeach()
  set(${exec} "${word}" PARENT_SCOPE)
  set(${try} "${value}" PARENT_SCOPE)
endfunction()
