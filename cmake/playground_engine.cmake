# The playground's engine as one JavaScript file with its WebAssembly module
# inside (zundrel-engine.js), for a page opened from disk as well as from a
# host: a factory, createZundrelEngine(), that resolves to the module with
# the C interface of src/web/playground_api.h. C++ exceptions are
# WebAssembly's own (compiled so from the top of CMakeLists.txt).
set(zundrel_engine_exports
  _zundrel_format _zundrel_text _zundrel_text_size _zundrel_diagnostics _zundrel_diff
  _zundrel_diff_size _zundrel_version _zundrel_cp437_character _malloc _free)
list(JOIN zundrel_engine_exports "," zundrel_engine_exports)
add_executable(zundrel_engine_js src/web/playground_api.cc)
target_link_libraries(zundrel_engine_js PRIVATE zundrel_web)
set_target_properties(zundrel_engine_js PROPERTIES OUTPUT_NAME zundrel-engine SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(zundrel_engine_js PRIVATE
  -fwasm-exceptions
  -sMODULARIZE=1 -sEXPORT_NAME=createZundrelEngine -sSINGLE_FILE=1
  -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=${zundrel_engine_exports}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8)
