/*
 * Numbers notification passes, reports an entity's state changes to its observers, and keeps
 * observers in their notifier's list. Registration, a change of notifier and an observer's
 * destruction all go through link() and unlink(). Both find the list through the current notifier,
 * so an observer has to be unlinked before that pointer changes and linked after.
 */
#include <vek/core/Entity.h>

#include <vek/core/Text.h>

#include <atomic>

namespace Vek {

std::atomic<bool> NotificationPass::numbering_ = false;
std::uint64_t NotificationPass::newest_ = 0;
constinit thread_local NotificationPass::Thread NotificationPass::thisThread_;

void NotificationPass::begin() noexcept {
   std::uint64_t const number = VFPtrInterface::enableThreadSafePointers
                                      ? std::atomic_ref(newest_).fetch_add(1, std::memory_order_relaxed) + 1
                                      : ++newest_;
   // Passes nest, so the interrupted pass's number is kept for the destructor to put back: with
   // pass 5 under way and newest_ at 7, this pass becomes 8, and 5 returns when it ends.
   outer_ = std::exchange(thread_.pass, number);
   numbered_ = true;
}

// With newest_ at 7 this gives 8. A pass under way has at most 7, or 0 if it began unnumbered, so
// beganSince(8) is false inside it.
std::uint64_t NotificationPass::next() noexcept {
   numbering_.store(true, std::memory_order_relaxed);
   if (VFPtrInterface::enableThreadSafePointers) [[unlikely]]
      return std::atomic_ref(newest_).load(std::memory_order_relaxed) + 1;
   return newest_ + 1;
}

Entity::~Entity() {
   unlinkObservers();
}

void Entity::isNondestructingIs(bool nondestructing) {
   if (nondestructing == isNondestructing())
      return;
   Ptr<Entity> const aliveForObservers(this);
   PtrInterface::isNondestructingIs(nondestructing);
   notify(AttrId::isNondestructing, [](NotifieeConst& observer) { observer.onIsNondestructing(); });
}

void Entity::zeroReferencesIs(bool) {
   notify(AttrId::zeroReferences, [](NotifieeConst& observer) { observer.onZeroReferences(); });
}

String8 Entity::fullName() const {
   Name const own = name();
   if (!parent_)
      return own;
   // A nameless top contributes an empty string, so its member "a" becomes "/a".
   return parent_->fullName() + "/" + (own.empty() ? parent_->attributeString(parentAttrId_) : own);
}

String8 Entity::attributeString(AttributeId id) const {
   switch (id) {
   case AttrId::fwkKey:
      return "fwkKey";
   case AttrId::name:
      return "name";
   case AttrId::parent:
      return "parent";
   case AttrId::isNondestructing:
      return "isNondestructing";
   case AttrId::vekHasAttrLogInterface:
      return "vekHasAttrLogInterface";
   default:
      return format("attribute(%d)", id);
   }
}

// The list holds no count on its observers, so one that died while linked would leave a dangling
// pointer there.
Entity::NotifieeConst::~NotifieeConst() {
   if (isRegisteredNotifiee())
      unlink();
}

void Entity::NotifieeConst::isRegisteredNotifieeIs(bool registered) const {
   // A repeated call must not reach link(): with a single nextNotifiee_, a second linking would
   // corrupt the chain and the count.
   if (registered == isRegisteredNotifiee())
      return;
   PtrInterface::NotifieeConst::isRegisteredNotifieeIs(registered);
   registered ? link() : unlink();
}

Name Entity::NotifieeConst::name() const {
   return entity() ? entity()->name() : Name();
}

void Entity::NotifieeConst::entityIs(Entity const* entity) {
   if (entity == this->entity())
      return;
   // Keeps the former entity alive until the observer has left its list and has its new notifier.
   Ptr<Entity const> const old = this->entity();
   if (isRegisteredNotifiee())
      unlink();
   PtrInterface::NotifieeConst::notifierIs(entity);
   if (isRegisteredNotifiee())
      link();
}

void Entity::NotifieeConst::link() const {
   // Without a notifier a registered observer is in no list; entityIs() links it once it gets one.
   if (!entity())
      return;
   auto& self = const_cast<NotifieeConst&>(*this);
   // State adapters hear a change first: they must have recorded it before a host's observer makes the next
   // one.
   if (auto const reactor = vekReactor(); reactor && reactor->isStreamAdapter())
      entity()->notifieeList_.pushFront(self);
   else
      entity()->notifieeList_.pushBack(self);
}

void Entity::NotifieeConst::unlink() const {
   if (entity())
      entity()->notifieeList_.remove(*this);
}

} // namespace Vek
