// The built Quandrel VST3 module as a host sees it: its factory, the two class IDs that hosts
// store in their projects, the component's buses and the controller's parameters. The module
// is loaded from the build tree; this file uses only the VST3 interfaces, no framework code.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstring>
#include <string>

// The interface IDs are defined once, by the framework's VST3 hosting in the JUCE library.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

using namespace Steinberg;

namespace
{
// Stops at the terminator or after 128 characters, whichever comes first, so a full-length name
// without a terminator is still bounded. Each character is cut to one byte, which keeps ASCII text
// intact but not other characters.
std::string narrow (const Vst::TChar* text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += (char) text[i];
    return s;
}

std::string hexBytes (const TUID id)
{
    std::string s;
    // Room for a space, two digits and the terminator.
    char byte[4];
    for (int i = 0; i < 16; ++i)
    {
        // The cast matters where char is signed: AB would otherwise widen to FFFFFFAB, and the
        // cut-off text would read FF.
        std::snprintf (byte, sizeof (byte), i == 0 ? "%02X" : " %02X", (unsigned char) id[i]);
        s += byte;
    }
    return s;
}

// Loads the module anew for each test and hands it the factory. No test creates an object before
// SetUp has run the module's entry function.
class QuandrelVst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, with a message, and not in the middle of
        // a test. RTLD_LOCAL keeps the module's symbols from resolving references in libraries
        // loaded later, which matters because this program links the same framework.
        handle = dlopen (QUANDREL_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        auto entry = (bool (*) (void*)) dlsym (handle, "ModuleEntry");
        // Kept in a member because TearDown needs it; the other two functions are used only here.
        moduleExit = (bool (*)()) dlsym (handle, "ModuleExit");
        auto getFactory = (IPluginFactory* (*)()) dlsym (handle, "GetPluginFactory");
        ASSERT_TRUE (entry != nullptr && moduleExit != nullptr && getFactory != nullptr);
        // The entry function has to succeed before the factory is requested, and it receives the
        // handle from dlopen.
        ASSERT_TRUE (entry (handle));
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // Runs even when an assertion in SetUp failed, hence the null checks. The factory is released
    // before the module's exit function, while the module is still initialised.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        if (moduleExit != nullptr)
            EXPECT_TRUE (moduleExit());
    }

    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F (QuandrelVst3Module, FactoryNamesTheVendorAndTwoClasses)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "hollowreed");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // Compared as a whole, so any additional factory flag fails the test too.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ (factory->countClasses(), 2);
    // The order counts: the tests below take class 0 as the component and class 1 as the
    // controller.
    const char* categories[] = { "Audio Module Class", "Component Controller Class" };
    for (int i = 0; i < 2; ++i)
    {
        PClassInfo c;
        ASSERT_EQ (factory->getClassInfo (i, &c), kResultOk);
        EXPECT_STREQ (c.category, categories[i]);
        EXPECT_STREQ (c.name, "Quandrel");
        EXPECT_EQ (c.cardinality, PClassInfo::kManyInstances);
    }

    // A successful queryInterface adds a reference, which the release at the end gives back; the
    // fixture's own reference to the factory stays.
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, (void**) &factory2), kResultOk);
    for (int i = 0; i < 2; ++i)
    {
        PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), kResultOk);
        EXPECT_EQ (c.classFlags, 2u); // simple mode supported
        EXPECT_STREQ (c.subCategories, "Instrument|Synth");
        EXPECT_STREQ (c.vendor, "hollowreed");
        EXPECT_STREQ (c.version, "1.4");
        // Compares only the first six characters, so any 3.x SDK passes.
        EXPECT_EQ (std::strncmp (c.sdkVersion, "VST 3.", 6), 0) << c.sdkVersion;
    }
    factory2->release();
}

TEST_F (QuandrelVst3Module, ClassIdsNeverChange)
{
    // The four words ABCDEF01 9182FAEB 'Manu' 'Z6b8' (component) and ABCDEF01 1234ABCD 'Manu'
    // 'Z6b8' (controller). Outside Windows the bytes are in the order written; Windows keeps
    // the COM order (01 EF CD AB 82 91 EB FA ...).
    PClassInfo component, controller;
    ASSERT_EQ (factory->getClassInfo (0, &component), kResultOk);
    ASSERT_EQ (factory->getClassInfo (1, &controller), kResultOk);
#if defined (_WIN32)
    // Windows reverses the first word as a whole and the second in two halves: 9182 FAEB becomes
    // 82 91 EB FA. The last eight bytes are the same on every platform.
    EXPECT_EQ (hexBytes (component.cid), "01 EF CD AB 82 91 EB FA 4D 61 6E 75 5A 36 62 38");
    EXPECT_EQ (hexBytes (controller.cid), "01 EF CD AB 34 12 CD AB 4D 61 6E 75 5A 36 62 38");
#else
    EXPECT_EQ (hexBytes (component.cid), "AB CD EF 01 91 82 FA EB 4D 61 6E 75 5A 36 62 38");
    EXPECT_EQ (hexBytes (controller.cid), "AB CD EF 01 12 34 AB CD 4D 61 6E 75 5A 36 62 38");
#endif
}

