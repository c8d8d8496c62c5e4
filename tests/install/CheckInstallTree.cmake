# Installs the build below the prefix /usr into a fresh STAGE folder, as the package does, and
# checks the tree: exactly the expected files, a unit and desktop entries that name the installed
# programs, the release in the metadata and manual pages, and the PNG icons at their sizes.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DVERSION=... -DDATA_DIR=... -P CheckInstallTree.cmake

file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(expected
  bin/echomat bin/echomat-window bin/survey-tool bin/wavemap bin/wavemap-frameproxy bin/wavemap-probe
  lib/systemd/system/echomat.service
  share/applications/org.wavemapsuite.Echomat.desktop
  share/applications/org.wavemapsuite.Wavemap.desktop
  share/bash-completion/completions/echomat
  share/bash-completion/completions/survey-tool
  share/bash-completion/completions/wavemap
  share/bash-completion/completions/wavemap-frameproxy
  share/bash-completion/completions/wavemap-probe
  share/icons/hicolor/256x256/apps/echomat.png share/icons/hicolor/256x256/apps/wavemap.png
  share/icons/hicolor/48x48/apps/echomat.png share/icons/hicolor/48x48/apps/wavemap.png
  share/icons/hicolor/scalable/apps/echomat.svg share/icons/hicolor/scalable/apps/wavemap.svg
  share/man/man1/echomat.1 share/man/man1/echomat-window.1 share/man/man1/survey-tool.1
  share/man/man1/wavemap-frameproxy.1 share/man/man1/wavemap-probe.1 share/man/man1/wavemap.1
  share/metainfo/org.wavemapsuite.Echomat.metainfo.xml
  share/metainfo/org.wavemapsuite.Wavemap.metainfo.xml
  share/mime/packages/org.wavemapsuite.Wavemap.xml)
# Whatever the program's data folder holds, once it holds anything.
file(GLOB data_files LIST_DIRECTORIES false RELATIVE ${DATA_DIR} ${DATA_DIR}/*)
list(TRANSFORM data_files PREPEND share/wavemap/)
list(APPEND expected ${data_files})
list(TRANSFORM expected PREPEND usr/)
list(SORT expected)

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT installed)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  message(FATAL_ERROR "Installed tree differs.\nMissing: ${missing}\nUnexpected: ${unexpected}")
endif()

# The frame proxy is never setuid or setgid: its privilege is a file capability, and a staged
# tree (the package's) leaves the group and mode to the postinst.
execute_process(COMMAND stat -c %a ${STAGE}/usr/bin/wavemap-frameproxy OUTPUT_VARIABLE mode
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "755")
  message(FATAL_ERROR "wavemap-frameproxy is installed with mode ${mode}, not 755")
endif()

function(expect_line file regex)
  file(STRINGS ${STAGE}/usr/${file} lines REGEX "${regex}")
  if(NOT lines)
    message(FATAL_ERROR "${file} has no line matching ${regex}")
  endif()
endfunction()

string(REPLACE "." "\\." version ${VERSION})
expect_line(lib/systemd/system/echomat.service "^ExecStart=/usr/bin/echomat --headless$")
expect_line(lib/systemd/system/echomat.service "^Type=(notify|simple)$")
expect_line(share/applications/org.wavemapsuite.Wavemap.desktop "^Exec=wavemap %f$")
expect_line(share/applications/org.wavemapsuite.Echomat.desktop "^Exec=echomat-window$")
foreach(id Wavemap Echomat)
  expect_line(share/metainfo/org.wavemapsuite.${id}.metainfo.xml "<release version=\"${version}\" date=\"[0-9-]+\"")
endforeach()
foreach(page echomat echomat-window survey-tool wavemap-frameproxy wavemap-probe wavemap)
  expect_line(share/man/man1/${page}.1 "^\\.TH .* ${version}\"")
endforeach()

# A PNG begins with its IHDR chunk: the type, then width and height as big-endian 32-bit numbers.
set(ihdr_48 494844520000003000000030)
set(ihdr_256 494844520000010000000100)
foreach(size 48 256)
  foreach(icon echomat wavemap)
    file(READ ${STAGE}/usr/share/icons/hicolor/${size}x${size}/apps/${icon}.png header OFFSET 12 LIMIT 12 HEX)
    if(NOT header STREQUAL ihdr_${size})
      message(FATAL_ERROR "${icon}.png in ${size}x${size} is not a ${size} px square PNG (IHDR ${header})")
    endif()
  endforeach()
endforeach()
