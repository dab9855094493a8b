/*
 * Builds plugin state blocks by hand, feeds them to a TambrelProcessor or to tb::readPluginState,
 * and checks the result through the processor's getters, its engine and its next save. A state
 * goes together from the inside out: stateText makes the XML, block frames it, and restore and
 * save carry it into and out of the processor. The PluginState fixture starts with a layer and
 * changed values, so that a refused state can be told from an applied one. The later tests use
 * fresh processors and cover the byte layout, agreement with JUCE's own reading and writing, full
 * round trips and work on a second thread.
 */
#include "TestAudioFiles.h"
#include "processor/JuceBase64.h"
#include "processor/PluginState.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// A state block around text, with the length field given or (by default) right.
juce::MemoryBlock block (const juce::String& text, juce::int64 lengthField = -1, juce::uint32 magic = 0x21324356)
{
    // The layout is four bytes of magic, four of length, the UTF-8 text and one zero byte, with
    // both integers little-endian, so a text of 100 bytes gives a block of 109.
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    // A length from 0 up is written as given, which lets a case claim nothing or more than there
    // is. The parameter has 64 bits so that 0x80000010 still counts as given, not as the negative
    // default, and reaches the field with its top bit set.
    out.writeInt ((int) (lengthField >= 0 ? lengthField : (juce::int64) text.getNumBytesAsUTF8()));
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String header()
{
    // The space after the declaration belongs to the saved form: FreshInstance compares the start
    // of a real save with this text followed directly by the root tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
}

// Attributes, children and tag go in unescaped, so callers write entities such as &quot;
// themselves and can pass broken XML on purpose. The default child sets decay to 700, which
// differs from the default of 450 and from the fixture's 900, so a test can tell which state was
// applied.
juce::String stateText (const juce::String& rootAttributes, const juce::String& children = "<PARAM id=\"decay\" value=\"700.0\"/>",
                        const juce::String& tag = "Tambrel")
{
    return header() + "<" + tag + " " + rootAttributes + ">" + children + "</" + tag + ">";
}

// The name isn't escaped, so it must hold no quotes or other XML marks. The data is in JUCE's own
// base64 form, a byte count, a dot and then the letters, which is not standard base64.
juce::String sampleAttributes (const juce::MemoryBlock& bytes, const juce::String& name)
{
    return "sampleName=\"" + name + "\" sampleData=\"" + tb::encodeJuceBase64 (bytes.getData(), bytes.getSize()) + "\"";
}

// Gives the value in the parameter's own units, such as 900 for decay, not the 0 to 1 value of
// getValue. The id must exist, because JUCE returns a null pointer for an unknown one and it is
// dereferenced here.
float plainValue (tb::TambrelProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

juce::MemoryBlock save (tb::TambrelProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Reads the save with JUCE's reader instead of tb::readPluginState, so the writing side is checked
// independently of the project's own parser. The result is null if JUCE can't read the block.
std::unique_ptr<juce::XmlElement> savedXml (tb::TambrelProcessor& processor)
{
    const auto state = save (processor);
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

void restore (tb::TambrelProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// A processor with a layer, a name and one changed parameter, to see what a restore changes.
class PluginState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (processor.loadSampleFromMemory (layerBytes.getData(), layerBytes.getSize(), "before", error));
        // Keep the bytes as a file load would, through a restore of a state that carries them.
        restore (processor, block (stateText ("presetName=\"Before\" " + sampleAttributes (layerBytes, "before"),
                                              "<PARAM id=\"decay\" value=\"900.0\"/>")));
        ASSERT_EQ (processor.getSampleName(), "before");
        // Taken after the restore, which decodes the bytes anew; the layer from the direct load
        // above need not be the one now installed.
        layer = processor.engine.engineSample();
        ASSERT_NE (layer, nullptr);
    }

    // The layer is compared by pointer, so a state refused only after an equal copy had been
    // installed would fail too.
    void expectUnchanged (const char* what)
    {
        EXPECT_EQ (processor.getPresetName(), "Before") << what;
        EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 900.0f) << what;
        EXPECT_EQ (processor.engine.engineSample(), layer) << what;
        EXPECT_EQ (processor.getSampleName(), "before") << what;
    }

    const juce::MemoryBlock layerBytes = testaudio::wav (1, 48000, 200);
    tb::TambrelProcessor processor;
    // Shared ownership keeps this layer alive for the whole test, so no later layer can turn up at
    // the same address and pass for it.
    std::shared_ptr<tb::SampleData> layer;
};

TEST_F (PluginState, IgnoresWhatIsNotItsState)
{
    const auto valid = block (stateText ("presetName=\"After\""));
    auto truncated = valid;
    // The length field still gives the full size and the XML now stops before its closing tag. A
    // length beyond the end is no ground for refusal by itself, as RestoresWhatItFinds shows, so
    // it is the incomplete XML that must be noticed.
    truncated.setSize (valid.getSize() / 2);

    // Opens 20000 elements and closes none, so a parser that recurses for each level would go that
    // deep before finding the end missing.
    juce::String deep;
    for (int i = 0; i < 20000; ++i)
        deep << "<a>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock state;
    };
    // Eight bytes are the magic and the length with no text behind them. The stray quote comes
    // before the same 20000 tags: a depth count that took it for the start of quoted text would
    // skip them all, which the plain nested case can't show.
    const std::vector<Case> cases {
        { "empty", {} },
        { "exactly 8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "length 0", block (stateText ("presetName=\"After\""), 0) },
        { "length with its top bit set", block (stateText ("presetName=\"After\""), 0x80000010) },
        { "wrong magic", block (stateText ("presetName=\"After\""), -1, 0x21324357) },
        { "not XML", block ("this is not xml") },
        { "truncated", truncated },
        { "another root", block (stateText ("presetName=\"After\"", {}, "Tambourine")) },
        { "a DOCTYPE", block ("<?xml version=\"1.0\"?><!DOCTYPE Tambrel [<!ENTITY x SYSTEM \"/etc/passwd\">]><Tambrel presetName=\"&x;\"/>") },
        { "nested 20000 deep", block (stateText ("presetName=\"After\"", deep)) },
        { "nesting behind a stray quote", block (stateText ("presetName=\"After\"", "<a\"" + deep)) },
        { "an instruction before text in an element", block (stateText ("presetName=\"After\"", "<?pi?>text")) },
    };

    // The cases share one processor with no reset between them, so a state that slips through also
    // makes the cases after it fail.
    for (const auto& c : cases)
    {
        processor.setStateInformation (c.state.getData(), (int) c.state.getSize());
        expectUnchanged (c.what);
    }
}

