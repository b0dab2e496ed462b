# Run by the test install.layout:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -P check-install.cmake
# Installs BUILD_DIR into a fresh PREFIX, then checks that exactly the
# expected files are there, that the launcher entry, the icon and the
# AppStream description name each other, and that both programs run from the
# prefix (the views are compiled into the program, so nothing else is needed).
foreach(var BUILD_DIR PREFIX APP_ID VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-install.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(expected
    bin/tavrel
    bin/tavrel-cli
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/512x512/apps/${APP_ID}.png
    share/icons/hicolor/64x64/apps/${APP_ID}.png
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/tavrel-cli.1.gz
    share/man/man1/tavrel.1.gz
    share/metainfo/${APP_ID}.metainfo.xml)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR
          "installed files differ from the expected ones\n"
          "installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

# The desktop entry starts an installed program and names the installed icon.
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" entry)
foreach(line IN LISTS entry)
  if(line MATCHES "^Exec=([^ ]+)")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Icon=(.*)$")
    set(icon "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT exec STREQUAL "tavrel")
  message(FATAL_ERROR "the desktop entry starts '${exec}', not the installed tavrel")
endif()
if(NOT icon STREQUAL APP_ID)
  message(FATAL_ERROR "the desktop entry's icon is '${icon}', not ${APP_ID}")
endif()

# The AppStream description carries the app's id, launches the installed
# desktop entry and has a release of the project's version.
file(READ "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
foreach(needle "<id>${APP_ID}</id>"
               "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
               "<release version=\"${VERSION}\"")
  string(FIND "${metainfo}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the AppStream description lacks ${needle}")
  endif()
endforeach()

# The programs run from the prefix, with no file of the build tree.
execute_process(COMMAND "${PREFIX}/bin/tavrel" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "tavrel ${VERSION}")
  message(FATAL_ERROR "installed tavrel --version gave '${out}' (exit ${rc}) ${err}")
endif()
set(pass "${PREFIX}.pass")
set(plain "${PREFIX}.plain")
file(WRITE "${pass}" "install check\n")
file(WRITE "${plain}" "written by the installed tavrel-cli")
execute_process(COMMAND "${PREFIX}/bin/tavrel-cli" encrypt --pass-file "${pass}"
                INPUT_FILE "${plain}" RESULT_VARIABLE rc OUTPUT_VARIABLE encrypted
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT encrypted MATCHES "^[A-Za-z0-9+/=]+\n$")
  message(FATAL_ERROR "installed tavrel-cli encrypt gave '${encrypted}' (exit ${rc}) ${err}")
endif()
file(WRITE "${plain}" "${encrypted}")
execute_process(COMMAND "${PREFIX}/bin/tavrel-cli" decrypt --pass-file "${pass}"
                INPUT_FILE "${plain}" RESULT_VARIABLE rc OUTPUT_VARIABLE decrypted
                ERROR_VARIABLE err)
file(REMOVE "${pass}" "${plain}")
if(NOT rc EQUAL 0 OR NOT decrypted STREQUAL "written by the installed tavrel-cli\n")
  message(FATAL_ERROR "installed tavrel-cli decrypt gave '${decrypted}' (exit ${rc}) ${err}")
endif()
message(STATUS "installed into ${PREFIX}: ${installed}")
