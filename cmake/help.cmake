# SPDX-License-Identifier: BSD-3-Clause
# cmake -D HEAD=gateway/help/<command>.m -D OUTPUT=<file> -P cmake/help.cmake
# Writes a command's help file: its head with each line "%@ <section>"
# replaced by gateway/help/sections/<section>.txt, in which @NAME@, @TOPIC@
# (the help topic of its table), @COUNT@ (its inputs) and the input numbers
# @T0@, @T@, @X@, @H@ and @EPS@ are filled in. The numbers are read from the
# head's first usage line, "X1 = <command>(<inputs>)". Sections may hold
# sections.
include(${CMAKE_CURRENT_LIST_DIR}/inventory.cmake)
set(sections ${CMAKE_CURRENT_LIST_DIR}/../gateway/help/sections)

get_filename_component(NAME ${HEAD} NAME_WE)
if(NOT DEFINED IVP_COMMAND_${NAME}_HELP_TOPIC)
  message(FATAL_ERROR "help: ${NAME} has no command table in ${IVP_COMMAND_TABLES}")
endif()
set(TOPIC ${IVP_COMMAND_${NAME}_HELP_TOPIC})
file(READ ${HEAD} text)

string(REGEX MATCH "\n%   X1 = ${NAME}\\(([^)]*)\\)\n" usage "${text}")
if(NOT usage)
  message(FATAL_ERROR "help: ${HEAD} has no usage line \"X1 = ${NAME}(...)\"")
endif()
string(REPLACE ", " ";" inputs "${CMAKE_MATCH_1}")
list(LENGTH inputs COUNT)
list(FIND inputs T0 before)
math(EXPR T0 "${before} + 1")
math(EXPR T "${before} + 2")
math(EXPR X "${before} + 3")
math(EXPR H "${before} + 4")
math(EXPR EPS "${before} + 7")

while(text MATCHES "(^|\n)%@ ([a-z_]+)\n")
  set(section ${CMAKE_MATCH_2})
  if(NOT EXISTS ${sections}/${section}.txt)
    message(FATAL_ERROR "help: ${HEAD} names the section ${section}, which is not in ${sections}")
  endif()
  file(READ ${sections}/${section}.txt content)
  string(REGEX MATCHALL "@[A-Za-z_0-9]+@" fields "${content}")
  foreach(field IN LISTS fields)
    string(REPLACE "@" "" field ${field})
    if(NOT DEFINED ${field})
      message(FATAL_ERROR "help: the section ${section} names @${field}@, which is not filled in")
    endif()
  endforeach()
  string(CONFIGURE "${content}" content @ONLY)
  string(REPLACE "%@ ${section}\n" "${content}" text "${text}")
endwhile()

file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
