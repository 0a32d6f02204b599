# The area-code tables are generated at build time from the project's own lists in data/: the
# generator is built for the build machine and its output is compiled into tarvolin_callerdata.
add_executable(tarvolin_areatablegen ${CMAKE_CURRENT_SOURCE_DIR}/areagen/areatablegen.cpp)
tarvolin_warnings(tarvolin_areatablegen)

set(tarvolin_area_lists
  ${PROJECT_SOURCE_DIR}/data/german-mobile-codes.csv
  ${PROJECT_SOURCE_DIR}/data/german-area-codes.csv
  ${PROJECT_SOURCE_DIR}/data/country-codes.csv)
set(tarvolin_area_tables ${CMAKE_CURRENT_BINARY_DIR}/areacodetables.cpp)

add_custom_command(
  OUTPUT ${tarvolin_area_tables}
  COMMAND tarvolin_areatablegen ${tarvolin_area_lists} ${tarvolin_area_tables}
  DEPENDS tarvolin_areatablegen ${tarvolin_area_lists}
  COMMENT "Generating the area-code tables from data/"
  VERBATIM)

target_sources(tarvolin_callerdata PRIVATE ${tarvolin_area_tables})