TEST_F (PluginState, RestoresWhatItFinds)
{
    // A root in other letter case is accepted, and later saves still write "Tambrel".
    restore (processor, block (stateText ("presetName=\"Loud\"", "<PARAM id=\"decay\" value=\"1200.0\"/>", "TAMBREL")));
    // The restores in this test build on each other. Decay is left at 1200 here, so the 450 read
    // after the next state, which omits it, shows that the default was written and not that an old
    // value survived.
    EXPECT_EQ (processor.getPresetName(), "Loud");
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 1200.0f);
    EXPECT_EQ (processor.engine.engineSample(), nullptr); // no sampleData: the layer goes
    EXPECT_EQ (processor.getSampleName(), "");
    EXPECT_EQ (savedXml (processor)->getTagName(), "Tambrel");

    // No presetName gives "Init Kick"; missing parameters take their defaults; unknown ids are ignored.
    restore (processor, block (stateText ("", "<PARAM id=\"nothing\" value=\"3.0\"/><PARAM id=\"drive_amt\" value=\"0.7\"/>")));
    EXPECT_EQ (processor.getPresetName(), "Init Kick");
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 450.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "drive_amt"), 0.7f);

    // A length field larger than the bytes present reads what is there.
    restore (processor, block (stateText ("presetName=\"Long\""), 1000000));
    EXPECT_EQ (processor.getPresetName(), "Long");
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 700.0f);
}

TEST_F (PluginState, NonFiniteValuesNeverReachAParameter)
{
    // The last text is a plain number too large for a float or a double, so it becomes infinite
    // only on conversion; looking for the words "nan" and "inf" would miss it.
    for (const char* value : { "nan", "inf", "-inf", "1e999" })
    {
        restore (processor, block (stateText ("presetName=\"X\"", juce::String ("<PARAM id=\"decay\" value=\"") + value
                                                                      + "\"/><PARAM id=\"drive_amt\" value=\"0.25\"/>")));
        // The fixture left decay at 900, so 450 means that a bad value counts as a missing one.
        // The drive_amt entry behind it must still be applied: one bad value doesn't end the
        // restore.
        EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 450.0f) << value;
        EXPECT_FLOAT_EQ (plainValue (processor, "drive_amt"), 0.25f) << value;
        EXPECT_TRUE (std::isfinite (processor.parameters.getParameter ("decay")->getValue())) << value;
    }
}

