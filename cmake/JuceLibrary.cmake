# The JUCE modules, compiled once into one static library that every target links. VST3
# hosting is on so that tests can load the built Quandrel module as a host does.
# The plug-in client (standalone and VST3 wrappers) is compiled per deliverable by
# juce_add_plugin, because it depends on each product's plug-in definitions.

find_package(PkgConfig REQUIRED)
pkg_check_modules(MORVEX_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

add_library(morvex_juce STATIC)
add_library(morvex::juce ALIAS morvex_juce)

target_link_libraries(morvex_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
    PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PkgConfig::MORVEX_CODECS)

target_compile_definitions(morvex_juce
    PUBLIC
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # The modules are compiled once for every product, so the JACK client takes the
        # running application's name ("Morvex", "Quandrel") when it opens; without an
        # application (a plug-in in a host, a test) it keeps the framework's fallback.
        "JUCE_JACK_CLIENT_NAME=(juce::JUCEApplicationBase::getInstance() != nullptr ? juce::JUCEApplicationBase::getInstance()->getApplicationName().toRawUTF8() : \"JUCEJack\")")

# Consumers see the same module headers and the same module settings.
target_include_directories(morvex_juce INTERFACE
    $<TARGET_PROPERTY:morvex_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(morvex_juce INTERFACE
    $<TARGET_PROPERTY:morvex_juce,COMPILE_DEFINITIONS>)

# GCC 12 reports a false -Wdangling-pointer inside juce_ListenerList.h.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(morvex_juce PUBLIC -Wno-dangling-pointer)
endif()
