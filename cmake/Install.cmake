# The three libraries, their headers, a CMake package and a pkg-config file. All of it can be moved as a whole.
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Qerlin)
install(TARGETS vek vekplatform Qerlin EXPORT Qerlin)
# Reflection has no headers to install: tools reach it through vek/generic.
install(DIRECTORY vek platform model attrlog DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qerlin
   FILES_MATCHING PATTERN *.h)

install(EXPORT Qerlin NAMESPACE Qerlin:: FILE QerlinConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(QerlinConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QerlinConfigVersion.cmake DESTINATION ${package_dir})

cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}
   OUTPUT_VARIABLE libdir_to_includedir)
configure_file(cmake/qerlin.pc.in qerlin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qerlin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
