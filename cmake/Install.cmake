# `cmake --install` gives a self-contained tree of one version, the layout scripts/install puts
# under ~/.local/lib/velmora/<version> and the update engine replaces:
#   bin/velmora                               a link to the program
#   lib/velmora/velmora                       the program; it finds everything else beside itself
#   lib/velmora/libvelmora_core.so            the core library
#   lib/velmora/web-process-extensions/       the module the web engine loads into its processes
#   lib/velmora/content-rules/                the converted content-blocking lists, and in compiled/
#                                             the same lists compiled by the web engine at build time
#   lib/velmora/fonts/                        the typefaces that ship with the program
#   share/applications, share/icons           the desktop file and the icon
if(NOT TARGET velmora)
  return()
endif()
set(velmora_program_dir lib/velmora)
set_target_properties(velmora PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS velmora RUNTIME DESTINATION ${velmora_program_dir})
install(TARGETS velmora_core LIBRARY DESTINATION ${velmora_program_dir})
install(TARGETS velmora_process_report LIBRARY DESTINATION ${velmora_program_dir}/web-process-extensions)
install(DIRECTORY ${PROJECT_BINARY_DIR}/shell/content-rules/ DESTINATION ${velmora_program_dir}/content-rules OPTIONAL
        PATTERN compiled.stamp EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/fonts/ DESTINATION ${velmora_program_dir}/fonts)
install(FILES ${PROJECT_SOURCE_DIR}/resources/org.velmora.Velmora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/org.velmora.Velmora.svg DESTINATION share/icons/hicolor/scalable/apps)
install(CODE [[
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK ../lib/velmora/velmora "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/velmora" SYMBOLIC)
]])
# Which version the tree is, for scripts/install and the release tool.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/velmora-version
     CONTENT "build=${VELMORA_BUILD_VERSION}\ndisplay=${VELMORA_DISPLAY_VERSION}\n")
install(FILES ${PROJECT_BINARY_DIR}/velmora-version DESTINATION ${velmora_program_dir} RENAME version)
