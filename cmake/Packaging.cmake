# Installation (cmake --install) and the Debian package (cpack -G DEB in the
# build folder, which writes vantrel_<version>_<arch>.deb).
install(TARGETS vantrel vantrel-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Installing and packaging take the programs as built: building the tests and
# benchmarks first would make a package wait a quarter of an hour for nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel developers <packages@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyword ranking checker for pay-per-click search ads")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel checks where an advertiser's paid ads stand on the results pages of a\n"
    "Chinese search engine, keyword by keyword, files the results into categories\n"
    "and shows statistics. It signs in to the ad platform's web console, reads the\n"
    "account's plans, units and keywords, and looks up prices and live previews.\n"
    "The package also holds vantrel-sim, a local simulator of the platform.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries the programs link come from dpkg-shlibdeps (with them the
# engine's helper process, libqt6webenginecore6-bin, which the engine library's
# own dependency information names); these are what it cannot see: Qt's
# Chinese texts, a font with Chinese characters, and the SQLite and
# PostgreSQL drivers that Qt SQL loads as plugins (the latter for a history
# shared on a database server).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(runtime_depends
    qt6-translations-l10n
    "fonts-wqy-microhei | fonts-noto-cjk"
    libqt6sql6-sqlite
    libqt6sql6-psql)
list(JOIN runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Links open in the default web browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

include(CPack)

# The manual pages and the package's changelog are made with the programs:
# building vantrel and vantrel-sim is all a package needs.
add_dependencies(vantrel vantrel_docs)
