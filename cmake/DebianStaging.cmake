# Run by cpack on its staging tree before the packages are made: each package gets its
# machine-readable copyright and a compressed changelog in /usr/share/doc/<package>, and its
# manual pages compressed, as Debian policy asks.
set(deb_dir ${CMAKE_CURRENT_LIST_DIR}/deb)
file(GLOB packages LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(package_dir IN LISTS packages)
  if(NOT IS_DIRECTORY ${package_dir}/usr)
    continue()
  endif()
  get_filename_component(package ${package_dir} NAME)
  set(doc ${package_dir}/usr/share/doc/${package})
  file(MAKE_DIRECTORY ${doc})
  file(COPY_FILE ${deb_dir}/copyright ${doc}/copyright)
  file(COPY_FILE ${deb_dir}/changelog ${doc}/changelog)
  file(GLOB pages ${package_dir}/usr/share/man/man*/*.[1-9])
  foreach(file IN LISTS pages ITEMS ${doc}/changelog)
    execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${file} failed")
    endif()
  endforeach()
  # Files of the tree are 0644 whatever the umask of the build.
  file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
