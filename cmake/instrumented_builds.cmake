# Instrumented builds, each in a build folder of its own (see the Makefile's sanitize and fuzz
# targets):
#   MV_SANITIZE=address  every target with AddressSanitizer and UndefinedBehaviorSanitizer, every
#                        report fatal;
#   MV_SANITIZE=thread   every target with ThreadSanitizer;
#   MV_FUZZ=ON           (clang) the library with libFuzzer's coverage, ASan and UBSan, and only
#                        what the fuzz harnesses need.
set(MV_SANITIZE "" CACHE STRING "Sanitizers for every target: address or thread")
option(MV_FUZZ "Build the libFuzzer harnesses instead of the programs and tests (clang)" OFF)

set(MV_ASAN_UBSAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)

if(MV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MV_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${MV_ASAN_UBSAN_FLAGS})
  add_link_options(${MV_ASAN_UBSAN_FLAGS})
elseif(MV_SANITIZE STREQUAL "address")
  add_compile_options(${MV_ASAN_UBSAN_FLAGS})
  add_link_options(${MV_ASAN_UBSAN_FLAGS})
elseif(MV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(MV_TSAN=1)
elseif(NOT MV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MV_SANITIZE is address or thread, not '${MV_SANITIZE}'")
endif()
