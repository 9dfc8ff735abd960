# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the replay of
# their corpora in the ordinary test build (tests/fuzz). Each target is fuzz/<name>.cpp with
# its seed corpus in fuzz/corpus/<name>/ and the inputs of faults once found in
# fuzz/regressions/<name>/.
set(VEXAL_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VEXAL_FUZZ_TARGETS
  dbz_read      # the DBZ file: count, pages, name check, soundness check, CSV dump
  dbz_check     # vexal-dbz count, check, dump and add on a DBZ file
  ini_read      # the settings and password files: reads, theme, a write that keeps the rest
  color_text    # colour texts of the settings file
  template_fill # the print template fill and the page it writes
  zipcode_read  # ZipCode.DBZ and its search
  zipcode_csv   # the CSV import into ZipCode.DBZ
  backup_list   # Backup.DBT, the restore of each of its lines, and adding a name
)

# Adds the sources of fuzz target `name` to the executable `target`.
function(vexal_fuzz_target_sources target name)
  target_sources(${target} PRIVATE
    ${VEXAL_FUZZ_DIR}/${name}.cpp
    ${VEXAL_FUZZ_DIR}/FuzzSupport.cpp ${VEXAL_FUZZ_DIR}/FuzzSupport.h)
  target_include_directories(${target} PRIVATE ${VEXAL_FUZZ_DIR})
  target_link_libraries(${target} PRIVATE vexal_core)
  if(name STREQUAL "dbz_check")
    target_link_libraries(${target} PRIVATE vexal_dbz_commands)
  endif()
endfunction()
