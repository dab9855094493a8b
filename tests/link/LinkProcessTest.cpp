// The key link between real processes: each peer is a process of its own with its own processor,
// and all peers of one test share this test process's private HOME, hence one link file.
#include "PeerProcess.h"
#include "shared/BriselLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The defaults are what a caller sees when a peer gives no usable reply: -1 equals no key or scale
// the tests set, so an unanswered request cannot pass for key 0.
struct PeerState
{
    bool valid = false;
    int key = -1, scale = -1, linkKey = -1, linkScale = -1;
    bool wandering = false;
    std::vector<std::string> peers;

    bool sees (const std::string& name) const { return std::find (peers.begin(), peers.end(), name) != peers.end(); }
};

// Splits the reply at whitespace, with the peer names as one comma-separated word. For example
// "state 2 1 2 1 0 peer-a,peer-b" gives key 2, scale 1, link key 2, link scale 1, not wandering
// and two peers.
PeerState stateOf (PeerProcess& peer)
{
    std::istringstream reply (peer.request ("state"));
    PeerState state;
    std::string word, names;
    int wandering = 0;
    // A reply cut short may have filled some fields already, so a fresh default state is returned
    // instead of the partly read one.
    if (! (reply >> word >> state.key >> state.scale >> state.linkKey >> state.linkScale >> wandering >> names) || word != "state")
        return {};

    state.valid = true;
    state.wandering = wandering != 0;
    std::istringstream list (names);
    for (std::string name; std::getline (list, name, ',');)
        if (name != "-")
            state.peers.push_back (name);
    return state;
}

long long millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

// Polls until the condition holds; returns the milliseconds it took, or -1 after timeoutMs.
long long waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tested before the first sleep, so 0 is a success and callers must compare
    // with >= 0. The timeout is looked at only between tests: a condition that blocks on a peer's
    // reply can run past it and still return its time.
    const auto start = Clock::now();
    while (millisecondsSince (start) <= timeoutMs)
    {
        if (condition())
            return millisecondsSince (start);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return -1;
}

// Gives null when the file cannot be read, does not parse or has another root tag, so callers
// check before using it.
std::unique_ptr<juce::XmlElement> readLinkFile()
{
    return juce::parseXMLIfTagMatches (dv::BriselLink::linkFile().loadFileAsString(), "BriselLink");
}

// An id with a count above 1 has been entered twice; an id without a member has no entry at all.
std::map<juce::String, int> memberCounts (const juce::XmlElement& root)
{
    std::map<juce::String, int> counts;
    for (auto* member : root.getChildWithTagNameIterator ("Member"))
        ++counts[member->getStringAttribute ("id")];
    return counts;
}

void report (const std::string& what, const std::vector<long long>& values)
{
    std::cout << "[ measured ] " << what << ":";
    for (auto v : values)
        std::cout << ' ' << v;
    std::cout << std::endl;
}

// Owns the peers of one test. They are destroyed with the fixture, and each one's destructor ends
// its child, so a test that stops at a failed ASSERT leaves no process running.
class LinkProcesses : public ::testing::Test
{
protected:
    // Runs before any peer is started, so no member or key from an earlier test is there to be
    // adopted.
    void SetUp() override { dv::BriselLink::linkFile().getParentDirectory().deleteRecursively(); }

    PeerProcess& start (const std::string& name, bool linked)
    {
        // The vector holds pointers, so the references handed out here stay valid when later calls
        // make it grow.
        peers.push_back (std::make_unique<PeerProcess> (QUIBEL_LINK_PEER, name));
        auto& peer = *peers.back();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a peer.
        EXPECT_TRUE (peer.isReady()) << name;
        EXPECT_EQ (peer.request (linked ? "link 1" : "link 0"), "ok") << name;
        return peer;
    }

    // Every peer lists every other one.
    bool allJoined()
    {
        // Unlinked peers count as well, and peers are matched by name, so the names within a test
        // must differ. With three peers this checks six pairs from three state requests.
        for (auto& peer : peers)
        {
            const auto state = stateOf (*peer);
            for (auto& other : peers)
                if (other != peer && ! state.sees (other->name))
                    return false;
        }
        return true;
    }

    // Looks at the peer's own key and scale, not at the link file's values that it also reports.
    static bool hasKey (PeerProcess& peer, int key, int scale)
    {
        const auto state = stateOf (peer);
        return state.key == key && state.scale == scale;
    }

