# Installing the game (`cmake --install`) and packing it as a Debian package
# (`cpack -G DEB`, see scripts/package): the program on the PATH, the content
# under the data prefix, a desktop entry with its icon, and the licence. The
# runner looks for its content beside the executable first
# (<prefix>/bin/../share/tamburo/content), so an installed copy finds it as
# the build folder's copy finds the repository's.
include(GNUInstallDirs)

set(TAMBURO_INSTALLED_CONTENT ${CMAKE_INSTALL_DATADIR}/tamburo/content)
file(RELATIVE_PATH _tamburo_content_from_bin
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TAMBURO_INSTALLED_CONTENT})
target_compile_definitions(tamburo_runner PRIVATE TAMBURO_INSTALLED_CONTENT="${_tamburo_content_from_bin}")

install(TARGETS tamburo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tamburo_window)
  # Beside tamburo, which hands a window over to it.
  install(TARGETS tamburo_window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${TAMBURO_INSTALLED_CONTENT})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tamburo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The icon is drawn by our own sprite code when the build runs.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(_tamburo_icon ${CMAKE_CURRENT_BINARY_DIR}/tamburo.png)
  add_custom_command(OUTPUT ${_tamburo_icon}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${_tamburo_icon} 256
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${PROJECT_SOURCE_DIR}/scripts/make_sprites.py
    COMMENT "Drawing the application icon")
  add_custom_target(tamburo_icon ALL DEPENDS ${_tamburo_icon})
  install(FILES ${_tamburo_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
else()
  message(WARNING "no python3: the installed copy has no icon")
endif()

set(CPACK_PACKAGE_NAME tamburo)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The Tamburo developers")
set(CPACK_PACKAGE_CONTACT "The Tamburo developers <tamburo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: a mouse hero runs, jumps and fights through nine stages")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps; the text font is read from the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
