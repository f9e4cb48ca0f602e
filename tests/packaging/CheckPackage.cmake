# Makes the Debian package into a folder of its own and checks what it installs, what it
# needs from apt, its desktop entry and the MIME type that opens template packages.
# -D BUILD_DIR=… -D OUT=… -D CPACK=…
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT} WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}\n${errors}")
endif()
file(GLOB packages ${OUT}/slipcraft_*_amd64.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one slipcraft_…_amd64.deb in ${OUT}, found: ${packages}")
endif()

function(expect_all text what)
  foreach(wanted ${ARGN})
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks ${wanted}:\n${text}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
expect_all("${listing}" "the package"
  ./usr/bin/slipcraft
  ./usr/share/applications/com.marrowind.slipcraft.desktop
  ./usr/share/icons/hicolor/48x48/apps/slipcraft.png
  ./usr/share/icons/hicolor/128x128/apps/slipcraft.png
  ./usr/share/icons/hicolor/scalable/apps/slipcraft.svg
  ./usr/share/metainfo/com.marrowind.slipcraft.metainfo.xml
  ./usr/share/mime/packages/slipcraft-template-package.xml
  ./usr/share/man/man1/slipcraft.1.gz)

execute_process(COMMAND dpkg-deb -f ${packages} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
expect_all("${depends}" "Depends"
  libqt6widgets6 libqt6printsupport6 libqt6sql6 libqt6sql6-sqlite libsqlite3-0 libsodium23 libxlsxwriter
  libgsf-1-114 libzip4 qt6-translations-l10n fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei)

set(tree ${OUT}/tree)
execute_process(COMMAND dpkg-deb -x ${packages} ${tree} COMMAND_ERROR_IS_FATAL ANY)
set(entry ${tree}/usr/share/applications/com.marrowind.slipcraft.desktop)
execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE problems ERROR_VARIABLE problems)
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${problems}")
endif()
file(READ ${entry} desktop)
expect_all("${desktop}" "the desktop entry" "Name[zh_CN]=" "Categories=Office;Finance;" "Exec=slipcraft %f"
  "MimeType=application/x-slipcraft-template-package;")
file(READ ${tree}/usr/share/mime/packages/slipcraft-template-package.xml mime)
expect_all("${mime}" "the MIME type" "type=\"application/x-slipcraft-template-package\"" "pattern=\"*.bpk\"")
execute_process(COMMAND appstreamcli validate --no-net ${tree}/usr/share/metainfo/com.marrowind.slipcraft.metainfo.xml
                RESULT_VARIABLE status OUTPUT_VARIABLE problems ERROR_VARIABLE problems)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate:\n${problems}")
endif()
message(STATUS "package ${packages} holds its files and names its dependencies")
