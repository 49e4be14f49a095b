#include <vek/core/NotifieeConst.h>

#include <vek/core/Assert.h>

namespace Vek {

PtrInterface::NotifieeConst::~NotifieeConst() {
   releaseNotifier();
}

void PtrInterface::NotifieeConst::hasNotificationActiveIs(bool active) {
   if (active == hasNotificationActive())
      return;
   PtrInterface::hasNotificationActiveIs(active);
   if (!active) {
      flagIs(Vek_BitSet::wasRegistered, registered_);
      isRegisteredNotifieeIs(false);
   } else if (hasFlag(Vek_BitSet::wasRegistered)) {
      isRegisteredNotifieeIs(true);
   }
}

void PtrInterface::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& notifier) {
   if (notifier == notifier_)
      return;
   if (listing_ != Listing::weak)
      return rebind(notifier.ptr());
   // A weak observer that is no agent holds no count: it only leaves one chain of others and joins the next.
   if (weakLink_)
      leaveOthersChain();
   notifier_ = notifier.ptr();
   if (notifier_)
      joinOthersChain();
}

// Out of line, so that the move of a weak observer needs no frame.
[[gnu::noinline]] void PtrInterface::NotifieeConst::rebind(PtrInterface const* notifier) {
   if (agentFlag()) [[unlikely]]
      static_cast<Agent const*>(this)->requireMayMoveTo(notifier);
   auto const old = releaseNotifier();
   holdNotifier(notifier);
}

void PtrInterface::NotifieeConst::isWeakReferenceIs(bool weak) {
   if (weak == weakFlag())
      return;
   if (!notifier_) { // nothing to hold or to let go; one that a dying notifier has yet to tell stays to be told
      listingIs(Listing::weak, weak);
      return;
   }
   PtrInterface const* const notifier = notifier_;
   auto const count = releaseNotifier();
   listingIs(Listing::weak, weak);
   holdNotifier(notifier);
}

void PtrInterface::NotifieeConst::agentIs(bool agent) noexcept {
   // It leaves the chain that it is in, and joins the one that it now belongs to.
   if (inWeakList())
      leaveWeakList();
   listingIs(Listing::agent, agent);
   if (weakFlag() || agent)
      joinWeakList();
}

void PtrInterface::NotifieeConst::holdNotifier(PtrInterface const* notifier) noexcept {
   notifier_ = notifier;
   if (!notifier)
      return;
   if (weakFlag())
      return joinWeakList(); // it holds no count
   notifier->newRef();
   if (agentFlag())
      joinWeakList();
}

inline void PtrInterface::NotifieeConst::joinWeakList() noexcept {
   if (agentFlag()) [[unlikely]]
      joinAgentChain(notifier_->firstWeakObserver_);
   else
      joinOthersChain();
}

inline void PtrInterface::NotifieeConst::joinOthersChain() noexcept {
   // The others hang from the newest agent, if there is one.
   NotifieeConst** link = &notifier_->firstWeakObserver_;
   if (NotifieeConst* const first = *link; first && first->inAgentChain())
      link = &first->others_;
   weakLink_ = link;
   nextWeak_ = std::exchange(*link, this);
   if (nextWeak_)
      nextWeak_->weakLink_ = &nextWeak_;
}

void PtrInterface::NotifieeConst::joinAgentChain(NotifieeConst*& head) noexcept {
   // The newest agent leads the others' chain: this one takes it over from the one before, if any.
   NotifieeConst* const first = head;
   NotifieeConst* others = first;
   nextWeak_ = nullptr;
   if (first && first->inAgentChain()) {
      others = first->others_;
      first->weakLink_ = &nextWeak_;
      nextWeak_ = first;
   }
   others_ = others;
   if (others)
      others->weakLink_ = &others_;
   listingIs(Listing::inAgentChain, true);
   head = this;
}

