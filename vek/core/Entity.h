// An entity: a counted, named, typed object with a place in a tree and a list of observers.
//
// A parent holds its members; the link back is not counted. An entity, its observers and its adapters are used
// from one thread at a time, and observers are called on that thread, inside the mutator, after the change.
#pragma once

#include <vek/core/Exception.h>
#include <vek/core/ListRaw.h>
#include <vek/core/NotifieeConst.h>

#include <atomic>

namespace Vek {

namespace NboAttrLog {
class In;
class Out;
} // namespace NboAttrLog

template <class X>
class NotifieeOf;

/// Counts the notification passes under way on a thread, nested ones too, and numbers them as they begin. An
/// observer that a pass still calls although it was switched on only after the pass had begun, or was switched
/// off and on meanwhile, can tell so: the change is from before it listened. A call outside any pass is a
/// host's own, and is of now.
///
/// Every notification pays for this, and only an observer switched on again after it was made can be called by
/// a pass from before. So passes are numbered only once such an observer has asked for a number; until then a
/// pass costs a count. Those that began earlier have no number, and count as older than any number given out.
/// The numbers are taken atomically with thread-safe pointers.
class VEK_EXPORT NotificationPass {
 public:
   /// Begins the next pass.
   NotificationPass() noexcept : thread_(thisThread_) {
      ++thread_.depth;
      if (numbering_.load(std::memory_order_relaxed)) [[unlikely]]
         begin();
   }
   /// Goes back to the pass that this one interrupted, if any.
   ~NotificationPass() {
      --thread_.depth;
      if (numbered_) [[unlikely]]
         thread_.pass = outer_;
   }
   NotificationPass(NotificationPass const&) = delete;
   NotificationPass& operator=(NotificationPass const&) = delete;

   /// The number that the next pass to begin will have. From now on every pass is numbered; one under way has
   /// a lower number, or none.
   static std::uint64_t next() noexcept;
   /// Whether what calls now is of `number`, a value of next(), or later: the innermost pass under way began
   /// at that number or after it, or no pass is under way.
   static bool beganSince(std::uint64_t number) noexcept {
      Thread const& thread = thisThread_;
      return thread.depth == 0 || thread.pass >= number;
   }

 private:
   /// A thread's passes under way: how many, and the number of the innermost, 0 if it has none.
   struct Thread {
      std::uint64_t pass = 0;
      std::uint32_t depth = 0;
   };

   void begin() noexcept;

   static std::atomic<bool> numbering_;
   // The numbers are the process's, so that a model that moves to another thread compares them rightly. The
   // passes under way are the thread's own, since passes nest only on one thread. Every pass counts itself
   // there: it finds the thread's record once, as it begins, and keeps it until it ends.
   //
   // The record has the default TLS model, not initial-exec: a library with initial-exec TLS needs room in the
   // loader's static reserve, and a plug-in linking it then fails to load into a process that has spent it.
   // The libraries reach the record through the loader's general lookup, and never through TLS descriptors
   // (cmake/Library.cmake). A host's code that inlines a pass reaches the same record in its own way: through
   // the same lookup from a plug-in, or as initial-exec in a program, which the loader allows there.
   static std::uint64_t newest_;
   static constinit thread_local Thread thisThread_;

   Thread& thread_;
   std::uint64_t outer_ = 0;
   bool numbered_ = false;
};

class VEK_EXPORT Entity : public PtrInterface {
 public:
   class NotifieeConst;
   /// The base of the state adapters, which replicate an entity on one attribute log (vek/log/EntityAdapter.h).
   class VekNboAttrLogSa;

   explicit Entity(Name name) noexcept : name_(std::move(name)) {}

   /// Notifies onIsNondestructing() when the state changes.
   void isNondestructingIs(bool nondestructing) override;
   /// Notifies onZeroReferences(), whatever the argument.
   void zeroReferencesIs(bool) override;
   static VekType* _fwkType();
   VekType* fwkType() const override;
   ~Entity() override;

   virtual Name name() const { return name_; }
   Ptr<Entity const> parent() const { return parent_; }
   Ptr<Entity> parent() { return parent_; }
   void parentIs(Entity* parent) { parent_ = parent; }
   /// The id of the parent's collection that holds, or last held, this entity.
   AttributeId parentAttrId() const { return parentAttrId_; }
   void parentAttrIdIs(AttributeId id) { parentAttrId_ = id; }
   /// The names from the top, joined with "/". A nameless member stands under its collection's name.
   String8 fullName() const;

   /// The name of an attribute; "attribute(N)" for an id that the entity does not have.
   virtual String8 attributeString(AttributeId id) const;

   // The attribute log (vek/log). A type that can be replicated overrides the second and the fifth of these.

