# The recipe for the MP3 files the playback tests and the benchmarks play: a sine tone written as a
# WAV file by make_tone_wav and encoded by lame at build time (scripts/install-deps provides lame).
find_program(LAME_EXECUTABLE lame REQUIRED)
if(NOT TARGET make_tone_wav)
    add_executable(make_tone_wav "${CMAKE_CURRENT_LIST_DIR}/make_tone_wav.cpp")
    target_link_libraries(make_tone_wav PRIVATE mp3_warnings)
endif()

# mp3_tone_mp3(OUTPUT SECONDS RATE [SPAN FROM TO] LAME OPTIONS...): OUTPUT, an MP3 file of SECONDS
# of tone sampled at RATE Hz, encoded with lame's OPTIONS; with SPAN the tone sounds only between
# FROM and TO seconds and the rest is silence.
function(mp3_tone_mp3 output seconds rate)
    cmake_parse_arguments(PARSE_ARGV 3 _tone "" "" "SPAN;LAME")
    get_filename_component(_dir "${output}" DIRECTORY)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${_dir}"
        COMMAND make_tone_wav "${output}.wav" ${seconds} ${rate} ${_tone_SPAN}
        COMMAND ${LAME_EXECUTABLE} --quiet ${_tone_LAME} "${output}.wav" "${output}"
        COMMAND ${CMAKE_COMMAND} -E rm "${output}.wav"
        DEPENDS make_tone_wav
        VERBATIM)
endfunction()
