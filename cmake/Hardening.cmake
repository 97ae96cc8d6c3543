# Debian's hardening flags (stack protector, fortify, relro and now, format security), asked
# from dpkg-buildflags as a Debian package build would. DEB_CFLAGS_APPEND and friends in the
# environment are honoured the same way.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "BREVANT_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
endif()
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(BREVANT_DEB_${kind} "${flags}")
endforeach()
string(APPEND CMAKE_C_FLAGS " ${BREVANT_DEB_CPPFLAGS} ${BREVANT_DEB_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${BREVANT_DEB_CPPFLAGS} ${BREVANT_DEB_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${BREVANT_DEB_LDFLAGS}")
endforeach()
# Debian's compilers build position independent executables by default.
message(STATUS "Hardening: ${BREVANT_DEB_CPPFLAGS} ${BREVANT_DEB_CXXFLAGS} ${BREVANT_DEB_LDFLAGS}")