TEST_F (QuandrelVst3Module, ComponentAndControllerShowTheProcessor)
{
    PClassInfo componentClass, controllerClass;
    ASSERT_EQ (factory->getClassInfo (0, &componentClass), kResultOk);
    ASSERT_EQ (factory->getClassInfo (1, &controllerClass), kResultOk);

    // The component and the controller are created as two separate objects, each from its own
    // class ID, and are joined by hand further down as a host would do.
    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (componentClass.cid, Vst::IComponent::iid, (void**) &component), kResultOk);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    // Buses: no audio input, one stereo "Output", MIDI in and (although the processor makes
    // no MIDI) MIDI out, 16 channels each, all active by default.
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 0);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    ASSERT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    ASSERT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 1);
    // Each row describes the bus at index 0 of its type and direction, the only one there
    // according to the counts checked above.
    const struct { Vst::MediaType type; Vst::BusDirection direction; const char* name; int channels; } buses[] = {
        { Vst::kAudio, Vst::kOutput, "Output", 2 },
        { Vst::kEvent, Vst::kInput, "MIDI Input", 16 },
        { Vst::kEvent, Vst::kOutput, "MIDI Output", 16 },
    };
    for (const auto& b : buses)
    {
        Vst::BusInfo info;
        ASSERT_EQ (component->getBusInfo (b.type, b.direction, 0, info), kResultOk);
        EXPECT_EQ (narrow (info.name), b.name);
        EXPECT_EQ (info.channelCount, b.channels) << b.name;
        EXPECT_TRUE ((info.flags & Vst::BusInfo::kDefaultActive) != 0) << b.name;
    }

    // Another interface of the same component, so releasing it drops one reference and leaves the
    // component alive.
    Vst::IAudioProcessor* audio = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &audio), kResultOk);
    EXPECT_EQ (audio->getLatencySamples(), 0u);
    audio->release();

    Vst::IEditController* controller = nullptr;
    ASSERT_EQ (factory->createInstance (controllerClass.cid, Vst::IEditController::iid, (void**) &controller), kResultOk);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);
    Vst::IConnectionPoint *componentPoint = nullptr, *controllerPoint = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint), kResultOk);
    ASSERT_EQ (controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint), kResultOk);
    // Each call tells only one side about its peer, so the connection is made in both directions,
    // and before any parameter is read.
    ASSERT_EQ (componentPoint->connect (controllerPoint), kResultOk);
    ASSERT_EQ (controllerPoint->connect (componentPoint), kResultOk);

    // The 135 parameters in layout order, then the shell's bypass and MIDI-controller ones;
    // no program-change parameter.
    const int count = controller->getParameterCount();
    // Indices 0 to 134 are the processor's and 135 is the bypass, so a count above 136 means that
    // at least one MIDI-controller parameter follows.
    ASSERT_GT (count, 136);
    // Samples across the layout, with its first and last entries: a parameter inserted or removed
    // ahead of one of these shifts its index and the title no longer matches.
    const struct { int index; const char* title; } named[] = {
        { 0, "Evo Cycle Time (s)" }, { 6, "evoPoint_00" }, { 69, "evoPointB_31" }, { 87, "Scan Style" },
        { 115, "Per-Voice Filter" }, { 132, "GUI Width" }, { 134, "Cycle Size B" },
    };
    for (const auto& n : named)
    {
        Vst::ParameterInfo info;
        ASSERT_EQ (controller->getParameterInfo (n.index, info), kResultOk);
        EXPECT_EQ (narrow (info.title), n.title) << n.index;
        EXPECT_TRUE ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0) << n.index;
    }
    Vst::ParameterInfo bypass;
    ASSERT_EQ (controller->getParameterInfo (135, bypass), kResultOk);
    EXPECT_EQ (narrow (bypass.title), "Bypass");
    EXPECT_EQ (bypass.id, (Vst::ParamID) 0x62797073); // 'byps'
    EXPECT_TRUE ((bypass.flags & Vst::ParameterInfo::kIsBypass) != 0);
    for (int i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info;
        ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
        EXPECT_EQ (info.flags & Vst::ParameterInfo::kIsProgramChange, 0) << i;
        // rfind with position 0 can match only at the start of the title, so this is a prefix
        // test; a title without the prefix gives npos.
        if (i > 135)
            EXPECT_EQ (narrow (info.title).rfind ("MIDI CC", 0), 0u) << i;
    }

    Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (controller->queryInterface (Vst::IUnitInfo::iid, (void**) &units), kResultOk);
    // One unit means that the parameters aren't divided into groups below the root.
    ASSERT_EQ (units->getUnitCount(), 1);
    Vst::UnitInfo root;
    ASSERT_EQ (units->getUnitInfo (0, root), kResultOk);
    EXPECT_EQ (narrow (root.name), "Root Unit");
    units->release();

    // Taken down in reverse: both sides are disconnected while both still exist, then the
    // connection interfaces are released. Each object is terminated, to match its initialize call,
    // before its last reference here is given up.
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    controller->release();
    component->terminate();
    component->release();
}