TEST_F (PluginState, SampleTextThatGivesNoBytesKeepsTheLayer)
{
    // These are a missing count, a negative one, the largest 32-bit one, one byte more than 40 *
    // 1024 * 1024, and a count of 12 with too few letters: 12 bytes need 96 bits, and five letters
    // of 6 bits give 30.
    for (const char* text : { "no dot at all", "-1.AAAA", "2147483647.AAAA", "41943041.AAAA", "12.AbC%dE%" })
    {
        // The rest of this state is valid and is applied, so it repeats the fixture's preset name
        // and decay to let expectUnchanged serve here. The name "other" must not be taken over,
        // since the bytes it belongs to never arrived.
        restore (processor, block (stateText (juce::String ("presetName=\"Before\" sampleName=\"other\" sampleData=\"") + text + "\"",
                                              "<PARAM id=\"decay\" value=\"900.0\"/>")));
        expectUnchanged (text);
    }
}

TEST_F (PluginState, SampleThatCannotPlayHereIsKeptForTheNextSave)
{
    // Twelve bytes from the letters' bits (the percent signs are skipped): not audio.
    const juce::String text = "12.Ab%Cd%EfGhIjKlMnOp";
    restore (processor, block (stateText ("presetName=\"P\" sampleName=\"Elsewhere\" sampleData=\"" + text + "\"")));

    // Unlike text that gives no bytes, bytes that decode but aren't audio do replace the old
    // sample: the layer goes, and the new name and a notice take its place.
    EXPECT_EQ (processor.engine.engineSample(), nullptr);
    EXPECT_EQ (processor.getSampleName(), "Elsewhere");
    EXPECT_TRUE (processor.getSampleNotice().contains ("Elsewhere"));

    // The save is compared with the bytes encoded again, not with the text that came in, because
    // the skipped percent signs don't return.
    juce::MemoryBlock expected;
    ASSERT_TRUE (expected.fromBase64Encoding (text));
    const auto xml = savedXml (processor);
    EXPECT_EQ (xml->getStringAttribute ("sampleName"), "Elsewhere");
    EXPECT_EQ (xml->getStringAttribute ("sampleData"), expected.toBase64Encoding());

    processor.clearSample();
    EXPECT_EQ (processor.getSampleNotice(), "");
}

TEST_F (PluginState, RefusedFilesAreKeptForTheNextSave)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const std::vector<Case> cases {
        { "noise", testaudio::noise (65536) },
        { "64-bit float WAV", testaudio::float64NoiseWav (20000) },
        { "MS-ADPCM WAV", testaudio::adpcmNoiseWav (60) },
    };

    for (const auto& c : cases)
    {
        // Only the first case finds the fixture's layer still installed and so shows that it is
        // dropped; the later ones start without a layer.
        restore (processor, block (stateText ("presetName=\"P\" " + sampleAttributes (c.bytes, "Refused"))));

        EXPECT_EQ (processor.engine.engineSample(), nullptr) << c.what;
        EXPECT_EQ (processor.getSampleName(), "Refused") << c.what;
        EXPECT_EQ (processor.getSampleNotice(), "The sample Refused can't be played here; it stays saved with the session.") << c.what;
        EXPECT_EQ (savedXml (processor)->getStringAttribute ("sampleData"), c.bytes.toBase64Encoding()) << c.what;
    }
}

TEST_F (PluginState, LayerWithoutANameStillShows)
{
    restore (processor, block (stateText ("sampleData=\"" + tb::encodeJuceBase64 (layerBytes.getData(), layerBytes.getSize()) + "\"")));
    EXPECT_EQ (processor.getSampleName(), tb::defaultSampleName());
    ASSERT_NE (processor.engine.engineSample(), nullptr);
    EXPECT_EQ (processor.engine.engineSample()->name, tb::defaultSampleName());
    EXPECT_EQ (savedXml (processor)->getStringAttribute ("sampleName"), tb::defaultSampleName());
}