    // The "ok" says that the peer has set its parameters, not that the others have seen them;
    // callers wait for that with hasKey.
    static std::string setKey (PeerProcess& peer, int key, int scale)
    {
        return peer.request ("key " + std::to_string (key) + " " + std::to_string (scale));
    }

    std::vector<std::unique_ptr<PeerProcess>> peers;
};

TEST_F (LinkProcesses, KeyAndScaleReachALinkedPeerWithinOneAndAHalfSeconds)
{
    auto& a = start ("peer-a", true);
    auto& b = start ("peer-b", true);
    // Joining comes first so that start-up time does not count towards the propagation times.
    ASSERT_GE (waitUntil ([this] { return allJoined(); }, 3000), 0);

    struct Round
    {
        PeerProcess& from;
        PeerProcess& to;
        int key, scale;
    };
    // Each round changes both key and scale from the round before and the direction alternates, so
    // a receiver cannot match on values left from the previous round.
    const std::vector<Round> rounds { { a, b, 2, 1 }, { b, a, 9, 3 }, { a, b, 0, 4 }, { b, a, 7, 2 } };

    std::vector<long long> times;
    for (const auto& round : rounds)
    {
        ASSERT_EQ (setKey (round.from, round.key, round.scale), "ok");
        // Waits twice as long as the 1500 ms allowed, so a slow round is reported with its real
        // time. A timeout gives -1, which would pass the upper limit, hence the lower one too.
        const auto took = waitUntil ([&] { return hasKey (round.to, round.key, round.scale); }, 3000);
        times.push_back (took);
        EXPECT_GE (took, 0) << round.from.name << " -> " << round.to.name;
        EXPECT_LE (took, 1500) << round.from.name << " -> " << round.to.name;
    }
    report ("propagation ms", times);

    // The adopting side publishes nothing back: the last publisher stays the source.
    const auto root = readLinkFile();
    ASSERT_NE (root, nullptr);
    // The last round went from b to a with key 7; had a published again on adopting it, its own id
    // would stand here.
    EXPECT_EQ (root->getStringAttribute ("from"), juce::String (b.id));
    EXPECT_EQ (root->getIntAttribute ("key"), 7);
}

TEST_F (LinkProcesses, AnUnlinkedPeerNeitherPublishesNorAdopts)
{
    auto& a = start ("peer-a", true);
    auto& b = start ("peer-b", true);
    auto& c = start ("peer-c", false);
    // The unlinked c must appear in the lists too: switching the link off does not take a peer out
    // of the membership.
    ASSERT_GE (waitUntil ([this] { return allJoined(); }, 3000), 0);

    ASSERT_EQ (setKey (c, 10, 4), "ok");
    ASSERT_EQ (setKey (a, 2, 1), "ok");
    // Once b has 2 and 1, a's publication is in the file, so the stamp read next belongs to it.
    ASSERT_GE (waitUntil ([&] { return hasKey (b, 2, 1); }, 3000), 0);

    // Wait until c has made two passes over the file since a's publication.
    auto root = readLinkFile();
    ASSERT_NE (root, nullptr);
    const auto published = root->getStringAttribute ("stamp").getLargeIntValue();
    // Returns 0 while the file or the member is missing, which keeps the wait below polling. The
    // cast gives both returns the same type, as the lambda's deduced return type requires.
    const auto seenOf = [] (const std::string& id)
    {
        if (const auto file = readLinkFile())
            for (auto* member : file->getChildWithTagNameIterator ("Member"))
                if (member->getStringAttribute ("id") == juce::String (id))
                    return member->getStringAttribute ("seen").getLargeIntValue();
        return (juce::int64) 0;
    };
    // A time only just after the publication could come from a single pass, so more than one full
    // interval is asked for. Without this wait, c keeping 10 and 4 might only mean that it had not
    // looked yet.
    ASSERT_GE (waitUntil ([&] { return seenOf (c.id) > published + dv::BriselLink::passMs; }, 3000), 0);

    EXPECT_TRUE (hasKey (c, 10, 4));
    EXPECT_TRUE (hasKey (a, 2, 1));
    EXPECT_TRUE (hasKey (b, 2, 1));
    EXPECT_EQ (stateOf (c).linkKey, 2); // c shows the link file's key all the same

    root = readLinkFile();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("from"), juce::String (a.id));
    for (auto* member : root->getChildWithTagNameIterator ("Member"))
        EXPECT_EQ (member->getStringAttribute ("linked"), member->getStringAttribute ("id") == juce::String (c.id) ? "0" : "1");
}

