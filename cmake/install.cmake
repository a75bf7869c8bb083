# SPDX-License-Identifier: BSD-3-Clause
# The engines as a C library: `cmake --install <build> --prefix <prefix>` puts
# the contract header (and the C++ loop header), the three engine libraries of
# one flavour with their private BLAS, a CMake package configuration
# (find_package(kiv) gives the imported targets kiv::rke, kiv::xpo and
# kiv::stf) and a pkg-config file (kiv.pc) into <prefix>, with the licence
# and the third-party notices.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(IVP_INSTALL_FLAVOUR ${IVP_COMMAND_FLAVOUR} CACHE STRING "flavour of the installed engine libraries")
set(id ${IVP_INSTALL_FLAVOUR})
set(libraries)
foreach(engine IN LISTS KIV_ENGINES)
  string(REPLACE "kiv_" "" short ${engine})
  set_target_properties(${engine}_${id} PROPERTIES EXPORT_NAME ${short})
  list(APPEND libraries ${engine}_${id})
endforeach()

install(TARGETS ${libraries} EXPORT kivTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The engines' private BLAS goes beside them, where their run path finds it;
# nothing else links against it.
set_target_properties(kiv_blas_${id} PROPERTIES EXPORT_NAME blas)
install(TARGETS kiv_blas_${id} EXPORT kivTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(FILES ${PROJECT_SOURCE_DIR}/include/kiv_engine.h ${PROJECT_SOURCE_DIR}/include/kiv_loop.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT kivTargets NAMESPACE kiv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kiv)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kivConfig.cmake.in
  ${CMAKE_BINARY_DIR}/install/kivConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kiv)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/kivConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/kivConfig.cmake ${CMAKE_BINARY_DIR}/install/kivConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kiv)

set(KIV_SUFFIX ${KIV_${id}_SUFFIX})
# Relocatable: the prefix is found from where the file lies.
file(RELATIVE_PATH KIV_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv.pc.in ${CMAKE_BINARY_DIR}/install/kiv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/kiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES ${PROJECT_SOURCE_DIR}/COPYING ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
