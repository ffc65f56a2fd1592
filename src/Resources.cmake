# Builds the resource list from the folders, so adding a QML file or an image needs
# no edit of a .qrc file. QML and JavaScript go through the Qt Quick Compiler.
set(RES_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
file(GLOB_RECURSE UI_FILES CONFIGURE_DEPENDS RELATIVE ${RES_ROOT}
  ${RES_ROOT}/ui/*.qml ${RES_ROOT}/ui/*.js ${RES_ROOT}/ui/qmldir)
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${RES_ROOT}
  ${RES_ROOT}/assets/*)
list(FILTER ASSET_FILES EXCLUDE REGEX "\\.(svg|md|txt)$|/LICENSE")

function(glossamer_write_qrc out files)
  set(body "<RCC>\n  <qresource prefix=\"/\">\n")
  foreach(f ${files})
    string(APPEND body "    <file alias=\"${f}\">${RES_ROOT}/${f}</file>\n")
  endforeach()
  string(APPEND body "  </qresource>\n</RCC>\n")
  # Written at configure time (the Quick Compiler reads the list then), and only
  # touched when it changes so that a reconfigure does not rebuild the resources.
  file(WRITE ${out}.tmp "${body}")
  configure_file(${out}.tmp ${out} COPYONLY)
endfunction()

glossamer_write_qrc(${CMAKE_CURRENT_BINARY_DIR}/ui.qrc "${UI_FILES}")
glossamer_write_qrc(${CMAKE_CURRENT_BINARY_DIR}/assets.qrc "${ASSET_FILES}")

set(QRC_SOURCES)
# The Quick Compiler rewrites its filtered resource list at every configure, and so
# would recompile the resources and relink on every configure (the build script runs
# one each time). An unchanged list gets its previous file back, timestamp and all.
set(QMLCACHE_QRC ${CMAKE_CURRENT_BINARY_DIR}/ui_qmlcache.qrc)
set(QMLCACHE_KEPT ${CMAKE_CURRENT_BINARY_DIR}/qmlcache-kept)
if(EXISTS ${QMLCACHE_QRC})
  file(COPY ${QMLCACHE_QRC} DESTINATION ${QMLCACHE_KEPT})
endif()
qtquick_compiler_add_resources(QRC_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/ui.qrc)
if(EXISTS ${QMLCACHE_KEPT}/ui_qmlcache.qrc)
  file(READ ${QMLCACHE_KEPT}/ui_qmlcache.qrc kept_list)
  file(READ ${QMLCACHE_QRC} fresh_list)
  if(kept_list STREQUAL fresh_list)
    file(COPY ${QMLCACHE_KEPT}/ui_qmlcache.qrc DESTINATION ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(REMOVE_RECURSE ${QMLCACHE_KEPT})
endif()
qt5_add_resources(QRC_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/assets.qrc)

# Translations compiled at build time into ":/translations".
file(GLOB TS_FILES CONFIGURE_DEPENDS ${RES_ROOT}/translations/*.ts)
if(TS_FILES)
  set_source_files_properties(${TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
  qt5_add_translation(QM_FILES ${TS_FILES})
  set(tr_body "<RCC>\n  <qresource prefix=\"/translations\">\n")
  foreach(qm ${QM_FILES})
    get_filename_component(qmname ${qm} NAME)
    string(APPEND tr_body "    <file alias=\"${qmname}\">${qm}</file>\n")
  endforeach()
  string(APPEND tr_body "  </qresource>\n</RCC>\n")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/translations.qrc.tmp "${tr_body}")
  configure_file(${CMAKE_CURRENT_BINARY_DIR}/translations.qrc.tmp ${CMAKE_CURRENT_BINARY_DIR}/translations.qrc COPYONLY)
  qt5_add_resources(QRC_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/translations.qrc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/qrc_translations.cpp PROPERTIES OBJECT_DEPENDS "${QM_FILES}")
endif()

add_library(glossamer_resources OBJECT ${QRC_SOURCES})
target_link_libraries(glossamer_resources PRIVATE Qt5::Core Qt5::Qml)