   /// The entity's state adapter on an output, or null: one that has been bound to this entity on the output
   /// and has not stopped, in whatever state it or its notifiee is. A missed lookup passes the entity's other
   /// adapters, and none of its other observers.
   virtual Ptr<VekNboAttrLogSa> vekNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const;
   virtual bool vekHasAttrLogInterface() const { return false; }
   virtual Ptr<VekNboAttrLogSa> vekNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out);
   /// Another adapter of this entity on the same message channel as the given one, or null.
   virtual Ptr<VekNboAttrLogSa> vekNboAttrLogSaForMsgChannel(Ptr<VekNboAttrLogSa> const& given) const;
   /// Finds or creates the adapter on an output and gives it these flags. Nothing is written.
   virtual ValidPtr<VekNboAttrLogSa> vekNboAttrLogSaIs(PtrInterface::NotifieeConst::Vek_BitSet flags,
                                                       unsigned n, Ptr<NboAttrLog::Out> const& out,
                                                       PtrInterface* channelEntry);
   /// Takes the adapter on an output out of the connection's table and returns it, otherwise unchanged.
   virtual Ptr<VekNboAttrLogSa> vekNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const& out);
   /// The id under which the peer knows this entity. An entity that it does not know yet is announced on the
   /// spot, its owners first. That discards an open record, and then raises AttrLogRecordException; with a full
   /// buffer it raises EntityIdUnavailableException instead. The three flags change nothing.
   std::uint64_t entityId(Ptr<NboAttrLog::Out> const& out, bool, bool, bool) const;

   /// State adapters' observers first, the newest in front; then all others in the order they registered.
   ListRaw<NotifieeConst> const& notifieeList() const { return notifieeList_; }

   /// One pass over the observers: `callback` is given each of them. An exception that it raises goes to that
   /// observer's onNotificationException(id), and the pass goes on. Observers linked meanwhile are not called;
   /// one that is unlinked meanwhile is, as long as somebody still holds it.
   template <class Callback>
   void notify(AttributeId id, Callback callback) const {
      if (notifieeList_.count() != 0)
         notifyEach(id, callback);
   }

 protected:
   Name const& storedName() const { return name_; }
   void unlinkObservers() { notifieeList_.deleteAll(); }

 private:
   template <class Callback>
   void notifyEach(AttributeId id, Callback& callback) const;

   Name name_;
   Entity* parent_ = nullptr;
   mutable ListRaw<NotifieeConst> notifieeList_;
   AttributeId parentAttrId_ = 0;
};

/// The base of an entity's observers. It is in its notifier's list exactly while it is registered and has a
/// notifier. Hosts derive from the observer classes of an entity type, X::NotifieeConst and X::Notifiee.
class VEK_EXPORT Entity::NotifieeConst : public PtrInterface::NotifieeConst {
 public:
   ~NotifieeConst() override;
   void isRegisteredNotifieeIs(bool registered) const override;
   /// The notifier's name; empty without a notifier.
   Name name() const override;

   virtual void onIsNondestructing() {}

   NotifieeConst* nextNotifiee() const { return nextNotifiee_; }

 private:
   // An entity takes everything in its list for an observer of its own type; NotifieeOf makes that so.
   template <class X>
   friend class NotifieeOf;
   friend ListRaw<NotifieeConst>;

   NotifieeConst() = default;
   Entity const* entity() const { return static_cast<Entity const*>(rawNotifier()); }
   void entityIs(Entity const* entity);
   void link() const;
   void unlink() const;

   NotifieeConst* nextNotifiee_ = nullptr;
};

/// The base of X::NotifieeConst.
template <class X>
class VEK_EXPORT NotifieeOf : public Entity::NotifieeConst {
 public:
   Ptr<X const> notifier() const { return static_cast<X const*>(entity()); }
   /// Moves a registered observer to the new notifier's list. An object that is no X counts as null.
   void notifierIs(Ptr<PtrInterface const> const& notifier) override {
      entityIs(narrow<X const>(notifier.ptr()));
   }

 private:
   friend typename X::NotifieeConst;
   NotifieeOf() = default;
};

/// X::Notifiee: an observer that may change what it observes.
template <class X>
class VEK_EXPORT Notifiee : public X::NotifieeConst {
 public:
   Ptr<X> notifier() const { return const_cast<X*>(narrow<X const>(this->rawNotifier())); }
};

template <class Callback>
void Entity::notifyEach(AttributeId id, Callback& callback) const {
   // An observer may release this entity: nothing of it is touched once the snapshot is taken.
   NotificationPass const pass;
   for (SnapshotIterator<NotifieeConst> observer(notifieeList_); observer; ++observer) {
      try {
         Expect const expect(Exception::Id::any);
         callback(*observer);
      } catch (...) {
         (*observer).onNotificationException(id);
      }
   }
}

} // namespace Vek
