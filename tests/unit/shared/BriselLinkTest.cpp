/*
 * Drives the key link of several processors through one XML file and checks what each of them
 * writes, shows and adopts. The tests call pass() for one instance at a time, and that order
 * decides who reads whose changes. A key set on a linked instance goes into the file in its own
 * next pass and reaches another linked instance in that one's next pass. Some tests write the file
 * themselves between passes, to stand for foreign or damaged content. The file lies at a fixed
 * path, so tests run side by side would disturb each other.
 */
#include "processor/TambrelProcessor.h"
#include "shared/BriselLink.h"
#include "shared/ScopedFileLock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using tb::TambrelProcessor;

juce::int64 now()
{
    return juce::Time::currentTimeMillis();
}

juce::String text (juce::int64 value)
{
    return juce::String (value);
}

// A member that counts as alive now, as another running instance would have written it.
juce::String livePeer (const juce::String& id, const juce::String& name = "Other")
{
    // "seen" is taken at the call, so build the text shortly before the pass that reads it; a
    // member 6000 ms old already counts as gone.
    return "<Member id=\"" + id + "\" name=\"" + name + "\" linked=\"1\" seen=\"" + text (now()) + "\"/>";
}

// Gives each test an empty link folder and short ways to act on an instance. The folder is the
// real one under the home directory, so a run deletes the link file found there.
class Link : public ::testing::Test
{
protected:
    void SetUp() override { folder().deleteRecursively(); }
    void TearDown() override { folder().deleteRecursively(); }

    static juce::File file() { return dv::BriselLink::linkFile(); }
    static juce::File folder() { return file().getParentDirectory(); }
    // Calls the timer's callback directly, so one exchange with the file is over when this returns
    // and no message loop is needed.
    static void pass (TambrelProcessor& p) { p.keyLink.timerCallback(); }

    // A parameter takes its host value in the range 0 to 1, so the index is converted first. The
    // gesture around it makes this a complete edit, as a user's would be.
    static void setChoice (TambrelProcessor& p, const char* id, int index)
    {
        auto* parameter = p.parameters.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
        parameter->endChangeGesture();
    }
    // Two separate edits, but no pass runs between them, so the next publication carries the new
    // key and scale together.
    static void setKey (TambrelProcessor& p, int key, int scale)
    {
        setChoice (p, "key", key);
        setChoice (p, "scale", scale);
    }
    static void setLinked (TambrelProcessor& p, bool on) { setChoice (p, "link", on ? 1 : 0); }
    static int keyOf (TambrelProcessor& p) { return p.keyLink.currentKeyIndex(); }
    static int scaleOf (TambrelProcessor& p) { return p.keyLink.currentScaleIndex(); }

    static void writeFile (const juce::String& content)
    {
        folder().createDirectory();
        ASSERT_TRUE (file().replaceWithText (content));
    }
    // Null when the file is missing, is not well-formed XML or has another root tag.
    static std::unique_ptr<juce::XmlElement> readBack() { return juce::parseXMLIfTagMatches (file(), "BriselLink"); }

    // Counts instead of searching, so that a test can tell a member written twice from one written
    // once or removed.
    static int membersWithId (const juce::XmlElement& root, const juce::String& id)
    {
        int count = 0;
        for (auto* member : root.getChildWithTagNameIterator ("Member"))
            count += member->getStringAttribute ("id") == id ? 1 : 0;
        return count;
    }
};

