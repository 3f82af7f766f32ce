# The client's installer for 64-bit Windows (NSIS). Never built on the Linux
# machines of this project; see "Building on Windows" in the README.
# The server stays out: it is built and packaged on Linux only.
if(NOT TARGET velvet-lantern)
  return()
endif()

install(TARGETS velvet-lantern RUNTIME DESTINATION bin COMPONENT client)
# Qt's own deployment (windeployqt underneath) copies the Qt libraries and
# plugins the client loads next to it.
qt_generate_deploy_app_script(TARGET velvet-lantern FILENAME_VARIABLE vl_deploy_script
                              NO_UNSUPPORTED_PLATFORM_ERROR)
install(SCRIPT ${vl_deploy_script} COMPONENT client)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counter terminal for timed-draw betting")
set(CPACK_COMPONENTS_ALL client)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velvet Lantern")
set(CPACK_PACKAGE_EXECUTABLES velvet-lantern "Velvet Lantern")
set(CPACK_NSIS_DISPLAY_NAME "Velvet Lantern")
set(CPACK_NSIS_PACKAGE_NAME "Velvet Lantern")
set(CPACK_NSIS_MUI_ICON ${VL_PKG_DIR}/windows/velvet-lantern.ico)
set(CPACK_NSIS_MUI_UNIICON ${VL_PKG_DIR}/windows/velvet-lantern.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin/velvet-lantern.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_COMPONENT_CLIENT_DISPLAY_NAME "Velvet Lantern counter terminal")
set(CPACK_COMPONENT_CLIENT_REQUIRED ON)

include(CPack)
