# Run at build time:
#   cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DVERSION=... -DDATE=...
#         -DSEE_ALSO=... -DFILES=... -DOUTPUT=... -P man-page.cmake
# Writes the manual page of PROGRAM (section 1, gzip-compressed) from the
# program's own help, so that the two never differ: its --help under
# DESCRIPTION and, for a program whose help lists "Commands:", each
# command's --help under COMMANDS; then FILES (a roff file) and SEE ALSO. The help is taken as a user without
# XDG_DATA_HOME sees it, with the home directory written "~".
foreach(var PROGRAM NAME SUMMARY VERSION DATE SEE_ALSO FILES OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man-page.cmake needs -D${var}=...")
  endif()
endforeach()
set(ENV{HOME} "~")
unset(ENV{XDG_DATA_HOME})
# The page is the English one, whatever the language of the build's shell.
unset(ENV{LANGUAGE})
set(ENV{LC_ALL} "C.UTF-8")

function(help_of out)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE text
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff shows it unchanged: backslashes and minus signs escaped, and a
# line that starts with a dot or an apostrophe kept from being a request.
function(as_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
as_roff(name_line "${NAME}")
string(REGEX REPLACE "^\\.nf\n(.*)\n\\.fi\n$" "\\1" name_line "${name_line}")
set(page ".TH ${title} 1 \"${DATE}\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${name_line} \\- ${SUMMARY}\n.SH DESCRIPTION\n")
help_of(help)
as_roff(text "${help}")
string(APPEND page "${text}")

# The commands, as the help's "Commands:" section names them.
string(REGEX MATCH "\nCommands:\n(  [^\n]*\n)+" commands "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*  " commands "${commands}")
if(commands)
  string(APPEND page ".SH COMMANDS\n")
  foreach(command IN LISTS commands)
    string(STRIP "${command}" command)
    help_of(command_help ${command})
    as_roff(text "${command_help}")
    string(APPEND page ".SS ${command}\n${text}")
  endforeach()
endif()
file(READ "${FILES}" files)
string(APPEND page "${files}")
string(APPEND page ".SH SEE ALSO\n.BR ${SEE_ALSO} (1)\n")

get_filename_component(dir "${OUTPUT}" DIRECTORY)
get_filename_component(stem "${OUTPUT}" NAME_WLE)
file(WRITE "${dir}/${stem}" "${page}")
# Compressed as manual pages are installed: at most, with no name or time in
# the header.
execute_process(COMMAND gzip -9nf "${dir}/${stem}" COMMAND_ERROR_IS_FATAL ANY)
