# Fails when the program's library holds any of the fakes made for tests.
#
#   cmake -DNM=<nm> -DPROGRAM=<the library> -P check_no_fakes.cmake

cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
set(found "")
foreach(fake FakeConsole LoopLine VirtualClock RecordingSpeaker FakeTerminal PracticeGameLine FloodSource PtyPair)
  if(symbols MATCHES "corvane::${fake}[:(<]")
    list(APPEND found ${fake})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "The program's library holds fakes: ${found}")
endif()
