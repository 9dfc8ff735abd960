# The Debian package: `cpack -G DEB` in the build folder makes vexal2000_<version>_<arch>.deb.
set(VEXAL_PACKAGE_MAINTAINER "Vexal 2000 maintainers <vexal2000@example.org>" CACHE STRING
  "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexal2000)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEXAL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Korean desktop address book (한국어 주소록)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-.*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEXAL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line of the Debian description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "뮤렌 2000 keeps twenty details for every person you know (name, telephone
and mobile numbers, e-mail, address, birthday, memo and more) in one file,
pages through them in a list with a detail panel, adds, edits, deletes,
sorts and finds people, looks up postal codes, makes dated backups and
prints a person through an HTML template. The interface is in Korean.
.
아는 사람마다 이름, 전화번호, 전자우편, 주소, 생일, 메모 등 스무 가지 정보를
보관하는 주소록입니다.")

# Packages that are needed at run time but not linked: the Korean translations of Qt's own
# texts and a font with Korean letters. Wayland sessions run natively with the Qt plugin.
set(_vexal_runtime_depends "qt6-translations-l10n, fonts-nanum")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# The linked libraries: read from the programs by dpkg-shlibdeps where the Debian tools are
# there, otherwise the packages of the libraries the program links.
find_program(VEXAL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VEXAL_FILE_PROGRAM file)
if(VEXAL_DPKG_SHLIBDEPS AND VEXAL_FILE_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_vexal_runtime_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6multimedia6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6webenginecore6 (>= 6.4), \
libqt6webenginewidgets6 (>= 6.4), libqt6keychain1, libsodium23, libicu72, libzip4, ${_vexal_runtime_depends}")
endif()

include(CPack)
