# Runs tessivane-tool's commands and compares what they print.
# Called by CTest with -DTOOL=path -DWORK=scratch-folder, and -DEMULATOR=
# the command that runs a cross-built program, when there is one.

function(expect_output expected code)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc STREQUAL "${code}")
    message(FATAL_ERROR "tessivane-tool ${ARGN}: exit ${rc}, wanted ${code}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${expected}")
    message(FATAL_ERROR "tessivane-tool ${ARGN}: printed\n${out}${err}\nwanted ${expected}")
  endif()
endfunction()

expect_output("(^|\n)Clusters\n" 0 list)
expect_output("^0\t5x5\t5x5\n1\t7x7\t7x7\n2\t8x8\t8x8\n3\t9x9\t9x9\n4\t10x10\t10x10\n$" 0 presets Clusters)
expect_output("^aCDiDeAbDkf\n$" 0 generate Clusters 7x7 123456789012345)
expect_output("^aCDiDeAbDkf\t-\naCDiDeAbDkf\t-\n$" 0
              generate --aux Clusters 7x7 123456789012345 123456789012345)
expect_output("Puzzle is too large" 2 generate Clusters 20x20 1)
expect_output("^ok\n$" 0 check Clusters 7x7 aCDiDeAbDkf)
expect_output("^Description too short\n$" 1 check Clusters 5x5 Y)
expect_output("^S[01]+\noutcome 1\n$" 0 solve Clusters 7x7 aCDiDeAbDkf)
expect_output("no puzzle called Nonesuch" 2 check Nonesuch 1 x)

# A saved game, raw and as the configuration file keeps it.
set(save "SAVEFILE:9:Tessivane\nVERSION :1:1\nGAME    :8:Clusters\nPARAMS  :3:3x3\nCPARAMS :3:3x3\nDESC    :3:bDd\nNSTATES :1:2\nSTATEPOS:1:2\nMOVE    :3:B0;\n")
file(WRITE ${WORK}/raw.sav "${save}")
expect_output("^title Clusters states 2 position 2 outcome 0\n$" 0 load ${WORK}/raw.sav)
string(HEX "${save}" hex)
file(WRITE ${WORK}/hex.sav "${hex}")
expect_output("^title Clusters states 2 position 2 outcome 0\n$" 0 load ${WORK}/hex.sav)
file(WRITE ${WORK}/bad.sav "SAVEFILE:9:Tessivane\nVERSION :1:2\n")
expect_output("^Cannot handle this version of the saved game file format\n$" 1 load ${WORK}/bad.sav)

# Key presses, and an environment setting read at the first arrow key: by
# default an arrow slides the tile beside the gap its way; with a value
# beginning with y or Y, the gap moves its way.
function(expect_keys env expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${EMULATOR} ${TOOL} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc STREQUAL "0" OR NOT out STREQUAL "${expected}")
    message(FATAL_ERROR "${env} tessivane-tool ${ARGN}: exit ${rc}, printed\n${out}${err}")
  endif()
endfunction()
set(gap_below_middle keys Zizerar 3x3 1,2,3,4,5,6,7,0,8)
expect_keys(ZIZERAR_INVERT_CURSOR=no "-\nM1,1\nM2,1\n" ${gap_below_middle} up down left)
expect_keys(ZIZERAR_INVERT_CURSOR=yes "-\nM1,1\nM2,1\n" ${gap_below_middle} down up right)
expect_keys(ZIZERAR_INVERT_CURSOR=Y "M1,1\n" ${gap_below_middle} up)
expect_output("no key called sideways" 2 ${gap_below_middle} sideways)