TEST_F (LinkProcesses, AKilledPeerLeavesThePeerListsWithinSixSeconds)
{
    auto& a = start ("peer-a", true);
    auto& b = start ("peer-b", true);
    auto& c = start ("peer-c", true);
    ASSERT_GE (waitUntil ([this] { return allJoined(); }, 3000), 0);

    // Killed outright, c cannot remove its own member, so the others have to notice that it is
    // gone.
    c.kill();
    const auto killed = Clock::now();
    // Times for a and b in that order; -1 means the peer still lists c. Each is set once, at the
    // first state without c.
    std::vector<long long> gone { -1, -1 };
    waitUntil ([&]
    {
        for (size_t i = 0; i < gone.size(); ++i)
            if (gone[i] < 0 && ! stateOf (i == 0 ? a : b).sees ("peer-c"))
                gone[i] = millisecondsSince (killed);
        return gone[0] >= 0 && gone[1] >= 0;
    }, 8000);
    report ("killed peer gone from the peer lists of the two others after ms", gone);
    for (auto took : gone)
    {
        EXPECT_GE (took, 0);
        EXPECT_LE (took, 6000);
    }

    auto root = readLinkFile();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (memberCounts (*root).count (juce::String (c.id)), 0u);

    // A peer that quits takes its member with it at once.
    ASSERT_TRUE (b.quit());
    // Read once without polling: quit returns true only after the process has exited, and by then
    // its last pass must have removed the member.
    root = readLinkFile();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (memberCounts (*root).count (juce::String (b.id)), 0u);
    EXPECT_EQ (memberCounts (*root).count (juce::String (a.id)), 1u);
}

TEST_F (LinkProcesses, PeersWanderingAtRandomStayConsistentAndConverge)
{
    constexpr int peerCount = 5;
    constexpr int wanderMs = 3000;
    for (int i = 0; i < peerCount; ++i)
        start ("peer-" + std::to_string (i), true);
    ASSERT_GE (waitUntil ([this] { return allJoined(); }, 5000), 0);

    // Seeds 1000 to 1004 give each peer its own repeatable sequence of choices. The reply comes at
    // once while the wandering goes on, so the reads below overlap with it.
    for (int i = 0; i < peerCount; ++i)
        ASSERT_EQ (peers[(size_t) i]->request ("wander " + std::to_string (1000 + i) + " " + std::to_string (wanderMs)), "ok");

    // Read the file as fast as we can while the peers wander and until they all stop.
    int reads = 0, unparsed = 0, duplicated = 0, missing = 0;
    const auto start = Clock::now();
    auto lastCheck = start;
    bool anyWandering = true;
    // Gives up after 3000 + 5000 = 8000 ms; a peer still wandering then leaves the flag set and
    // fails the check after the loop.
    while (anyWandering && millisecondsSince (start) < wanderMs + 5000)
    {
        ++reads;
        if (const auto root = readLinkFile())
        {
            const auto counts = memberCounts (*root);
            for (const auto& entry : counts)
                duplicated += entry.second > 1 ? 1 : 0;
            // Every read must hold all five members, so a peer that rewrites the file must not
            // drop another's entry.
            for (const auto& peer : peers)
                missing += counts.count (juce::String (peer->id)) == 0 ? 1 : 0;
        }
        else
        {
            ++unparsed;
        }

        // Peers are asked only every 100 ms, which leaves the time between for reading the file.
        if (millisecondsSince (lastCheck) >= 100)
        {
            lastCheck = Clock::now();
            anyWandering = false;
            // The flag is tested first, so once one wandering peer is found the rest are not
            // asked.
            for (const auto& peer : peers)
                anyWandering = anyWandering || stateOf (*peer).wandering;
        }
    }
    EXPECT_FALSE (anyWandering);
    EXPECT_EQ (unparsed, 0) << "of " << reads << " reads";
    EXPECT_EQ (duplicated, 0) << "of " << reads << " reads";
    EXPECT_EQ (missing, 0) << "of " << reads << " reads";

    // Once they stop, every peer ends on the key and scale of the last publication.
    const auto converged = waitUntil ([this]
    {
        // Each attempt reads the file anew and holds all peers against that one copy, since a last
        // publication may still be on its way.
        const auto root = readLinkFile();
        if (root == nullptr)
            return false;
        for (const auto& peer : peers)
            if (! hasKey (*peer, root->getIntAttribute ("key"), root->getIntAttribute ("scale")))
                return false;
        return true;
    }, 3000);
    EXPECT_GE (converged, 0);
    report ("stress: reads while wandering, then ms to converge after the last peer stopped", { reads, converged });
}

} // namespace