Ptr<PtrInterface const> PtrInterface::NotifieeConst::releaseNotifier() noexcept {
   // This keys on the list link, not on the notifier or the weak flag: a dying notifier keeps in its list those
   // that it has yet to tell, which have no notifier any more and may have been made strong meanwhile. One that
   // is destroyed or given another notifier must leave that list all the same, or the dying notifier would
   // tell a destroyed object, or tell one of the death of an object that it no longer watches.
   if (inWeakList())
      leaveWeakList();
   PtrInterface const* const notifier = std::exchange(notifier_, nullptr);
   return Ptr<PtrInterface const>::adopt(weakFlag() ? nullptr : notifier);
}

inline void PtrInterface::NotifieeConst::leaveWeakList() noexcept {
   if (inAgentChain()) [[unlikely]]
      leaveAgentChain();
   else
      leaveOthersChain();
}

inline void PtrInterface::NotifieeConst::leaveOthersChain() noexcept {
   *weakLink_ = nextWeak_;
   if (nextWeak_)
      nextWeak_->weakLink_ = weakLink_;
   nextWeak_ = nullptr;
   weakLink_ = nullptr;
}

void PtrInterface::NotifieeConst::leaveAgentChain() noexcept {
   // The newest agent hands the others' chain to the next older agent, or to the head. It has its notifier,
   // as every agent in that chain has: a dying notifier joins its chains before it lets go of any.
   if (NotifieeConst*& head = notifier_->firstWeakObserver_; head == this) {
      NotifieeConst* const others = others_;
      if (NotifieeConst* const older = nextWeak_) {
         head = older;
         older->others_ = others;
         if (others)
            others->weakLink_ = &older->others_;
      } else {
         head = others;
         if (others)
            others->weakLink_ = &head;
      }
   } else {
      *weakLink_ = nextWeak_;
      if (nextWeak_)
         nextWeak_->weakLink_ = weakLink_;
   }
   nextWeak_ = nullptr;
   weakLink_ = nullptr;
   listingIs(Listing::inAgentChain, false);
}

void PtrInterface::NotifieeConst::notifierDies(PtrInterface const& notifier) noexcept {
   NotifieeConst*& firstWeak = notifier.firstWeakObserver_;
   // Those to tell are the weak observers of now. All are left without the notifier before any hears of it: one
   // may destroy another meanwhile, and that must not reach the notifier, which is being taken apart. Until it
   // is told, each stays in the list, and leaves it only when it is destroyed or given another notifier
   // meanwhile (releaseNotifier). One that joins the list meanwhile has this notifier, given from a pointer
   // kept somewhere: it is not told, nor left dangling.
   //
   // Nobody looks for a dying notifier's agents, so its two chains become one, in the same pass.
   NotifieeConst* each = firstWeak;
   if (each && each->inAgentChain()) {
      NotifieeConst* const others = each->others_;
      each->weakLink_ = &firstWeak;
      for (;; each = each->nextWeak_) {
         each->notifier_ = nullptr;
         each->listingIs(Listing::inAgentChain, false);
         if (!each->nextWeak_)
            break;
      }
      if ((each->nextWeak_ = others))
         others->weakLink_ = &each->nextWeak_;
      each = others;
   }
   for (; each; each = each->nextWeak_)
      each->notifier_ = nullptr;
   while (NotifieeConst* const observer = firstWeak) {
      observer->leaveWeakList();
      // One that is being destroyed, whose end may be what let the notifier go, is taken apart already.
      if (std::exchange(observer->notifier_, nullptr) || observer->isDying())
         continue;
      try {
         observer->onNotifierDeath();
      } catch (...) {
         // A death can't fail, and there is nobody to hand this to.
      }
   }
   // Nor does one that hears of the death keep a count: a strong observer given the notifier meanwhile would.
   VEK_ASSERT(!notifier.isDying() || notifier.references() == 0);
}

void PtrInterface::Agent::zeroReferencesIs(bool) {
   if (agentFlag() && isDying())
      isAgentIs(false);
}

} // namespace Vek
