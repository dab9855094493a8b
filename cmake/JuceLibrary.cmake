# JUCE's modules compiled once into one static library. Everything else links it and gets the
# module include paths and configuration through its interface.

find_package(PkgConfig REQUIRED)
# Debian's JUCE has its bundled codecs removed: link the system ones.
pkg_check_modules(QUIBEL_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
find_package(ZLIB REQUIRED)

add_library(quibel_juce STATIC)

target_link_libraries(quibel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::QUIBEL_CODECS
        ZLIB::ZLIB)

target_compile_definitions(quibel_juce PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The engine renders with denormals flushed to zero. With this on, the oversampler would zero
    # its small filter states at the end of every call, so the sound would depend on the block size.
    JUCE_DSP_ENABLE_SNAP_TO_ZERO=0)

# The standalone offers JACK beside ALSA. Only the audio-devices module reads the flag (JUCE loads
# libjack at run time, so nothing changes where JACK is absent), so only its one source gets it.
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
    APPEND PROPERTY COMPILE_DEFINITIONS JUCE_JACK=1)

# Re-export the modules' headers and definitions without their sources.
target_include_directories(quibel_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:quibel_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(quibel_juce INTERFACE
    $<TARGET_PROPERTY:quibel_juce,COMPILE_DEFINITIONS>)

# GCC 12 reports false dangling pointers inside JUCE's listener lists.
target_compile_options(quibel_juce PRIVATE -Wno-dangling-pointer)

# Warnings for the product's own code.
add_library(quibel_warnings INTERFACE)
target_compile_options(quibel_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-dangling-pointer)
