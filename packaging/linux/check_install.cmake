# Installs the build into a fresh folder and checks what a desktop needs is there.
cmake_minimum_required(VERSION 3.20)
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/tovira lib/tovira/tovira lib/tovira/data/app.so lib/tovira/data/tovira_sound.so lib/tovira/tovira_print.so lib/tovira/tovira_net.so
          share/applications/tovira.desktop
          share/icons/hicolor/16x16/apps/tovira.png share/icons/hicolor/48x48/apps/tovira.png
          share/icons/hicolor/256x256/apps/tovira.png share/icons/hicolor/512x512/apps/tovira.png)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(STRINGS "${prefix}/share/applications/tovira.desktop" entry)
if(NOT "Exec=tovira" IN_LIST entry OR NOT "Icon=tovira" IN_LIST entry)
  message(FATAL_ERROR "the desktop entry does not start tovira with its icon")
endif()
file(REMOVE_RECURSE "${prefix}")
