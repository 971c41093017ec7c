# Instrumented builds, each in a build folder of its own (see the Makefile's sanitize and fuzz
# targets):
#   MV_SANITIZE=address  every target with AddressSanitizer and UndefinedBehaviorSanitizer, every
#                        report fatal;
#   MV_SANITIZE=thread   every target with ThreadSanitizer;
#   MV_FUZZ=ON           (clang) the library with libFuzzer's coverage, ASan and UBSan, and only
#                        what the fuzz harnesses need.
set(MV_SANITIZE "" CACHE STRING "Sanitizers for every target: address or thread")
option(MV_FUZZ "Build the libFuzzer harnesses instead of the programs and tests (clang)" OFF)

# How many times its time-out a test may run: the sanitizers slow every program down
# (ThreadSanitizer most, and more on a loaded machine), and a test must fail on a report, not
# because it is slower than it is in the normal build. Set through mv_test_timeout().
set(MV_TEST_TIMEOUT_FACTOR 1)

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
  set(MV_TEST_TIMEOUT_FACTOR 3)
elseif(MV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(MV_TEST_TIMEOUT_FACTOR 5)
elseif(NOT MV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MV_SANITIZE is address or thread, not '${MV_SANITIZE}'")
endif()

# Sets `var` to the time-out, in seconds, of a test that needs `seconds` in the normal build.
function(mv_test_timeout var seconds)
  math(EXPR scaled "${seconds} * ${MV_TEST_TIMEOUT_FACTOR}")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()