// A host's in-between value on a switch or a choice is left by JUCE's parameter state when the
// restored value rounds to the same: after a restore each holds exactly its legal value.
TEST (PluginStateRestore, SteppedParametersHoldTheirLegalValues)
{
    struct Case
    {
        const char* id;
        float hostValue;
        float legalPlain;
    };
    // The host value is on the 0 to 1 scale and the legal value in the parameter's own units. The
    // state restored below is that of a fresh processor, so each legal value must also be the
    // parameter's value at start.
    const std::vector<Case> cases { { "drive_sub", 0.186f, 0.0f }, { "rmb_on", 0.64f, 1.0f }, { "clip", 0.51f, 1.0f },
                                    { "body_wave", 0.1f, 0.0f },   { "key", 0.47f, 5.0f },    { "step2", 0.07f, 0.0f },
                                    { "step5", 0.29f, 1.0f },      { "seq_len", 0.98f, 16.0f } };

    tb::TambrelProcessor processor;
    // Must be saved before the host values are set, or the restore would bring back the very
    // values it is meant to replace.
    const auto fresh = save (processor);
    for (const auto& c : cases)
        processor.parameters.getParameter (c.id)->setValueNotifyingHost (c.hostValue);

    restore (processor, fresh);
    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        // Compared exactly, because a leftover such as 0.51 on a switch still rounds to the right
        // position and a check of the rounded value would pass.
        EXPECT_EQ (parameter->getValue(), parameter->convertTo0to1 (c.legalPlain)) << c.id;
    }
}

// The bypass travels in the state only while it is on; states without it switch it off.
TEST (PluginStateRestore, BypassTravelsWithTheState)
{
    tb::TambrelProcessor first;
    const auto off = savedXml (first);
    EXPECT_FALSE (off->hasAttribute ("bypass"));

    first.getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto saved = save (first);
    auto on = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (on, nullptr);
    EXPECT_TRUE (on->getBoolAttribute ("bypass"));
    // With the attribute taken out, the two saves must match in everything else, attribute order
    // included, so switching the bypass changes nothing but this one entry.
    on->removeAttribute ("bypass");
    EXPECT_TRUE (on->isEquivalentTo (off.get(), false));

    tb::TambrelProcessor second;
    restore (second, saved);
    EXPECT_EQ (second.getBypassParameter()->getValue(), 1.0f);
    EXPECT_EQ (save (second), saved);

    // The bypass is on at this point, so reading 0 afterwards shows that a state without the
    // attribute switches it off and doesn't leave it alone.
    restore (second, block (stateText ("presetName=\"Older\"")));
    EXPECT_EQ (second.getBypassParameter()->getValue(), 0.0f);
    EXPECT_FALSE (savedXml (second)->hasAttribute ("bypass"));
}

TEST (PluginStateLayout, FreshInstance)
{
    tb::TambrelProcessor processor;
    const auto state = save (processor);
    // Ensures there is text between the 8 bytes in front and the zero at the end; with fewer than
    // 9 bytes the unsigned subtraction below would wrap round.
    ASSERT_GT (state.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (state.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length counts the text alone, so it is the block's size less 4 for the magic, 4 for the
    // length itself and 1 for the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) state.getSize() - 9);
    EXPECT_TRUE (text.startsWith (header() + "<Tambrel presetName=\"Init Kick\"><PARAM id=\"")) << text.substring (0, 120);
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = savedXml (processor);
    EXPECT_FALSE (xml->hasAttribute ("sampleName"));
    EXPECT_FALSE (xml->hasAttribute ("sampleData"));
    // Parameters are saved as PARAM children of the root, so adding or removing one changes this
    // count.
    EXPECT_EQ (xml->getNumChildElements(), 75);
}

TEST (PluginStateLayout, SampleWrittenAsJuceWritesIt)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random random (3);
    juce::MemoryBlock bytes (1000);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    const auto text = tb::encodeJuceBase64 (bytes.getData(), bytes.getSize());

    juce::ValueTree withChildren ("Tambrel");
    withChildren.setProperty ("odd", "a > b \"quoted\" <tag/>", nullptr);
    withChildren.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "decay", nullptr), nullptr);

    // One tree has a property that needs escaping and a child, the other is bare, so the root is
    // written once with a closing tag and once closed in itself.
    for (const auto& tree : { withChildren, juce::ValueTree ("Tambrel") })
    {
        // A copied ValueTree shares its data with the original. Without createCopy these
        // properties would also land in the tree that is handed to writePluginState below.
        auto expectedTree = tree.createCopy();
        expectedTree.setProperty ("presetName", "P > Q", nullptr);
        expectedTree.setProperty ("sampleName", "S \"1\"", nullptr);
        expectedTree.setProperty ("sampleData", text, nullptr);
        juce::MemoryBlock expected;
        juce::AudioProcessor::copyXmlToBinary (*expectedTree.createXml(), expected);

        juce::MemoryBlock written;
        tb::writePluginState (tree.createCopy(), "P > Q", false, "S \"1\"", text, written);
        EXPECT_EQ (written, expected) << written.toString();
    }
}

