// The base of every observer: it watches one object, its notifier.
//
// An observer holds its notifier counted unless it is weak. A weak observer never dangles: when the notifier
// dies, it is left without one, and told so. An agent (PtrInterface::Agent) is a state adapter: it stands for
// its notifier on a connection, and the notifier finds its agents without passing its other observers.
#pragma once

#include <vek/core/AttributeId.h>
#include <vek/core/PtrInterface.h>
#include <vek/core/String8.h>

namespace Vek {

class StreamAdapter;

class VEK_EXPORT PtrInterface::NotifieeConst : public PtrInterface {
 public:
   /// An observer's flag word. State adapters give most of the bits their meaning (StreamAdapter::Flag).
   class Vek_BitSet {
    public:
      /// The observer was registered when its notification was switched off.
      static constexpr std::uint32_t wasRegistered = 0x80000;
      /// Set at birth. A state adapter writes nothing without it.
      static constexpr std::uint32_t enabled = 0x4000000;

      constexpr Vek_BitSet(std::uint32_t word = 0) : word_(word) {}
      constexpr operator std::uint32_t() const { return word_; }

      /// The bits that an observer's creator decides.
      static constexpr std::uint32_t notificationBitMask() { return 0xfa8fffff; }
      constexpr void notificationFlagsIs(Vek_BitSet flags) {
         word_ = (word_ & ~notificationBitMask()) | (flags & notificationBitMask());
      }

    private:
      std::uint32_t word_;
   };

   /// Switching off unregisters the observer; switching on registers it again if it had been.
   void hasNotificationActiveIs(bool active) override;
   ~NotifieeConst() override;

   /// The object that acts on what this observer hears: by default the observer itself.
   virtual Ptr<NotifieeConst> vekReactor() const { return vekRawReactor(); }
   virtual NotifieeConst* vekRawReactor() const { return const_cast<NotifieeConst*>(this); }
   virtual bool isStreamAdapter() const { return false; }

   bool isRegisteredNotifiee() const { return registered_; }
   virtual void isRegisteredNotifieeIs(bool registered) const { registered_ = registered; }

   virtual Name name() const { return {}; }

   PtrInterface const* rawNotifier() const { return notifier_; }
   virtual void notifierIs(Ptr<PtrInterface const> const& notifier);

   /// A callback of this observer raised an exception. Called inside the handler, so std::current_exception()
   /// is the cause. An exception raised here ends the notification pass and reaches the mutator's caller.
   virtual void onNotificationException(AttributeId) {}
   /// An entity's zeroReferencesIs() calls this on every observer in its list, weak or not. It runs when the
   /// last reference has gone, but anybody may call it. An observer that is not linked does not hear it.
   virtual void onZeroReferences() {}
   /// The notifier has died and has just left this weak observer, linked or not, without it. It is taken apart
   /// by now and can't be reached any more.
   virtual void onNotifierDeath() {}

   /// Without a notifier only the flag changes: one whose notifier has died and not told it yet is still told.
   void isWeakReferenceIs(bool weak);

   Vek_BitSet vek_bitSet() const { return flags_; }
   void vek_bitSetIs(Vek_BitSet flags) { flags_ = flags; }
   void notificationFlagsIs(Vek_BitSet flags) { flags_.notificationFlagsIs(flags); }
   /// Whether any of the given bits is set.
   bool hasFlag(std::uint32_t bits) const { return (flags_ & bits) != 0; }
   void flagIs(std::uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }

 protected:
   NotifieeConst() noexcept : PtrInterface(notificationActiveBit) {}

 private:
   friend PtrInterface;
   friend Agent;

   void holdNotifier(PtrInterface const* notifier) noexcept;
   /// notifierIs() for any but a weak observer that is no agent. An agent may refuse.
   void rebind(PtrInterface const* notifier);
   /// Lets go of the notifier; a count on it passes to the result.
   Ptr<PtrInterface const> releaseNotifier() noexcept;
   /// Links the observer into its notifier's list: an agent in front of the agents, any other in front of the
   /// others. Either costs the same however many there are of each.
   void joinWeakList() noexcept;
   /// Changes the agent flag of an observer that has a notifier, and takes it to its place in the list.
   void agentIs(bool agent) noexcept;
   void leaveWeakList() noexcept;
   void joinAgentChain(NotifieeConst*& head) noexcept;
   void joinOthersChain() noexcept;
   void leaveAgentChain() noexcept;
   void leaveOthersChain() noexcept;
   /// Leaves every weak observer of a dying notifier without it, and then tells each (onNotifierDeath) that is
   /// neither being destroyed nor destroyed nor given another notifier first. None may keep a count on it.
   static void notifierDies(PtrInterface const& notifier) noexcept;

