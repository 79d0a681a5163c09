# TOVRA's stub installation and help commands (util/stub_install.*) and their test. Included by the
# front end's CMakeLists.txt after ruvo_frontend_core exists (include(util/stub_install.cmake)),
# or by the stub's until then.
target_sources(ruvo_frontend_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stub_install.h ${CMAKE_CURRENT_LIST_DIR}/stub_install.cpp)
ruvo_add_gtest(tst_stub_install SOURCES ${CMAKE_CURRENT_LIST_DIR}/stub_install_tests.cpp LIBS ruvo_frontend_core ruvo_testing)