// The sample's text is decoded where it lies in the block; in whatever form it stands, the result is
// what JUCE's own reading gives (getXmlFromBinary, then fromBase64Encoding of "sampleData").
TEST (PluginStateLayout, SampleTextReadAsJuceReadsIt)
{
    // Four letters of 6 bits make the 3 bytes that "3.gI1X" promises. The variants change the
    // place, quotes, spacing and entities (&#49; is the digit 1), repeat the attribute, put it on
    // a child, or hide a decoy in a name or a comment. The é literal is split because a hex escape
    // would otherwise take in the 1 behind it.
    const juce::String states[] = {
        stateText ("presetName=\"P\" sampleData=\"3.gI1X\""),
        stateText ("sampleData=\"3.gI1X\" presetName=\"P\""),
        stateText ("sampleData='3.gI1X'"),
        stateText ("sampleData = \"3.g I\n1X\""),
        stateText ("sampleData=\"3.gI&#49;X\""),
        stateText ("sampleData=\"3.gI&amp;1X\""),
        stateText (juce::String::fromUTF8 ("sampleData=\"3.gI\xc3\xa9" "1X\"")),
        stateText ("presetName=\"sampleData=&quot;3.AAAA&quot;\" sampleData=\"3.gI1X\""),
        stateText ("sampleData=\"3.gI1X\" sampleData=\"3.AAAA\""),
        stateText ("presetName=\"P\"", "<PARAM id=\"decay\" sampleData=\"3.gI1X\"/>"),
        stateText ("sampleData=\"\""),
        stateText ("sampleData=\"3.gI1X"),
        header() + "<!-- <Tambrel sampleData=\"3.AAAA\"> --><?pi x?> <Tambrel sampleData=\"3.gI1X\"/>",
        "<Tambrel sampleData=\"3.gI1X\"/>",
        "<Tambrel\tsampleData=\"3.gI1X\"/>",
    };

    for (const auto& text : states)
    {
        const auto state = block (text);
        const auto restored = tb::readPluginState (state.getData(), (int) state.getSize());
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        // No outcome is written into the list: JUCE's reader decides for each text whether it is
        // readable at all, and ours must agree.
        ASSERT_EQ (restored.has_value(), xml != nullptr) << text;
        if (xml == nullptr)
            continue;

        auto tree = juce::ValueTree::fromXml (*xml);
        juce::MemoryBlock expected;
        // An absent attribute and an empty one both end up here, and both count as no sample.
        if (tree["sampleData"].toString().isEmpty())
        {
            EXPECT_EQ (restored->sample, tb::StateSample::none) << text;
        }
        else
        {
            ASSERT_TRUE (expected.fromBase64Encoding (tree["sampleData"].toString())) << text;
            EXPECT_EQ (restored->sample, tb::StateSample::bytes) << text;
            EXPECT_EQ (restored->sampleBytes, expected) << text;
        }
        // The parsed state hands the sample over as bytes and not in its tree, so JUCE's tree must
        // lose the text before the two can match.
        tree.removeProperty ("sampleData", nullptr);
        EXPECT_TRUE (restored->parameterTree.isEquivalentTo (tree)) << text;
    }
}

