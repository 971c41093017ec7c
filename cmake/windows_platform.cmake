# The Windows build's platform libraries: SQLite compiled from its amalgamation (fetched from a
# pinned npm package and checked by its hash), libxlsxwriter compiled from Debian's source
# package (cmake/xlsxwriter), WinINet, and static runtime libraries.
set(SQLITE_DIR ${CMAKE_BINARY_DIR}/_deps/sqlite)
if(NOT EXISTS ${SQLITE_DIR}/sqlite3.c)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch_sqlite.sh ${SQLITE_DIR}
                  RESULT_VARIABLE fetch_rc)
  if(NOT fetch_rc EQUAL 0)
    message(FATAL_ERROR "SQLite's amalgamation could not be fetched")
  endif()
endif()
add_library(sqlite3 STATIC ${SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${SQLITE_DIR})
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                                           SQLITE_DQS=0)
# The amalgamation is not this project's code: its warnings are not ours to fix.
target_compile_options(sqlite3 PRIVATE -w -O2)

# Windows 10 and later: the console understands the terminal's escape sequences.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# One program without DLLs beside it: the C and C++ runtimes and winpthreads linked in; no
# symbol table (the folder is what ships).
add_link_options(-static -static-libgcc -static-libstdc++ -s)
include(${CMAKE_SOURCE_DIR}/cmake/xlsxwriter/xlsxwriter.cmake)

# -O2 as the Linux build (GCC 12's -O3 warns falsely about string copies overlapping).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
# CLI11 is header-only: the build machine's headers serve the Windows build, copied apart so
# that no other header of the build machine comes along.
file(COPY /usr/include/CLI DESTINATION ${CMAKE_BINARY_DIR}/_deps/cli11/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/_deps/cli11/include)
