# libxlsxwriter for the Windows build: compiled from the original tarball of Debian's source
# package (scripts/fetch_xlsxwriter.sh, checked by its hash) with its own zip writer, over
# Debian's zlib for MinGW-w64 (libz-mingw-w64-dev), linked statically.
set(XLSXWRITER_DIR ${CMAKE_BINARY_DIR}/_deps/libxlsxwriter)
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch_xlsxwriter.sh ${XLSXWRITER_DIR}
                RESULT_VARIABLE fetch_rc)
if(NOT fetch_rc EQUAL 0)
  message(FATAL_ERROR "libxlsxwriter's sources could not be fetched")
endif()
find_library(MINGW_ZLIB NAMES libz.a REQUIRED)
file(GLOB XLSXWRITER_SOURCES ${XLSXWRITER_DIR}/src/*.c)
add_library(xlsxwriter STATIC ${XLSXWRITER_SOURCES}
  ${XLSXWRITER_DIR}/third_party/minizip/zip.c
  ${CMAKE_SOURCE_DIR}/cmake/xlsxwriter/zip_utf8_names_win.c
  ${XLSXWRITER_DIR}/third_party/tmpfileplus/tmpfileplus.c
  ${XLSXWRITER_DIR}/third_party/md5/md5.c)
target_include_directories(xlsxwriter SYSTEM PUBLIC ${XLSXWRITER_DIR}/include)
target_include_directories(xlsxwriter PRIVATE ${XLSXWRITER_DIR}/third_party/minizip)
target_compile_definitions(xlsxwriter PRIVATE NOCRYPT NOUNCRYPT)
# Not this project's code: its warnings are not ours to fix.
target_compile_options(xlsxwriter PRIVATE -w -O2)
target_link_libraries(xlsxwriter PUBLIC ${MINGW_ZLIB})

# minizip's zip reader from the same sources, over the same file functions (UTF-8 names), for
# reading workbooks back.
add_library(unzip STATIC ${XLSXWRITER_DIR}/third_party/minizip/unzip.c)
target_include_directories(unzip SYSTEM PUBLIC ${XLSXWRITER_DIR}/third_party/minizip)
target_compile_definitions(unzip PRIVATE NOCRYPT NOUNCRYPT)
target_compile_options(unzip PRIVATE -w -O2)
target_link_libraries(unzip PUBLIC xlsxwriter)
set(UNZIP_LIBS unzip)
