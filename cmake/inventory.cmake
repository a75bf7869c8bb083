# SPDX-License-Identifier: BSD-3-Clause
# What the project builds, written once: the engine libraries (sources under
# engines/, exported entries) and the command modules (their tables in
# gateway/commands/commands.h, each built from gateway/commands/module.cpp).
# The CMake build, the Octave package's src/Makefile (scripts/make-package),
# the assembled texts (cmake/assemble.cmake), the export checks and the list of
# commands the 32-bit test runs all read it.

# Each engine exports its entries and, for C callers, their work sizes and
# integration loops (kiv_engine.h).
set(KIV_ENGINES kiv_rke kiv_xpo kiv_stf)
set(KIV_ENGINE_kiv_rke_SOURCES rk/srke.cpp rk/library.cpp rk/srkts5.cpp rk/srkdp8.cpp rk/srkvn9.cpp rk/stiffness.cpp)
set(KIV_ENGINE_kiv_rke_EXPORTS SRKE kiv_work_srke kiv_run_srke
  SRKTS5 kiv_work_srkts5 kiv_dense_srkts5 SRKDP8 kiv_work_srkdp8 kiv_extend_srkdp8 kiv_dense_srkdp8
  SRKVN9 kiv_work_srkvn9 kiv_extend_srkvn9 kiv_dense_srkvn9
  kiv_stiffness_srkts5 kiv_stiffness_srkdp8 kiv_stiffness_srkvn9)
set(KIV_ENGINE_kiv_xpo_SOURCES expo/sxpo.cpp expo/lawson.cpp expo/matrix_exp.cpp expo/pade.cpp expo/library.cpp)
set(KIV_ENGINE_kiv_xpo_EXPORTS SXPON SXPOI SXPOU kiv_work_sxpon kiv_work_sxpoi kiv_work_sxpou
  kiv_run_sxpon kiv_run_sxpoi kiv_run_sxpou)
set(KIV_ENGINE_kiv_stf_SOURCES stiff/sstf.cpp stiff/rosenbrock.cpp stiff/library.cpp stiff/sparse_lu.cpp
  stiff/consistent.cpp stiff/time_mass.cpp)
set(KIV_ENGINE_kiv_stf_EXPORTS SSTFN SSTFA kiv_work_sstfn kiv_work_sstfa kiv_run_sstfn kiv_run_sstfa
  SSTFN_BAND SSTFA_BAND kiv_work_sstfn_band kiv_work_sstfa_band kiv_run_sstfn_band kiv_run_sstfa_band
  SSTFN_SPARSE SSTFA_SPARSE kiv_work_sstfn_sparse kiv_work_sstfa_sparse kiv_run_sstfn_sparse kiv_run_sstfa_sparse
  kiv_sparse_create kiv_sparse_destroy kiv_sparse_counts
  SSTFN_MASS SSTFA_MASS SSTFN_MASS_BAND SSTFA_MASS_BAND SSTFN_MASS_SPARSE SSTFA_MASS_SPARSE
  kiv_work_sstfn_mass kiv_work_sstfa_mass kiv_work_sstfn_mass_band kiv_work_sstfa_mass_band
  kiv_work_sstfn_mass_sparse kiv_work_sstfa_mass_sparse
  kiv_run_sstfn_mass kiv_run_sstfa_mass kiv_run_sstfn_mass_band kiv_run_sstfa_mass_band
  kiv_run_sstfn_mass_sparse kiv_run_sstfa_mass_sparse
  kiv_consistent_mass kiv_consistent_mass_band kiv_consistent_mass_sparse
  kiv_work_consistent_mass kiv_work_consistent_mass_band kiv_work_consistent_mass_sparse
  SSTFN_MASST kiv_work_sstfn_masst kiv_run_sstfn_masst
  SSTFN_MASST_BAND SSTFN_MASST_SPARSE kiv_work_sstfn_masst_band kiv_work_sstfn_masst_sparse
  kiv_run_sstfn_masst_band kiv_run_sstfn_masst_sparse)
# The shared libraries an engine links beside the private BLAS: kiv_stf's
# sparse entries factor with SuiteSparse's KLU (LGPL-2.1, linked dynamically).
set(KIV_ENGINE_kiv_stf_LINK klu)

# The engines that take matrix products and LU factorisations from the
# private copy of OpenBLAS, libkiv_blas<suffix>, and the routines it exports
# to them, renamed kiv_<routine>_ (engines/common/blas.h); the vector
# operations are the engines' own.
set(KIV_BLAS_ENGINES kiv_xpo kiv_stf)
set(KIV_BLAS_ROUTINES dgemm dgemv dgetrf dgetrs dgbmv dgbtrf dgbtrs)

# The command frame, under gateway/, shared by every command module.
set(IVP_FRAME_SOURCES frame.cpp bridge.cpp messages.cpp)

