#include <vek/core/Entity.h>

#include <vek/core/Text.h>

#include <atomic>

namespace Vek {

namespace {
// The numbers are the process's, so that a model that moves to another thread compares them rightly. The pass
// that calls is the thread's own, since passes nest only on one thread; while one thread alone uses the
// library, a plain variable, which costs less, stands for the thread's.
std::uint64_t newestPass = 0;
std::uint64_t soleThreadsPass = 0;
thread_local std::uint64_t threadsPass = 0;

std::uint64_t& currentPass() noexcept {
   return VFPtrInterface::enableThreadSafePointers ? threadsPass : soleThreadsPass;
}
} // namespace

NotificationPass::NotificationPass() noexcept : current_(&currentPass()) {
   std::uint64_t const number = VFPtrInterface::enableThreadSafePointers
                                      ? std::atomic_ref(newestPass).fetch_add(1, std::memory_order_relaxed) + 1
                                      : ++newestPass;
   outer_ = std::exchange(*current_, number);
}

NotificationPass::~NotificationPass() {
   *current_ = outer_;
}

std::uint64_t NotificationPass::newest() noexcept {
   if (VFPtrInterface::enableThreadSafePointers) [[unlikely]]
      return std::atomic_ref(newestPass).load(std::memory_order_relaxed);
   return newestPass;
}

bool NotificationPass::beganAfter(std::uint64_t moment) noexcept {
   std::uint64_t const current = currentPass();
   return current == 0 || current > moment;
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

Entity::NotifieeConst::~NotifieeConst() {
   if (isRegisteredNotifiee())
      unlink();
}

void Entity::NotifieeConst::isRegisteredNotifieeIs(bool registered) const {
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
   Ptr<Entity const> const old = this->entity();
   if (isRegisteredNotifiee())
      unlink();
   PtrInterface::NotifieeConst::notifierIs(entity);
   if (isRegisteredNotifiee())
      link();
}

void Entity::NotifieeConst::link() const {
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
