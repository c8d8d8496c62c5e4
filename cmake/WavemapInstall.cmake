# Helpers for the files a Linux desktop expects beside the programs.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# wavemap_install_configured(TEMPLATE DESTINATION [RENAME name])
# Fills the @VARIABLES@ of TEMPLATE (its name ends in .in) and installs the result in DESTINATION.
function(wavemap_install_configured template destination)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION ${destination} ${ARGN})
endfunction()

# wavemap_add_app_icon(TARGET SVG NAME)
# Installs SVG as the hicolor theme's icon NAME, with 48 and 256 pixel PNGs that TARGET's build
# renders from it.
function(wavemap_add_app_icon target svg name)
  set(theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${svg} DESTINATION ${theme}/scalable/apps RENAME ${name}.svg)
  foreach(size 48 256)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size})
    add_custom_command(OUTPUT ${dir}/${name}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${dir}/${name}.png ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size} px icon ${name}.png"
      VERBATIM)
    target_sources(${target} PRIVATE ${dir}/${name}.png)
    install(FILES ${dir}/${name}.png DESTINATION ${theme}/${size}x${size}/apps)
  endforeach()
endfunction()