# The commands, each with its help topic and engine, as the command tables of
# gateway/commands/commands.h name them, and how the listings show each: its
# summary (help ivp), its category (the package's INDEX) and its ways of
# calling through ivpSolve (help ivpSolve), IVP_COMMAND_<name>_USAGE_FUNCTIONS
# and _USAGE_PROBLEMS, one element a way.
set(IVP_COMMAND_TABLES ${CMAKE_CURRENT_LIST_DIR}/../gateway/commands/commands.h)
set(ivp_row_pattern "^ *\\.name = \"([A-Za-z0-9]+)\", \\.help_topic = \"([A-Za-z]+)\", \\.engine = \"([a-z_]+)\",")
set(ivp_text "\"([^\"\\\\;]*)\"")
# Reads the rows of one table file into the list named ivp_list.
macro(ivp_read_tables ivp_tables ivp_list)
file(STRINGS ${ivp_tables} ivp_lines
  REGEX "\\.(name|summary|category|solve_usage) = |SolveUsage [a-z_]+\\[\\] = |^ *\\{\"|^}")
set(${ivp_list})
set(ivp_command)
set(ivp_usage_array)
foreach(ivp_line IN LISTS ivp_lines)
  if(ivp_line MATCHES "SolveUsage ([a-z_]+)\\[\\] = \\{$")
    set(ivp_usage_array ${CMAKE_MATCH_1})
    set(ivp_usage_${ivp_usage_array}_functions)
    set(ivp_usage_${ivp_usage_array}_problems)
  elseif(ivp_line MATCHES "^}")
    set(ivp_usage_array)
  elseif(ivp_usage_array)
    if(NOT ivp_line MATCHES "^ *\\{${ivp_text}, ${ivp_text}\\},$")
      message(FATAL_ERROR "${ivp_tables}: not a SolveUsage line: ${ivp_line}")
    endif()
    list(APPEND ivp_usage_${ivp_usage_array}_functions "${CMAKE_MATCH_1}")
    list(APPEND ivp_usage_${ivp_usage_array}_problems "${CMAKE_MATCH_2}")
  elseif(ivp_line MATCHES "${ivp_row_pattern}")
    set(ivp_command ${CMAKE_MATCH_1})
    list(APPEND ${ivp_list} ${ivp_command})
    set(IVP_COMMAND_${ivp_command}_HELP_TOPIC ${CMAKE_MATCH_2})
    set(IVP_COMMAND_${ivp_command}_ENGINE ${CMAKE_MATCH_3})
  elseif(ivp_line MATCHES "^ *\\.(summary|category) = ${ivp_text},$" AND ivp_command)
    string(TOUPPER ${CMAKE_MATCH_1} ivp_field)
    set(IVP_COMMAND_${ivp_command}_${ivp_field} "${CMAKE_MATCH_2}")
  elseif(ivp_line MATCHES "^ *\\.solve_usage = ([a-z_]+),$" AND ivp_command)
    if(NOT DEFINED ivp_usage_${CMAKE_MATCH_1}_functions)
      message(FATAL_ERROR "${ivp_tables}: ${ivp_command}'s SolveUsage array ${CMAKE_MATCH_1} is not above it")
    endif()
    set(IVP_COMMAND_${ivp_command}_USAGE_FUNCTIONS "${ivp_usage_${CMAKE_MATCH_1}_functions}")
    set(IVP_COMMAND_${ivp_command}_USAGE_PROBLEMS "${ivp_usage_${CMAKE_MATCH_1}_problems}")
  elseif(NOT ivp_line MATCHES "^ *\\{\"")
    message(FATAL_ERROR "${ivp_tables}: a line cmake/inventory.cmake does not read: ${ivp_line}")
  endif()
endforeach()
endmacro()
set(IVP_COMMANDS)
ivp_read_tables(${IVP_COMMAND_TABLES} IVP_COMMANDS)
# The methods ivpSolve takes by name that are not commands (no module, no
# help of their own), read as the commands are, listed apart.
set(IVP_METHOD_TABLES ${CMAKE_CURRENT_LIST_DIR}/../gateway/commands/methods.h)
set(IVP_METHODS)
ivp_read_tables(${IVP_METHOD_TABLES} IVP_METHODS)
if(NOT IVP_COMMANDS)
  message(FATAL_ERROR "no command tables in ${IVP_COMMAND_TABLES}")
endif()
foreach(ivp_command IN LISTS IVP_COMMANDS IVP_METHODS)
  foreach(ivp_field SUMMARY CATEGORY USAGE_FUNCTIONS)
    if(NOT IVP_COMMAND_${ivp_command}_${ivp_field})
      message(FATAL_ERROR "${IVP_COMMAND_TABLES}: ${ivp_command} has no ${ivp_field} on a line of its own")
    endif()
  endforeach()
endforeach()

# ivpSolve's driver: a module private to ivpSolve (in private/ beside it),
# under gateway/, built from the frame and every command's table, over every
# engine.
set(IVP_DRIVER ivpDriver)
set(IVP_DRIVER_SOURCES driver/ivpDriver.cpp driver/request.cpp driver/run.cpp driver/stepper.cpp driver/pair_stepper.cpp driver/switching.cpp driver/switching_stepper.cpp driver/auto_run.cpp driver/events.cpp driver/observers.cpp driver/solve.cpp driver/structure.cpp driver/host.cpp driver/host_octave.cpp)
set(IVP_DRIVER_ENGINES kiv_rke kiv_xpo kiv_stf)
# M x' = f for the Rosenbrock commands (driver/mass.h).
list(APPEND IVP_DRIVER_SOURCES driver/mass.cpp)

# cmake -D PRINT=<variable> -P cmake/inventory.cmake prints one list, a word
# a line, for scripts that do not run CMake.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED PRINT)
  list(JOIN ${PRINT} "\n" words)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${words}")
endif()
