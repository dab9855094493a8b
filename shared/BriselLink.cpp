#include "shared/BriselLink.h"

#include "shared/ApplicationDataFolder.h"
#include "shared/ParameterAccess.h"
#include "shared/SafeXml.h"
#include "shared/ScopedFileLock.h"

#include <limits>

namespace dv
{
namespace
{

constexpr auto rootTag = "BriselLink";
constexpr auto memberTag = "Member";
constexpr int keyCount = 12;
constexpr int scaleCount = 5;
constexpr float smallestChange = 1.0e-5f;

// A decimal integer as the link file holds it: leading spaces and a sign, digits up to the first
// other character, 0 when there are none. Saturates instead of overflowing.
juce::int64 readDecimal (const juce::String& text)
{
    constexpr auto limit = std::numeric_limits<juce::int64>::max();
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;

    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (juce::int64) (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return negative ? -value : value;
}

juce::int64 readDecimalAttribute (const juce::XmlElement& element, juce::StringRef attribute)
{
    return readDecimal (element.getStringAttribute (attribute));
}

int toInt (juce::int64 value)
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

// Alive while seen lies within the lifetime of now, on either side: a member stamped far in the
// future (a clock set back, a planted entry) must expire like any other.
bool isFresh (juce::int64 seen, juce::int64 now)
{
    return seen >= now - BriselLink::memberLifetimeMs && seen <= now + BriselLink::memberLifetimeMs;
}

bool isMemberAlive (const juce::XmlElement& root, const juce::String& memberId, juce::int64 now)
{
    for (auto* member : root.getChildWithTagNameIterator (memberTag))
        if (member->getStringAttribute ("id") == memberId)
            return isFresh (readDecimalAttribute (*member, "seen"), now);

    return false;
}

// A publication is stamped after every one seen before, so that two in one millisecond, or one
// made after the clock was set back, still reach the other instances. At the end of the 64-bit
// range the stamps start again from now.
juce::int64 nextStamp (juce::int64 newestSeen, juce::int64 now)
{
    return newestSeen >= now && newestSeen < std::numeric_limits<juce::int64>::max() ? newestSeen + 1 : now;
}

int choiceIndexOf (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return -1;

    return juce::roundToInt (legalPlainValue (*parameter));
}

void setChoiceIndex (juce::RangedAudioParameter& parameter, int index)
{
    const float target = normalisedLegalValue (parameter, (float) index);

    if (std::abs (parameter.getValue() - target) < smallestChange)
        return;

    setAsGesture (parameter, target);
}

juce::String makeInstanceId()
{
    return juce::Uuid().toString().substring (0, 12);
}

} // namespace

BriselLink::BriselLink (const juce::String& productName)
    : name (productName), id (makeInstanceId())
{
    startTimer (passMs);
}

BriselLink::~BriselLink()
{
    stopTimer();
    sync (true);
}

bool BriselLink::isLinked() const
{
    return linkParam != nullptr && linkParam->getValue() > 0.5f;
}

int BriselLink::currentKeyIndex() const
{
    return choiceIndexOf (keyParam);
}

int BriselLink::currentScaleIndex() const
{
    return choiceIndexOf (scaleParam);
}

juce::File BriselLink::linkFile()
{
    return userApplicationDataFolder().getChildFile ("Quibelton").getChildFile ("Link.xml");
}

juce::File BriselLink::lockFile()
{
    return linkFile().getSiblingFile ("BriselAudioLink.lock");
}

void BriselLink::timerCallback()
{
    sync (false);
}

void BriselLink::sync (bool leaving)
{
    const auto file = linkFile();
    file.getParentDirectory().createDirectory();

    const bool tracksKey = keyParam != nullptr && scaleParam != nullptr && ! leaving;
    Adoption adoption;
    bool adopt = false;

    {
        const ScopedFileLock lock (lockFile(), lockWaitMs);
        if (! lock.isHeld())
            return; // a peer holds the file too long: try again on the next pass

        auto root = readXmlFileSafely (file, rootTag, maxFileBytes);
        if (root == nullptr)
            root = std::make_unique<juce::XmlElement> (rootTag);

        const auto now = juce::Time::currentTimeMillis();

        if (tracksKey)
            adopt = updatePublication (*root, now, adoption);

        auto found = updateMembers (*root, now, leaving);
        root->writeTo (file);

        peers = std::move (found);
        linkKey = root->hasAttribute ("key") ? toInt (readDecimalAttribute (*root, "key")) : -1;
        linkScale = root->hasAttribute ("scale") ? toInt (readDecimalAttribute (*root, "scale")) : -1;
    }

    // Host-visible changes only once the lock is released: a host reacting to them must not hold up the others.
    if (adopt)
    {
        setChoiceIndex (*keyParam, adoption.key);
        setChoiceIndex (*scaleParam, adoption.scale);
    }

    if (tracksKey)
    {
        lastKey = currentKeyIndex();
        lastScale = currentScaleIndex();
    }
}

bool BriselLink::updatePublication (juce::XmlElement& root, juce::int64 now, Adoption& adoption)
{
    const auto stamp = readDecimalAttribute (root, "stamp");
    const auto from = root.getStringAttribute ("from");
    const int key = currentKeyIndex();
    const int scale = currentScaleIndex();

    if (! isLinked())
    {
        // Whatever was published while unlinked counts as seen and is never adopted later.
        lastStamp = stamp;
        return false;
    }

    if (key != lastKey || scale != lastScale)
    {
        const auto published = nextStamp (std::max (stamp, lastStamp), now);
        root.setAttribute ("key", key);
        root.setAttribute ("scale", scale);
        root.setAttribute ("stamp", juce::String (published));
        root.setAttribute ("from", id);
        lastStamp = published;
        return false;
    }

    // Any publication other than the last one taken into account is news, even when its stamp is
    // lower (a file replaced, a stamp far in the future taken in earlier).
    if (stamp == lastStamp || from == id || ! root.hasAttribute ("key") || ! isMemberAlive (root, from, now))
        return false;

    adoption.key = (int) juce::jlimit ((juce::int64) 0, (juce::int64) keyCount - 1, readDecimalAttribute (root, "key"));
    adoption.scale = (int) juce::jlimit ((juce::int64) 0, (juce::int64) scaleCount - 1, readDecimalAttribute (root, "scale"));
    lastStamp = stamp;
    return true;
}

std::vector<LinkPeer> BriselLink::updateMembers (juce::XmlElement& root, juce::int64 now, bool leaving) const
{
    std::vector<LinkPeer> found;
    juce::XmlElement* own = nullptr;

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->hasTagName (memberTag))
        {
            if (child->getStringAttribute ("id") == id)
                own = child;
            else if (isFresh (readDecimalAttribute (*child, "seen"), now) && found.size() < maxPeers)
                found.push_back ({ child->getStringAttribute ("name").substring (0, maxNameLength), child->getBoolAttribute ("linked") });
            else
                root.removeChildElement (child, true);
        }

        child = next;
    }

    if (leaving)
    {
        if (own != nullptr)
            root.removeChildElement (own, true);

        return found;
    }

    if (own == nullptr)
        own = root.createNewChildElement (memberTag);

    own->setAttribute ("id", id);
    own->setAttribute ("name", name);
    own->setAttribute ("linked", isLinked() ? "1" : "0");
    own->setAttribute ("seen", juce::String (now));
    return found;
}

} // namespace dv
