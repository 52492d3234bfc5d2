# How ShopRank installs as a Debian desktop program, and the .deb that carries it (scripts/package).
# Included from the top-level CMakeLists.txt before the programs, so that they find GNUInstallDirs.
#
# lintian 2.116 (Debian 12) finds nothing in the package, not even with --pedantic --display-info
# --display-experimental; scripts/package fails on any error. Warnings it still gives, with the reason
# each is accepted: none.

if(NOT SHOPRANK_APP)
    return()
endif()

include(GNUInstallDirs)

# One name ties together the desktop entry, the icon, the AppStream component and the running window
# (app/main.cpp gives it to Qt as the desktop file name).
set(SHOPRANK_APP_ID example.shoprank.ShopRank)
set(SHOPRANK_PACKAGE shoprank)

# Hardened as Debian hardens its own packages (dpkg-buildflags): checked string and memory functions in
# optimised builds, and every symbol bound at start so that the relocations can be made read-only. The
# sanitizers bring their own checks of those functions.
if(NOT SHOPRANK_SANITIZE)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Folders made by the installation are rwxr-xr-x whatever the umask of who builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${packaging_source}/${SHOPRANK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_source}/${SHOPRANK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The PNGs are rendered from the SVG by packaging/render-icons and kept in the repository.
install(DIRECTORY ${packaging_source}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${packaging_source}/icons/${SHOPRANK_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian keeps manual pages and changelogs compressed at the highest level, without the file's name
# and time in the gzip header, so that the same sources always give the same package.
find_program(SHOPRANK_GZIP gzip REQUIRED)
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(packaging_compressed)
foreach(name shoprank.1 shoprank-cli.1 changelog)
    add_custom_command(OUTPUT ${packaging_out}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging_source}/${name} ${packaging_out}/${name}
        COMMAND ${SHOPRANK_GZIP} -9nf ${packaging_out}/${name}
        DEPENDS ${packaging_source}/${name}
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND packaging_compressed ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(shoprank_compressed_docs ALL DEPENDS ${packaging_compressed})
install(FILES ${packaging_out}/shoprank.1.gz ${packaging_out}/shoprank-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The version has no Debian revision, so the package is native and lintian wants changelog.gz.
install(FILES ${packaging_out}/changelog.gz ${packaging_source}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SHOPRANK_PACKAGE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SHOPRANK_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ShopRank developers")
set(CPACK_PACKAGE_CONTACT "ShopRank developers <dev@shoprank.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rank of a Taobao shop in the marketplace's search")
set(CPACK_PACKAGE_DESCRIPTION
    "ShopRank (宝贝排名查询) tells a Taobao seller at which rank their shop stands
in the marketplace's search. Given a search keyword and the shop's nick, it
fetches every result page of that search, lists every item with its rank,
paints the shop's own items red and keeps each rank found in a history.

The package holds the window, shoprank, and shoprank-cli, which runs the same
search from a terminal or a scheduled job and prints the ranks as a table, CSV
or JSON.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE http://www.shoprank.example/)
# Depends is read off the executables by dpkg-shlibdeps, and names besides what the programs load
# themselves: Qt's SQLite and PostgreSQL drivers, which hold the rank database and reach the shared store.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# The window asks for a Chinese UI font; links and the history file open through xdg-open; Qt's
# translations put its own dialogs (file, message boxes) into Chinese once the window loads them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk, xdg-utils, qt6-translations-l10n, chromium")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_SHOPRANK_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_source}/CPackStripComments.cmake)

include(CPack)