TEST (PluginStateRoundTrip, SampleBytesNameAndParameters)
{
    // createTempFile only picks an unused name, so the folder has to be created before files can
    // go in.
    const auto folder = juce::File::createTempFile ("state");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Deep Thud.wav");
    ASSERT_TRUE (testaudio::writeFile (file, testaudio::wav (2, 44100, 3000)));

    tb::TambrelProcessor first;
    juce::String error;
    ASSERT_TRUE (first.loadSampleFile (file, error)) << error;
    first.setCurrentProgram (5);
    first.applyValues ({ { "key", 3 }, { "step4", 2 } }, false);
    const auto saved = save (first);
    EXPECT_EQ (saved, save (first)); // saving again gives the same bytes

    tb::TambrelProcessor second;
    restore (second, saved);
    // Saving the restored processor gives the same block, so nothing drifts when a session is
    // opened and saved repeatedly.
    EXPECT_EQ (save (second), saved);
    EXPECT_EQ (second.getPresetName(), first.getPresetName());
    EXPECT_EQ (second.getSampleName(), "Deep Thud");
    for (const auto& entry : tb::parameterSpecs())
        EXPECT_EQ (plainValue (second, entry.id), plainValue (first, entry.id)) << entry.id;

    // Both sides are decoded from the same bytes, so the samples must agree exactly. Layers are
    // mono, which makes channel 0 the whole sound.
    const auto a = first.engine.engineSample(), b = second.engine.engineSample();
    ASSERT_NE (b, nullptr);
    ASSERT_EQ (a->buffer.getNumSamples(), b->buffer.getNumSamples());
    for (int i = 0; i < a->buffer.getNumSamples(); ++i)
        ASSERT_EQ (a->buffer.getSample (0, i), b->buffer.getSample (0, i));

    // A new file replaces the saved text too.
    ASSERT_TRUE (testaudio::writeFile (file, testaudio::wav (1, 48000, 100)));
    ASSERT_TRUE (first.loadSampleFile (file, error));
    // The path is the same as before but the content is new, so sample text kept from the first
    // load, or looked up by file name, would show here.
    const auto state = save (first);
    const auto restored = tb::readPluginState (state.getData(), (int) state.getSize());
    ASSERT_TRUE (restored);
    EXPECT_EQ (restored->sampleBytes, testaudio::wav (1, 48000, 100));
    folder.deleteRecursively();
}

// A host saving on its own thread while the editor swaps layers always sees a name and bytes that belong together.
TEST (PluginStateRoundTrip, SaveOnAHostThreadDuringLoads)
{
    const auto folder = juce::File::createTempFile ("swaps");
    folder.createDirectory();
    const auto alpha = testaudio::wav (1, 48000, 300), beta = testaudio::wav (2, 44100, 500);
    const auto alphaFile = folder.getChildFile ("alpha.wav"), betaFile = folder.getChildFile ("beta.wav");
    ASSERT_TRUE (testaudio::writeFile (alphaFile, alpha));
    ASSERT_TRUE (testaudio::writeFile (betaFile, beta));

    tb::TambrelProcessor processor;
    std::atomic<bool> done { false };
    // A plain int is enough because the host thread alone touches it until join, and the check
    // comes after that.
    int mismatches = 0;

    std::thread host ([&]
    {
        // A save made while no sample is loaded counts neither way; an unreadable state counts as
        // a mismatch, and so do bytes that aren't those of the file named beside them.
        while (! done)
        {
            const auto state = save (processor);
            const auto restored = tb::readPluginState (state.getData(), (int) state.getSize());
            if (! restored)
                ++mismatches;
            else if (restored->sample == tb::StateSample::bytes)
                mismatches += restored->sampleBytes == (restored->sampleName == "alpha" ? alpha : beta) ? 0 : 1;
        }
    });

    juce::String error;
    for (int i = 0; i < 100; ++i)
    {
        // Every third load is alpha and the rest beta, so the layer changes both between files and
        // to itself, and every seventh round also clears it.
        processor.loadSampleFile (i % 3 == 0 ? alphaFile : betaFile, error);
        if (i % 7 == 0)
            processor.clearSample();
    }
    // Has to come before join, since the host loop ends only on this flag.
    done = true;
    host.join();

    EXPECT_EQ (mismatches, 0);
    folder.deleteRecursively();
}

TEST (PluginStateRoundTrip, RestoreOnAHostThread)
{
    tb::TambrelProcessor source;
    source.applyValues ({ { "decay", 1500 } }, false);
    source.setPresetName ("Threaded");
    const auto state = save (source);

    tb::TambrelProcessor target;
    std::thread host ([&] { restore (target, state); });
    host.join();
    // No messages are dispatched between the join and these checks, so a restore that left its
    // work to the message thread would fail.
    EXPECT_EQ (target.getPresetName(), "Threaded");
    EXPECT_FLOAT_EQ (plainValue (target, "decay"), 1500.0f);
}

} // namespace
