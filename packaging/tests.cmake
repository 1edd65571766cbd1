# Checks of what is installed beside the programs: the manual pages against the programs'
# own --help, the desktop files and the service unit against their validators.
set(check_man ${CMAKE_SOURCE_DIR}/tests/packaging/check_man_page.sh)
foreach(page ${ZARN_MAN_PAGES})
  if(TARGET ${page})
    add_test(NAME packaging.man_page_${page}
             COMMAND ${check_man} ${man_out}/${page}.1 $<TARGET_FILE:${page}>)
    set_tests_properties(packaging.man_page_${page} PROPERTIES LABELS packaging)
  endif()
endforeach()

add_test(NAME packaging.desktop_entry
         COMMAND desktop-file-validate ${CMAKE_CURRENT_SOURCE_DIR}/org.kelvor.zarn.desktop)
add_test(NAME packaging.metainfo
         COMMAND appstreamcli validate --no-net ${CMAKE_CURRENT_BINARY_DIR}/org.kelvor.zarn.metainfo.xml)
set_tests_properties(packaging.desktop_entry PROPERTIES LABELS packaging
                     FAIL_REGULAR_EXPRESSION "error:|warning:")
set_tests_properties(packaging.metainfo PROPERTIES LABELS packaging)

# The help pages' own test reads the packed help file.
if(TARGET core_tests AND TARGET zarn_help_file)
  add_dependencies(core_tests zarn_help_file)
endif()
