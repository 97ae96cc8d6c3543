# `cpack -G DEB` in the build folder makes the Debian package of both programs. Configure with
# -DCMAKE_BUILD_TYPE=Release -DBREVANT_HARDENING=ON for a package as Debian builds them
# (scripts/package-test.sh does).
set(CPACK_PACKAGE_NAME brevant-tool)
set(CPACK_PACKAGE_VENDOR "The Brevant Tool developers")
set(CPACK_PACKAGE_CONTACT "The Brevant Tool developers <developers@brevant.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "helper to prepare screen-search automation")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(BREVANT_PYTHON)
  # The Python module: Debian's python3 loads it; pictures and screenshots as NumPy arrays.
  # Built for one Python version's extension ABI.
  math(EXPR _next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${_next_minor})")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pil")
endif()
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Brevant Tool captures a screenshot of another program's window (global hot key
Shift+F9, the clipboard or a picture file) and works out inside it what a
screen-searching script needs: the search rectangle, an image pattern cut out
by dragging, and the font, size, colour and style in which a text is drawn. It
runs the same exact-pixel searches that the script will run and marks every
hit.
.
brevant-find runs the same searches from a shell script, on the screen, the
clipboard or a picture file, and the Python module brevant from a Python
script.")

include(CPack)
