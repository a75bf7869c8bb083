# SPDX-License-Identifier: BSD-3-Clause
# cmake -D HEAD=<head> -D OUTPUT=<file> -P cmake/assemble.cmake
# Writes a shipped text from its head: a command's help file from
# gateway/help/<command>.m, the front end's files from frontend/, the
# package's INDEX from package/INDEX.in. Each line "%@ <section>" of the head
# is replaced by the section: gateway/help/sections/<section>.txt, or one of
# the listings made from the command tables (below). In sections, @NAME@,
# @TOPIC@ (the help topic of the command's table), @COUNT@ (its inputs) and the
# input numbers @T0@, @T@, @X@, @H@ and @EPS@ are filled in, read from the
# head's first usage line, "X1 = <command>(<inputs>)". Sections may hold
# sections. In heads and sections, @COMMANDS@ is filled in with the commands'
# names, in their tables' order.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/inventory.cmake)
set(sections ${CMAKE_CURRENT_LIST_DIR}/../gateway/help/sections)

get_filename_component(NAME ${HEAD} NAME_WE)
file(READ ${HEAD} text)

# A command's head: the fields of its sections.
if(text MATCHES "\n%   X1 = ${NAME}\\(([^)]*)\\)\n")
  if(NOT DEFINED IVP_COMMAND_${NAME}_HELP_TOPIC)
    message(FATAL_ERROR "assemble: ${NAME} has no command table in ${IVP_COMMAND_TABLES}")
  endif()
  set(TOPIC ${IVP_COMMAND_${NAME}_HELP_TOPIC})
  string(REPLACE ", " ";" inputs "${CMAKE_MATCH_1}")
  list(LENGTH inputs COUNT)
  list(FIND inputs T0 before)
  math(EXPR T0 "${before} + 1")
  math(EXPR T "${before} + 2")
  math(EXPR X "${before} + 3")
  math(EXPR H "${before} + 4")
  math(EXPR EPS "${before} + 7")
elseif(DEFINED IVP_COMMAND_${NAME}_HELP_TOPIC)
  message(FATAL_ERROR "assemble: ${HEAD} has no usage line \"X1 = ${NAME}(...)\"")
endif()

# The listings of the commands.
list(JOIN IVP_COMMANDS ", " COMMANDS)

# help ivp: a line a command, its name and summary.
set(listing_command_summaries)
foreach(command IN LISTS IVP_COMMANDS)
  string(LENGTH ${command} length)
  math(EXPR gap "12 - ${length}")
  if(gap LESS 2)
    set(gap 2)
  endif()
  string(REPEAT " " ${gap} pad)
  string(APPEND listing_command_summaries "%   ${command}${pad}${IVP_COMMAND_${command}_SUMMARY}\n")
endforeach()

# help ivpSolve: a line a way of calling a command, the problems aligned.
set(calls)
set(problems)
set(widest 0)
foreach(command IN LISTS IVP_COMMANDS)
  set(index 0)
  foreach(functions IN LISTS IVP_COMMAND_${command}_USAGE_FUNCTIONS)
    list(GET IVP_COMMAND_${command}_USAGE_PROBLEMS ${index} problem)
    math(EXPR index "${index} + 1")
    set(call "ivpSolve('${command}', ${functions}, tspan, x0)")
    string(LENGTH "${call}" length)
    if(length GREATER widest)
      set(widest ${length})
    endif()
    list(APPEND calls "${call}")
    list(APPEND problems "${problem}")
  endforeach()
endforeach()
set(listing_solve_usage)
foreach(call problem IN ZIP_LISTS calls problems)
  string(LENGTH "${call}" length)
  math(EXPR gap "${widest} + 3 - ${length}")
  string(REPEAT " " ${gap} pad)
  string(APPEND listing_solve_usage "%   ${call}${pad}${problem}\n")
endforeach()

# ivpSolve's first input: the names, quoted, wrapped within 79 columns.
set(words)
foreach(command IN LISTS IVP_COMMANDS)
  list(APPEND words "'${command}',")
endforeach()
list(POP_BACK words last)
list(POP_BACK words before_last)
string(REPLACE "," "" before_last "${before_last}")
string(REPLACE "," "" last "${last}")
list(APPEND words "${before_last}" "or" "${last}" "(help" "of" "each)," "or" "a" "handle" "to" "it")
set(listing_solve_command_input)
set(line "%   command ")
foreach(word IN LISTS words)
  string(LENGTH "${line} ${word}" length)
  if(length GREATER 79)
    string(APPEND listing_solve_command_input "${line}\n")
    set(line "%           ")
  endif()
  string(APPEND line " ${word}")
endforeach()
string(APPEND listing_solve_command_input "${line}\n")

# The package's INDEX: each category, in the order the tables first name it,
# with its commands.
set(categories)
foreach(command IN LISTS IVP_COMMANDS)
  list(APPEND categories "${IVP_COMMAND_${command}_CATEGORY}")
endforeach()
list(REMOVE_DUPLICATES categories)
set(listing_index_commands)
foreach(category IN LISTS categories)
  set(members)
  foreach(command IN LISTS IVP_COMMANDS)
    if(IVP_COMMAND_${command}_CATEGORY STREQUAL category)
      string(APPEND members " ${command}")
    endif()
  endforeach()
  string(APPEND listing_index_commands "${category}\n${members}\n")
endforeach()

while(text MATCHES "(^|\n)%@ ([a-z_]+)\n")
  set(section ${CMAKE_MATCH_2})
  if(DEFINED listing_${section})
    set(content "${listing_${section}}")
  elseif(EXISTS ${sections}/${section}.txt)
    file(READ ${sections}/${section}.txt content)
  else()
    message(FATAL_ERROR "assemble: ${HEAD} names the section ${section}, which is neither a listing nor in ${sections}")
  endif()
  string(REGEX MATCHALL "@[A-Za-z_0-9]+@" fields "${content}")
  foreach(field IN LISTS fields)
    string(REPLACE "@" "" field ${field})
    if(NOT DEFINED ${field})
      message(FATAL_ERROR "assemble: the section ${section} names @${field}@, which is not filled in")
    endif()
  endforeach()
  string(CONFIGURE "${content}" content @ONLY)
  string(REPLACE "%@ ${section}\n" "${content}" text "${text}")
endwhile()
string(REPLACE "@COMMANDS@" "${COMMANDS}" text "${text}")

file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
