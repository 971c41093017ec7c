# The library's test groups, one folder per folder of src/. LIBRARY_TESTS_OFFLINE need no
# in-process web server or socket, so they are cross-built for Windows as well
# (tests/library_on_windows); LIBRARY_TESTS_ONLINE run on Linux only.
set(LIBRARY_TESTS_OFFLINE
  areadb/area_db_test.cpp
  job/job_end_test.cpp
  job/job_progress_test.cpp
  job/job_resume_test.cpp
  net/link_address_test.cpp
  net/paced_duration_test.cpp
  net/proxy_choice_test.cpp
  net/site_origin_test.cpp
  officefile/office_comparison_test.cpp
  officefile/office_csv_reader_test.cpp
  officefile/office_record_test.cpp
  platform/file_removal_test.cpp
  platform/stop_flag_test.cpp
  platform/system_reason_test.cpp
  platform/utf8_file_names_test.cpp
  settings/ini_file_test.cpp
  settings/runtime_paths_test.cpp
  sites/city_pages_test.cpp
  sites/page_tokens_test.cpp
  sites/site1_parsers_test.cpp
  sites/site2_next_page_test.cpp
  sites/site2_parsers_test.cpp
  text/cp932_decode_cache_test.cpp
  text/cp932_table_test.cpp
  text/text_rules_test.cpp)
set(LIBRARY_TESTS_ONLINE
  job/city_table_update_test.cpp
  job/crawl_driver_test.cpp
  job/site1_crawler_test.cpp
  job/site2_crawler_test.cpp
  net/download_page_test.cpp
  net/fetch_retry_test.cpp
  net/fetch_session_test.cpp)
list(TRANSFORM LIBRARY_TESTS_OFFLINE PREPEND ${CMAKE_SOURCE_DIR}/tests/)
list(TRANSFORM LIBRARY_TESTS_ONLINE PREPEND ${CMAKE_SOURCE_DIR}/tests/)