// A linked instance whose key has not been changed just registers itself: the root gets its
// attributes with the first publication, not with the first member.
TEST_F (Link, FirstPassJoinsAndPublishesNothing)
{
    TambrelProcessor a;
    setLinked (a, true);
    pass (a);

    EXPECT_EQ (file().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/.config/Quibelton/Link.xml");
    EXPECT_TRUE (dv::BriselLink::lockFile().existsAsFile());
    EXPECT_EQ (dv::BriselLink::lockFile().getParentDirectory(), folder());

    const auto written = file().loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BriselLink>\r\n  <Member id=\"" + a.keyLink.id + "\""));
    EXPECT_TRUE (written.endsWith ("/>\r\n</BriselLink>\r\n"));

    const auto root = readBack();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumAttributes(), 0);
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* member = root->getFirstChildElement();
    const juce::StringArray names { "id", "name", "linked", "seen" };
    ASSERT_EQ (member->getNumAttributes(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (member->getAttributeName (i), names[i]);
    EXPECT_EQ (member->getStringAttribute ("name"), "Quibel Grollan");
    EXPECT_EQ (member->getStringAttribute ("linked"), "1");
    EXPECT_LE (std::abs (now() - member->getStringAttribute ("seen").getLargeIntValue()), 5000);
    // The instance's own member is not a peer, and -1 stands for no publication in the file.
    EXPECT_TRUE (a.keyLink.peers.empty());
    EXPECT_EQ (a.keyLink.linkKey, -1);
    EXPECT_EQ (a.keyLink.linkScale, -1);
}

// Follows one change from a through the file to b, then checks that it comes to rest. Adopting
// sets b's own parameters, which must not count as a new edit, or the two would keep answering
// each other.
TEST_F (Link, KeyAndScaleTravelBetweenLinkedInstances)
{
    TambrelProcessor a, b;
    setLinked (a, true);
    setLinked (b, true);
    pass (a);
    pass (b);
    ASSERT_EQ (b.keyLink.peers.size(), 1u);
    EXPECT_EQ (b.keyLink.peers[0].name, "Quibel Grollan");
    EXPECT_TRUE (b.keyLink.peers[0].linked);

    setKey (a, 2, 1);
    pass (a);
    auto root = readBack();
    ASSERT_NE (root, nullptr);
    const juce::StringArray names { "key", "scale", "stamp", "from" };
    ASSERT_EQ (root->getNumAttributes(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (root->getAttributeName (i), names[i]);
    EXPECT_EQ (root->getStringAttribute ("from"), a.keyLink.id);
    const auto stamp = root->getStringAttribute ("stamp");

    // b adopts both as one complete host-visible change each, and publishes nothing back.
    int gestures = 0;
    // Counts gesture starts and not ends, so one complete edit counts once: key and scale together
    // give 2.
    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCount (int& n) : count (n) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { count += starting ? 1 : 0; }
        int& count;
    } listener (gestures);
    b.parameters.getParameter ("key")->addListener (&listener);
    b.parameters.getParameter ("scale")->addListener (&listener);
    pass (b);
    // The listener is a local destroyed before b, so it has to be off b's parameters by then.
    b.parameters.getParameter ("key")->removeListener (&listener);
    b.parameters.getParameter ("scale")->removeListener (&listener);

    EXPECT_EQ (keyOf (b), 2);
    EXPECT_EQ (scaleOf (b), 1);
    EXPECT_EQ (gestures, 2);
    EXPECT_EQ (b.keyLink.linkKey, 2);
    EXPECT_EQ (b.keyLink.linkScale, 1);

    // Neither instance has an edit to send now. The same stamp and sender afterwards show that b
    // did not republish what it adopted.
    pass (b);
    pass (a);
    root = readBack();
    EXPECT_EQ (root->getStringAttribute ("stamp"), stamp);
    EXPECT_EQ (root->getStringAttribute ("from"), a.keyLink.id);
    EXPECT_EQ (keyOf (a), 2);
}

// The order of the passes decides, not the order of the edits. b finds a's 1/1 in the file while
// its own 3/2 is still unsent; the unsent edit is not overwritten but goes out in turn, and a then
// adopts it.
TEST_F (Link, TheLaterPublicationWinsWhateverTheClockSays)
{
    TambrelProcessor a, b;
    setLinked (a, true);
    setLinked (b, true);
    pass (a);
    pass (b);

    // Both change within one period; b's pass comes later, even within the same millisecond.
    setKey (a, 1, 1);
    setKey (b, 3, 2);
    pass (a);
    const auto first = readBack()->getStringAttribute ("stamp").getLargeIntValue();
    pass (b);
    const auto second = readBack()->getStringAttribute ("stamp").getLargeIntValue();
    // Strictly greater, because two passes within one millisecond read the same clock value and
    // equal stamps would not show which came last.
    EXPECT_GT (second, first);

    pass (a);
    pass (b);
    EXPECT_EQ (keyOf (a), 3);
    EXPECT_EQ (scaleOf (a), 2);
    EXPECT_EQ (keyOf (b), 3);
    EXPECT_EQ (readBack()->getStringAttribute ("from"), b.keyLink.id);
}

// Stamps have to rise even when the clock does not. The planted stamp is 3,600,000 ms ahead, so
// the next one is that value plus one instead of the current time.
TEST_F (Link, APublicationAfterTheClockWentBackIsStampedAfterTheLastOne)
{
    TambrelProcessor a, b;
    setLinked (a, true);
    setLinked (b, true);
    pass (a);
    pass (b);

    // The last publication was made an hour "later" than now.
    const auto ahead = now() + 3600 * 1000;
    auto root = readBack();
    root->setAttribute ("key", 4);
    root->setAttribute ("scale", 0);
    root->setAttribute ("stamp", text (ahead));
    // A publication is adopted from a live member other than the reader. a's member is still fresh
    // from its pass above, so b takes key 4.
    root->setAttribute ("from", a.keyLink.id);
    ASSERT_TRUE (root->writeTo (file()));
    pass (b);
    ASSERT_EQ (keyOf (b), 4);

    setKey (a, 9, 3);
    pass (a);
    EXPECT_EQ (readBack()->getStringAttribute ("stamp").getLargeIntValue(), ahead + 1);
    pass (b);
    EXPECT_EQ (keyOf (b), 9);
    EXPECT_EQ (scaleOf (b), 3);
}

// Takes the stamp to the upper end of its range, where the last stamp plus one has no room. The
// writer then has to fall back to the current time, and the reader has to accept a stamp lower
// than one it saw before.
TEST_F (Link, AStampFarInTheFutureDoesNotBlockLaterPublications)
{
    TambrelProcessor a, b;
    setLinked (a, true);
    pass (a);

    // b, unlinked, takes in a publication stamped at the end of time, then the file is lost.
    writeFile ("<BriselLink key=\"6\" scale=\"1\" stamp=\"99999999999999999999999\" from=\"feedc0de0001\">"
               + livePeer ("feedc0de0001") + "</BriselLink>");
    pass (b);
    setLinked (b, true);
    pass (b);
    EXPECT_EQ (keyOf (b), 5);

    // The stamp cannot grow past the end of time: the next publication starts again from now.
    setKey (a, 7, 2);
    pass (a);
    EXPECT_LE (std::abs (readBack()->getStringAttribute ("stamp").getLargeIntValue() - now()), 5000);
    // b adopts 7 although its stamp is far below the one b noted earlier. Accepting nothing but
    // higher stamps would cut b off from here on.
    pass (b);
    EXPECT_EQ (keyOf (b), 7);

    // The same after the file was replaced by one without any publication.
    writeFile ("not a link file");
    pass (b);
    setKey (a, 8, 4);
    pass (a);
    pass (b);
    EXPECT_EQ (keyOf (b), 8);
    EXPECT_EQ (scaleOf (b), 4);
}

// An unlinked instance still takes part in the passes: it registers with linked="0" and shows the
// file's key, but it leaves its own key and the file's publication alone.
TEST_F (Link, UnlinkedInstanceNeitherPublishesNorAdopts)
{
    TambrelProcessor a, c;
    setLinked (a, true);
    pass (a);
    pass (c);

    setKey (c, 10, 2);
    pass (c);
    auto root = readBack();
    EXPECT_FALSE (root->hasAttribute ("key"));
    for (auto* member : root->getChildWithTagNameIterator ("Member"))
    {
        if (member->getStringAttribute ("id") == c.keyLink.id)
        {
            EXPECT_EQ (member->getStringAttribute ("linked"), "0");
        }
    }
    pass (a);
    // One peer here also proves that c wrote its member at all, which the loop above does not
    // require.
    ASSERT_EQ (a.keyLink.peers.size(), 1u);
    EXPECT_FALSE (a.keyLink.peers[0].linked);

    setKey (a, 1, 1);
    pass (a);
    pass (c);
    EXPECT_EQ (keyOf (c), 10);
    EXPECT_EQ (c.keyLink.linkKey, 1); // the link file's key is shown all the same

    // Switching link on adopts nothing seen meanwhile; the next publication is shared.
    setLinked (c, true);
    pass (c);
    EXPECT_EQ (keyOf (c), 10);
    EXPECT_FALSE (readBack()->getStringAttribute ("from") == c.keyLink.id);

    setKey (a, 3, 0);
    pass (a);
    pass (c);
    EXPECT_EQ (keyOf (c), 3);
    EXPECT_EQ (scaleOf (c), 0);
}

// Two grounds for ignoring a publication whose values and stamp are in order: its sender was last
// seen too long ago, or its sender is the reader.
TEST_F (Link, PublicationsAreAdoptedOnlyFromLiveOthers)
{
    TambrelProcessor a;
    setLinked (a, true);
    pass (a);

    // At 6000 ms the member no longer counts as alive, and the pass also drops it when it rewrites
    // the file.
    const auto stale = "<Member id=\"deadbeef0000\" name=\"Gone\" linked=\"1\" seen=\"" + text (now() - 6000) + "\"/>";
    writeFile ("<BriselLink key=\"3\" scale=\"2\" stamp=\"" + text (now()) + "\" from=\"deadbeef0000\">" + stale
               + livePeer (a.keyLink.id) + "</BriselLink>");
    pass (a);
    EXPECT_EQ (keyOf (a), 5);
    EXPECT_EQ (membersWithId (*readBack(), "deadbeef0000"), 0);
    EXPECT_TRUE (a.keyLink.peers.empty());

    // Its own publication is never taken back, even from a file it did not write last.
    writeFile ("<BriselLink key=\"3\" scale=\"2\" stamp=\"" + text (now() + 1) + "\" from=\"" + a.keyLink.id + "\">"
               + livePeer (a.keyLink.id) + "</BriselLink>");
    pass (a);
    EXPECT_EQ (keyOf (a), 5);
}

// Destroying a processor takes its member out of the file but leaves the last publication, so the
// shared key outlives the instances, even the one named in "from".
TEST_F (Link, LeavingRemovesTheOwnMember)
{
    auto a = std::make_unique<TambrelProcessor>();
    auto b = std::make_unique<TambrelProcessor>();
    setLinked (*a, true);
    pass (*a);
    pass (*b);
    setKey (*a, 4, 1);
    pass (*a);
    const auto idOfA = a->keyLink.id;

    a.reset();
    auto root = readBack();
    EXPECT_EQ (membersWithId (*root, idOfA), 0);
    EXPECT_EQ (root->getNumChildElements(), 1);

    b.reset();
    root = readBack();
    EXPECT_EQ (root->getNumChildElements(), 0);
    EXPECT_EQ (root->getIntAttribute ("key"), 4);
    EXPECT_EQ (root->getIntAttribute ("scale"), 1);
    EXPECT_EQ (root->getStringAttribute ("from"), idOfA);
}

// Files another program, a damaged disk or a hostile user may leave at the link path. After one
// pass every one of them must have become a valid link file holding this instance once.
struct HostileCase
{
    const char* what;
    std::function<void (const juce::File&)> plant;
    int key;                    // this instance's key after the pass (5 when nothing is adopted)
    // Holds the number as read, while the adopted key is limited to the parameter's range: a file
    // key of 15 shows as 15 here and sets the instance to 11.
    int linkKey;                // what the instance shows as the link file's key
    std::function<void (const juce::XmlElement&, const dv::BriselLink&)> check;
};

void plantText (const juce::File& target, const juce::String& content)
{
    target.getParentDirectory().createDirectory();
    target.replaceWithText (content);
}

// The text is built when the file is planted, not when the table is made, so "seen" and "stamp"
// are current in late cases too.
std::function<void (const juce::File&)> withText (std::function<juce::String()> content)
{
    return [content] (const juce::File& target) { plantText (target, content()); };
}

juce::String publication (const juce::String& attributes, const juce::String& members)
{
    return "<?xml version=\"1.0\"?>\n<BriselLink " + attributes + ">" + members + "</BriselLink>";
}

TEST_F (Link, HostileFilesBecomeValidAfterOnePass)
{
    // Together with livePeer ("feedc0de0001") this makes a publication that would be adopted.
    // Where a case has both and still expects key 5, the damage to the file is what stops it.
    const auto freshStamp = [] { return "stamp=\"" + text (now()) + "\" from=\"feedc0de0001\""; };
    const auto noPeers = [] (const juce::XmlElement&, const dv::BriselLink& link) { EXPECT_TRUE (link.peers.empty()); };
    const auto onePeer = [] (const juce::XmlElement&, const dv::BriselLink& link) { EXPECT_EQ (link.peers.size(), 1u); };

    // The pair 5, -1 means nothing adopted and no publication shown. The padded file has 50000
    // times 6 bytes, 300000 against a limit of 262144. The truncated one loses the 13 characters
    // of the closing tag and the last 7 of the member. A key of -99999999999999999999 shows as the
    // lowest int and is adopted as 0. A member seen 1000000000000 ms ahead does not count as
    // alive, and a publication from such a sender is shown but not adopted.
    const std::vector<HostileCase> cases {
        { "not XML", withText ([] { return juce::String ("this is not a link file"); }), 5, -1, noPeers },
        { "empty file", withText ([] { return juce::String(); }), 5, -1, noPeers },
        { "another root", withText ([] { return juce::String ("<Other key=\"3\"/>"); }), 5, -1, noPeers },
        { "truncated", withText ([=] { return publication ("key=\"3\" " + freshStamp(), livePeer ("feedc0de0001")).dropLastCharacters (20); }),
          5, -1, noPeers },
        { "doctype pulling in another file",
          withText ([] { return juce::String ("<?xml version=\"1.0\"?>\n<!DOCTYPE BriselLink [<!ENTITY k SYSTEM \"/etc/hostname\">]>\n"
                                              "<BriselLink key=\"&k;\"/>"); }),
          5, -1, noPeers },
        { "entity bomb",
          withText ([] { return juce::String ("<!DOCTYPE BriselLink [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                              "<BriselLink key=\"&b;\"/>"); }),
          5, -1, noPeers },
        { "larger than 256 KiB",
          withText ([=] { return publication ("key=\"3\" " + freshStamp(), livePeer ("feedc0de0001") + juce::String::repeatedString ("<Pad/>", 50000)); }),
          5, -1, noPeers },
        { "deeply nested",
          withText ([] { return "<BriselLink>" + juce::String::repeatedString ("<a>", 5000) + "</BriselLink>"; }), 5, -1, noPeers },
        { "FIFO in place of the file",
          [] (const juce::File& target) { target.getParentDirectory().createDirectory(); ::mkfifo (target.getFullPathName().toRawUTF8(), 0600); },
          5, -1, noPeers },
        { "link to a device",
          [] (const juce::File& target) { target.getParentDirectory().createDirectory(); juce::File ("/dev/zero").createSymbolicLink (target, true); },
          5, -1, noPeers },
        { "out-of-range key and scale",
          withText ([=] { return publication ("key=\"15\" scale=\"-2\" " + freshStamp(), livePeer ("feedc0de0001")); }), 11, 15, onePeer },
        { "numbers beyond 64 bits",
          withText ([=] { return publication ("key=\"-99999999999999999999\" scale=\"1\" stamp=\"-99999999999999999999\" from=\"feedc0de0001\"",
                                              livePeer ("feedc0de0001")); }),
          0, std::numeric_limits<int>::min(), onePeer },
        { "immortal member",
          withText ([] { return publication ("", "<Member id=\"beef00000001\" name=\"Ghost\" linked=\"1\" seen=\"" + text (now() + 1000000000000) + "\"/>"); }),
          5, -1, noPeers },
        { "members without a time",
          withText ([] { return publication ("", "<Member id=\"beef00000002\"/><Member name=\"x\" seen=\"soon\"/><Member seen=\"-9223372036854775808\"/>"); }),
          5, -1, noPeers },
        { "publication from an immortal member",
          withText ([] { return publication ("key=\"1\" stamp=\"" + text (now()) + "\" from=\"beef00000003\"",
                                             "<Member id=\"beef00000003\" seen=\"9223372036854775807\"/>"); }),
          5, 1, noPeers },
        { "a flood of live members",
          withText ([] {
              juce::String members;
              // The ids differ and the times are current, so no member drops out as a duplicate or
              // as stale and the limit on peers decides alone.
              for (int i = 0; i < 2000; ++i)
                  members << "<Member id=\"m" << i << "\" name=\"n\" linked=\"0\" seen=\"" << text (now()) << "\"/>";
              return publication ("", members);
          }),
          5, -1,
          [] (const juce::XmlElement& root, const dv::BriselLink& link)
          {
              EXPECT_EQ (link.peers.size(), dv::BriselLink::maxPeers);
              // The extra one is the instance itself, which must find room beside a full list of
              // peers.
              EXPECT_EQ ((size_t) root.getNumChildElements(), dv::BriselLink::maxPeers + 1);
          } },
        { "a very long name",
          withText ([] { return publication ("", livePeer ("feedc0de0002", juce::String::repeatedString ("N", 100000))); }), 5, -1,
          [] (const juce::XmlElement&, const dv::BriselLink& link)
          {
              ASSERT_EQ (link.peers.size(), 1u);
              EXPECT_EQ (link.peers[0].name.length(), dv::BriselLink::maxNameLength);
          } },
        { "other elements are kept",
          withText ([] { return publication ("", "<Note text=\"keep me\"/>"); }), 5, -1,
          [] (const juce::XmlElement& root, const dv::BriselLink&)
          {
              // An element unknown to the link is carried over when the pass rewrites the file.
              ASSERT_NE (root.getChildByName ("Note"), nullptr);
              EXPECT_EQ (root.getChildByName ("Note")->getStringAttribute ("text"), "keep me");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears what the previous case left, including the file its processor wrote when it was
        // destroyed.
        folder().deleteRecursively();
        TambrelProcessor a;
        setLinked (a, true);
        c.plant (file());

        pass (a);

        ASSERT_TRUE (file().existsAsFile());
        // A link at this path has to be replaced by a file, not written through to its target.
        EXPECT_FALSE (file().isSymbolicLink());
        const auto root = readBack();
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (membersWithId (*root, a.keyLink.id), 1);
        EXPECT_EQ (keyOf (a), c.key);
        EXPECT_EQ (a.keyLink.linkKey, c.linkKey);
        c.check (*root, a.keyLink);
    }
}

// A peer that holds the lock and never lets go costs one bounded wait per pass, never a hang.
TEST_F (Link, ALockHeldElsewhereSkipsThePass)
{
    // An unlinked instance will do: a completed pass renews its "seen", so unchanged file text
    // means that the pass was skipped.
    TambrelProcessor a;
    pass (a);
    const auto before = file().loadFileAsString();
    juce::Thread::sleep (2); // a pass that did run would write another "seen"

    {
        // Another process: a lock on its own open of the lock file.
        const int other = ::open (dv::BriselLink::lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        ASSERT_GE (other, 0);
        // flock ties the lock to this open, not to the process, so it conflicts with the open made
        // by the pass. LOCK_NB makes this fail at once if the pass above had kept the lock.
        ASSERT_EQ (::flock (other, LOCK_EX | LOCK_NB), 0);
        pass (a);
        EXPECT_EQ (file().loadFileAsString(), before);
        ::close (other);
    }

    {
        // Another instance in the same host, in the middle of its pass on another thread.
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false, done = false;
        std::thread peer ([&]
        {
            // Held until the thread ends: waiting below gives up the mutex, not this lock.
            const dv::ScopedFileLock lock (dv::BriselLink::lockFile(), 1000);
            std::unique_lock<std::mutex> guard (mutex);
            holding = lock.isHeld();
            changed.notify_all();
            changed.wait (guard, [&] { return done; });
        });
        {
            std::unique_lock<std::mutex> guard (mutex);
            changed.wait (guard, [&] { return holding; });
        }
        pass (a);
        EXPECT_EQ (file().loadFileAsString(), before);
        {
            // Setting the flag under the mutex keeps the peer from missing it between its test and
            // its sleep.
            const std::lock_guard<std::mutex> guard (mutex);
            done = true;
        }
        changed.notify_all();
        // The thread uses the mutex, condition and flags of this block, so it has to end before
        // they go. Its end also frees the lock for the pass below.
        peer.join();
    }

    pass (a);
    EXPECT_NE (file().loadFileAsString(), before);
}

// Puts a FIFO, then a link, then nothing at the lock path. The lock is held just in the last case,
// where its file is created on the way.
TEST_F (Link, LockRefusesWhatIsNotAPlainFile)
{
    folder().createDirectory();
    const auto target = dv::BriselLink::lockFile();

    ASSERT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (dv::ScopedFileLock (target, 10).isHeld());
    target.deleteFile();

    const auto elsewhere = folder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createSymbolicLink (target, true));
    EXPECT_FALSE (dv::ScopedFileLock (target, 10).isHeld());
    // The link points to a file that does not exist. An open that followed the link could create
    // it, so its absence shows that the link was not followed.
    EXPECT_FALSE (elsewhere.exists());
    target.deleteFile();

    EXPECT_TRUE (dv::ScopedFileLock (target, 10).isHeld());
}

} // namespace
