# Installing RUVO like a Linux desktop program, and its Debian package.
#   <prefix>/bin                   TOVRA, ruvosql, ruvodb: the programs a user calls
#   <prefix>/lib/ruvo              MIREL, NUBIS, BRISEL: the programs TOVRA and the bus start
#   <prefix>/share/ruvo/help       the user guide
#   <prefix>/share/dbus-1/interfaces, applications, metainfo, icons/hicolor, man/man1
#   <prefix>/lib/systemd/user      ruvodb@.service (installed, never enabled)
# The programs find each other and the help from these names (common/paths), so they are set
# here, before any program is added; the rules themselves run once every target exists.
set(RUVO_INSTALL_BINDIR bin)
set(RUVO_INSTALL_HELPERDIR lib/ruvo)
set(RUVO_INSTALL_DATADIR share/ruvo)
set(RUVO_INSTALL_MANDIR share/man)
include(${CMAKE_CURRENT_LIST_DIR}/RuvoUsage.cmake)

function(_ruvo_install_rules)
  # The sanitizer and fuzzing builds hold parts of the engine and the common code only: nothing
  # to install.
  if(RUVO_SANITIZE OR RUVO_FUZZ)
    return()
  endif()
  set(packaging ${PROJECT_SOURCE_DIR}/packaging)
  install(TARGETS TOVRA ruvosql ruvodb RUNTIME DESTINATION ${RUVO_INSTALL_BINDIR})
  # One agent program under both names. The package's BRISEL is the installed stub itself: the
  # install command's copy of BRISEL.EX_ is what the package manager has done already.
  install(PROGRAMS $<TARGET_FILE:ruvo_agent> DESTINATION ${RUVO_INSTALL_HELPERDIR} RENAME MIREL)
  install(PROGRAMS $<TARGET_FILE:ruvo_agent> DESTINATION ${RUVO_INSTALL_HELPERDIR} RENAME NUBIS)
  install(PROGRAMS $<TARGET_FILE:BRISEL> DESTINATION ${RUVO_INSTALL_HELPERDIR} RENAME BRISEL)

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${RUVO_INSTALL_DATADIR}/help)
  file(GLOB images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/images/*.png)
  install(FILES ${images} DESTINATION ${RUVO_INSTALL_DATADIR}/help/images)
  install(FILES ${PROJECT_SOURCE_DIR}/stub/org.ruvo.RUVOStub.xml ${PROJECT_SOURCE_DIR}/stub/busdb/org.ruvo.OraDatabase.xml
          DESTINATION share/dbus-1/interfaces)
  install(FILES ${packaging}/org.ruvo.TOVRA.desktop DESTINATION share/applications)
  install(FILES ${packaging}/org.ruvo.TOVRA.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${packaging}/org.ruvo.TOVRA.svg DESTINATION share/icons/hicolor/scalable/apps)

  # The unit names the installed ruvodb by its full path, as systemd wants: the prefix is known
  # only when installing.
  install(CODE "
    set(RUVODB_PATH \"\${CMAKE_INSTALL_PREFIX}/${RUVO_INSTALL_BINDIR}/ruvodb\")
    configure_file(\"${packaging}/ruvodb@.service.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/ruvodb@.service\" @ONLY)")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _ruvo_install_rules)

# The Debian package. Library dependencies come from the programs themselves (dpkg-shlibdeps);
# what they load at run time without linking it is named here: the Qt platform plugins for the
# windows, a session bus for the stub, a font with Japanese glyphs, Qt's own texts in Japanese,
# xdg-open for the help.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruvo)
set(CPACK_PACKAGE_VENDOR "RUVO developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "source-level debugger for Oracle PL/SQL, with an embedded database")
set(CPACK_PACKAGE_DESCRIPTION
    "RUVO steps through PL/SQL blocks and the stored program units they call, through the database's own DBMS_DEBUG, in an Oracle database or in its embedded database ruvodb, which runs PL/SQL. It comes with the SQL client ruvosql and a D-Bus stub that lets a host SQL tool debug its own statements.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RUVO developers <ruvo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libpcre2-8-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-dbus-session-bus | dbus-session-bus, fonts-noto-cjk, qt6-translations-l10n, xdg-utils")
include(CPack)
