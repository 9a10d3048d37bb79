# Read by cpack before it builds a package: the time stamps inside the package
# are those of the commit, so two builds of one commit give the same bytes.
# A SOURCE_DATE_EPOCH given by the caller wins; outside a git checkout the
# current time is used.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${CMAKE_CURRENT_LIST_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commitTime
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE gitResult
    ERROR_QUIET)
  if(gitResult EQUAL 0 AND commitTime MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commitTime}")
  endif()
endif()
