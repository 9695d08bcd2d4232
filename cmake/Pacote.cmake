# Debian package of the program: `cmake --build build --target pacote` builds
# the program and writes tarvelle_<version>_<arch>.deb into the build directory. It installs only the
# program, its menu entry and its icon under /usr; everything else the program
# needs comes from Debian's runtime packages.
include(GNUInstallDirs)

# Installing (and so packaging) needs only the program: without this, cpack
# would first build every target of the tree, tests and benchmarks included.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS tarvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/pedidos.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tarvelle.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvelle")
set(CPACK_PACKAGE_CONTACT "Equipe Tarvelle <tarvelle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pedidos de venda para vendedores externos")
set(CPACK_PACKAGE_DESCRIPTION
    "O vendedor mantém uma cópia dos cadastros da empresa num banco local, digita os pedidos sem conexão e os envia depois, em lotes, ao servidor MySQL/MariaDB da empresa.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME tarvelle)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (see `objdump -p tarvelle`), the platform
# plugins Qt loads at run time (xcb and offscreen), both SQL drivers, the SVG
# icon engine, and xdg-open, which opens the exported reports.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6, libqt6gui6, libqt6widgets6, libqt6sql6, libqt6sql6-sqlite, libqt6sql6-mysql, libqt6svg6, qt6-qpa-plugins, libmariadb3, libsqlite3-0, xdg-utils")

include(CPack)

add_custom_target(pacote
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Debian package"
  VERBATIM)
add_dependencies(pacote tarvelle)
