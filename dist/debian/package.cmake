# The Debian package: `cmake --build build --target package` makes
# tavrel_<version>_amd64.deb in the build directory. It holds what
# `cmake --install` installs (the programs, their manual pages, the desktop
# entry, the icons and the AppStream description) under /usr, and beside them
# what only a Debian package carries: the copyright file and the changelog,
# staged in the build tree so that `cmake --install` stays as it is. The
# version is the project's (project() in the top CMakeLists.txt); the
# changelog is made from the releases of the AppStream description, which
# dist/linux/ requires to list that version.
set(tavrel_deb_dir ${CMAKE_SOURCE_DIR}/dist/debian)
set(tavrel_deb_root ${CMAKE_BINARY_DIR}/dist/debian/root)
set(tavrel_deb_doc ${tavrel_deb_root}/${CMAKE_INSTALL_DATADIR}/doc/tavrel)
set(tavrel_deb_maintainer "Tavrel maintainers <maintainers@tavrel.app>")
set(tavrel_metainfo ${CMAKE_SOURCE_DIR}/dist/linux/app.tavrel.Tavrel.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${tavrel_deb_dir}/copyright.in ${tavrel_metainfo} ${TAVREL_WORD_LIST_NOTICE})
file(REMOVE_RECURSE ${tavrel_deb_root})

# The copyright file: Tavrel's own paragraph, and the word list compiled into
# the app with its package's copyright file in full, as the app holds it.
file(READ ${TAVREL_WORD_LIST_NOTICE} tavrel_word_notice)
string(REGEX REPLACE "[ \t]+\n" "\n" tavrel_word_notice "${tavrel_word_notice}")
string(REGEX REPLACE "\n+$" "" tavrel_word_notice "${tavrel_word_notice}")
string(REGEX REPLACE "\n\n+" "\n.\n" tavrel_word_notice "${tavrel_word_notice}")
string(REPLACE "\n" "\n " tavrel_word_notice " ${tavrel_word_notice}")
configure_file(${tavrel_deb_dir}/copyright.in ${tavrel_deb_doc}/copyright @ONLY)

# The changelog: one entry per <release> of the AppStream description, newest
# first as there, each <p> and <li> of its description one item.
file(READ ${tavrel_metainfo} tavrel_releases)
string(REGEX MATCH "<releases>.*</releases>" tavrel_releases "${tavrel_releases}")
set(tavrel_changelog "")
string(ASCII 1 tavrel_semicolon)
while(TRUE)
  string(FIND "${tavrel_releases}" "</release>" tavrel_end)
  if(tavrel_end EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${tavrel_releases}" 0 ${tavrel_end} tavrel_release)
  math(EXPR tavrel_end "${tavrel_end} + 10")
  string(SUBSTRING "${tavrel_releases}" ${tavrel_end} -1 tavrel_releases)
  if(NOT tavrel_release MATCHES "<release version=\"([^\"]+)\" date=\"([0-9-]+)\">")
    message(FATAL_ERROR "${tavrel_metainfo}: a release needs a version, a date and a "
                        "description (the package's changelog is made from them)")
  endif()
  set(tavrel_version ${CMAKE_MATCH_1})
  execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_2} OUTPUT_VARIABLE tavrel_date
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND tavrel_changelog "tavrel (${tavrel_version}) unstable; urgency=medium\n\n")
  # A semicolon in the text is carried as another character through the
  # lists below.
  string(REPLACE ";" "${tavrel_semicolon}" tavrel_release "${tavrel_release}")
  string(REGEX MATCHALL "<(p|li)>[^<]*</(p|li)>" tavrel_items "${tavrel_release}")
  if(NOT tavrel_items)
    message(FATAL_ERROR "${tavrel_metainfo}: release ${tavrel_version} has no description")
  endif()
  foreach(tavrel_item IN LISTS tavrel_items)
    # Each item as "  * " and its words, folded at 78 columns.
    string(REGEX REPLACE "</?(p|li)>" "" tavrel_item "${tavrel_item}")
    string(REPLACE "&lt${tavrel_semicolon}" "<" tavrel_item "${tavrel_item}")
    string(REPLACE "&gt${tavrel_semicolon}" ">" tavrel_item "${tavrel_item}")
    string(REPLACE "&quot${tavrel_semicolon}" "\"" tavrel_item "${tavrel_item}")
    string(REPLACE "&apos${tavrel_semicolon}" "'" tavrel_item "${tavrel_item}")
    string(REPLACE "&amp${tavrel_semicolon}" "&" tavrel_item "${tavrel_item}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" tavrel_words "${tavrel_item}")
    set(tavrel_line "  *")
    foreach(tavrel_word IN LISTS tavrel_words)
      if(tavrel_word STREQUAL "")
        continue()
      endif()
      string(LENGTH "${tavrel_line} ${tavrel_word}" tavrel_length)
      if(tavrel_length GREATER 78)
        string(APPEND tavrel_changelog "${tavrel_line}\n")
        set(tavrel_line "   ")
      endif()
      string(REPLACE "${tavrel_semicolon}" ";" tavrel_word "${tavrel_word}")
      string(APPEND tavrel_line " ${tavrel_word}")
    endforeach()
    string(APPEND tavrel_changelog "${tavrel_line}\n")
  endforeach()
  string(APPEND tavrel_changelog "\n -- ${tavrel_deb_maintainer}  ${tavrel_date}\n\n")
endwhile()
string(REGEX REPLACE "\n+$" "\n" tavrel_changelog "${tavrel_changelog}")
file(WRITE ${CMAKE_BINARY_DIR}/dist/debian/changelog "${tavrel_changelog}")
# Compressed as Debian wants it: at most, without a name or time in the header.
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/dist/debian/changelog
                OUTPUT_FILE ${tavrel_deb_doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${tavrel_deb_maintainer}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The staged files go below the prefix, beside what the install puts there.
set(CPACK_INSTALLED_DIRECTORIES "${tavrel_deb_root};usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.tavrel.app/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal vault for bank accounts, cards and documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel keeps bank accounts, credit cards, insurance policies, notes, safe
combinations, driving licences, passports, website and computer logins, and
records of templates of your own design in one local SQLite file. Every
sensitive field is encrypted on the device under the vault key, which is
sealed under your login code; every login attempt is logged.
.
The package holds the app (tavrel) and its command line program
(tavrel-cli), which reads and writes the vault's encrypted fields, backs the
vault up and restores it, and exports and imports its records.")
# The shared libraries' packages come from dpkg-shlibdeps; what the app loads
# by name at run time (the window system's plugin, the SQLite driver and the
# QML modules of the views) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml-workerscript")
# Qt's own texts (the file dialogs' buttons, among others) in the languages
# the app speaks; without them those few texts stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
