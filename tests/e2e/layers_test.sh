#!/usr/bin/env bash
# The build holds the layer rule: each library compiles with an include
# folder that holds only its own layer and those below it. Here a header of
# a layer below compiles with it, and one of a layer beside or above does
# not.   usage: layers_test.sh COMPILER LAYERS-FOLDER
set -uo pipefail
compiler=$1
layers=$2
status=0
# compiles LIBRARY HEADER: whether the header compiles with the library's folder.
compiles() {
  printf '#include "%s"\n' "$2" | "$compiler" -std=c++20 -fsyntax-only -I "$layers/$1" -x c++ - 2>/dev/null
}
expect() {  # yes|no LIBRARY HEADER
  local got=no
  compiles "$2" "$3" && got=yes
  if [[ $got != "$1" ]]; then
    echo "FAIL: $3 with $2's headers: compiles $got, should be $1"
    status=1
  fi
}
expect yes zundrel_tool pipeline/line_pipeline.h
expect yes zundrel_tool settings/file_settings.h
expect no zundrel_tool driver/run.h
expect no zundrel_tool dos/dos_files.h
expect yes zundrel_engine indent/line_layout.h
expect no zundrel_engine host/file_system.h
expect no zundrel_engine pipeline/line_pipeline.h
expect yes zundrel_settings host/project_settings.h
expect no zundrel_settings tool/tool_run.h
expect no zundrel_dos indent/line_layout.h
expect no zundrel_host dos/dos_files.h
[[ $status -eq 0 ]] && echo "PASS: each library sees only its own layer and those below it"
exit $status