   PtrInterface const* notifier_ = nullptr;
   // The notifier's list: two chains, each the newest first. The agents hang from the notifier's head, and the
   // others from the newest agent, or from the head where there is no agent. The next one in the chain, and the
   // link that points here. The newest agent's link is its notifier's head, which it knows, so it holds the
   // others' chain in its place. A dying notifier keeps in one chain those that it has not told yet, which have
   // no notifier any more.
   NotifieeConst* nextWeak_ = nullptr;
   union {
      NotifieeConst** weakLink_ = nullptr;
      NotifieeConst* others_;
   };
   Vek_BitSet flags_ = Vek_BitSet::enabled;
   // How it is listed, one byte, so that a move tests it at once: weak, an agent (Agent::isAgentIs), and linked
   // in the chain of agents. That is an agent, or one that stopped being one while its notifier was dying
   // (Agent::isAgentIs). A dying notifier joins its chains, and clears the last bit.
   struct Listing {
      static constexpr std::uint8_t weak = 1;
      static constexpr std::uint8_t agent = 2;
      static constexpr std::uint8_t inAgentChain = 4;
   };
   std::uint8_t listing_ = 0;
   mutable bool registered_ = false;

   bool weakFlag() const noexcept { return listing_ & Listing::weak; }
   bool agentFlag() const noexcept { return listing_ & Listing::agent; }
   bool inAgentChain() const noexcept { return listing_ & Listing::inAgentChain; }
   /// Whether it is in its notifier's list, or in a dying notifier's.
   bool inWeakList() const noexcept { return inAgentChain() || weakLink_; }
   void listingIs(std::uint8_t bit, bool on) noexcept {
      listing_ = static_cast<std::uint8_t>(on ? listing_ | bit : listing_ & ~bit);
   }
   /// The agent at `observer` or after it in the agents' chain, or null.
   static Agent const* agentFrom(NotifieeConst const* observer) noexcept;
};

/// An observer that stands for its notifier elsewhere: a state adapter, from its binding to its entity on a
/// connection until it stops (vek/log/StreamAdapter.h). Nothing else can be one. The notifier keeps its agents,
/// weak or strong, in front of its other weak observers, so that it finds them without passing those; an
/// agent or another observer joins or leaves its notifier's list in constant time. A strong agent holds its
/// count as before, so its notifier can't die while it is there.
class VEK_EXPORT PtrInterface::Agent : public NotifieeConst {
 public:
   /// The next older agent of the same notifier, or null.
   Agent const* nextAgent() const noexcept { return inAgentChain() ? agentFrom(nextWeak_) : nullptr; }

   /// An agent that has lost its last reference stands for nothing while it is taken apart: no lookup hands
   /// it out. Called on one that is not dying, it does nothing.
   void zeroReferencesIs(bool) override;
   /// Raises unless the agent may leave its notifier for `next`, before anything changes. Every road that
   /// moves an agent asks this: its notifierIs() and its owner's.
   virtual void requireMayMoveTo(PtrInterface const* next) const = 0;

 protected:
   /// The newest agent of any object, or null.
   static Agent const* firstAgentOf(PtrInterface const& notifier) noexcept { return notifier.firstAgent(); }

 private:
   friend StreamAdapter;

   Agent() noexcept = default;
   /// Without a notifier only the flag changes, as with isWeakReferenceIs(). One that stops while its notifier
   /// is dying keeps its place, and the death tells it there: that costs the death nothing per agent.
   void isAgentIs(bool agent) noexcept;
};

inline void PtrInterface::Agent::isAgentIs(bool agent) noexcept {
   if (agent == agentFlag())
      return;
   // Without a notifier it is in no list, or in a dying notifier's, where it stays until it is told. A dying
   // notifier, which joins its chains as it dies, has its agents stop where they are.
   if (notifier_ && (agent || !notifier_->isDying()))
      agentIs(agent);
   else
      listingIs(Listing::agent, agent);
}

inline PtrInterface::Agent const*
PtrInterface::NotifieeConst::agentFrom(NotifieeConst const* observer) noexcept {
   for (; observer && observer->inAgentChain(); observer = observer->nextWeak_)
      if (observer->agentFlag()) [[likely]]
         return static_cast<Agent const*>(observer);
   return nullptr;
}

PtrInterface::Agent const* PtrInterface::firstAgent() const noexcept {
   return NotifieeConst::agentFrom(firstWeakObserver_);
}

} // namespace Vek
