// The generic interface: a wrapper through which a tool reads, changes, walks and watches a value or an entity
// whose C++ type it does not know. Descriptors make wrappers (VekType::genericIf), and so does Vek::wrap.
//
//    using Op = Vek::GenericIf::AttributeOp;
//    Vek::Ptr<Vek::GenericIf> engine = Vek::wrap(entity);
//    Vek::AttributeId const ready = engine->attributeId("ready");
//    engine->listenerIs([](Vek::AttributeId id, auto const& key) { ... });
//    engine->attributeOp({ready, Op::set}, nullptr, Vek::wrap(true));
//    std::cout << engine->attributeOp({ready, Op::get})->strRep();   // true
//
// A value wrapper holds a copy of its value, an entity wrapper a count on its entity. A wrapper is born
// switched on. It is used on the thread that uses its entity.
#pragma once

#include <vek/generic/GenericIfException.h>
#include <vek/types/VekType.h>

#include <functional>
#include <memory>

namespace Vek {

class ActivityConfig;
class ActivitySm;

class VEK_EXPORT GenericIf : public PtrInterface::NotifieeConst {
 public:
   /// One operation on one attribute.
   struct AttributeOp {
      enum OpId : std::int32_t {
         /// A scalar's value, the member at the index, or a function's result for the index. A function
         /// without parameters takes an empty List for its index.
         get = 0,
         count = 1,
         version = 2,
         contains = 3,
         /// Sets a scalar, or a map's entry at the index. A collection that owns its members finds or creates
         /// one from a List of its constructor arguments, and returns it.
         set = 0x80,
         /// Removes the member at the index and returns it.
         del = 0x81,
         lastModifying = 0xff,
         // The operators of a value, applied to `wholeValue`. The index is the right operand.
         equal = 0x100,
         notEqual = 0x101,
         greater = 0x102,
         less = 0x103,
         greaterOrEqual = 0x104,
         lessOrEqual = 0x105,
         isZero = 0x106,
         bitwiseAnd = 0x10a,
      };
      static constexpr AttributeId wholeValue = 0;

      AttributeId id;
      OpId op;
   };
   /// An argument list and its wrapper (vek/generic/List.h).
   class List;
   class List_;
   /// A place in a collection, and the part of it that knows the collection (vek/generic/AttributeIterator.h).
   class AttributeIteratorConst;
   class CollectionIterator;

   /// A wrapper leaves its activity's queue before any part of it is taken apart.
   void zeroReferencesIs(bool) override;
   ~GenericIf() override;

   /// A const wrapper refuses every change, and the wrappers that it hands out are const.
   bool isConst() const { return isConst_; }
   virtual VekType* type() const = 0;
   /// The address of what is wrapped. Raises the type exception, with the short name of the wrapper's own type,
   /// unless that is `type` or derives from it.
   virtual void* voidPtrIs(Ptr<VekType const> const& type) const = 0;
   virtual String8 strRep() const = 0;
   /// Another wrapper of the same thing, const if this one is. It has no listener and no activity.
   virtual Ptr<GenericIf> clone() = 0;
   Ptr<GenericIf> clone() const { return const_cast<GenericIf*>(this)->clone(); }

   /// Raises the unknown-attribute exception for a name that the type has not registered.
   virtual AttributeId attributeId(String8 name) const;
   /// The way back; "attribute(N)" for an id that the type has not registered.
   String8 attributeString(AttributeId id) const;
   /// The result is null where it would be no entity, and after a set that makes no member. A null index or
   /// value stands for no entity where an entity is expected. An operation that is refused has changed nothing.
   virtual Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index = nullptr,
                                      Ptr<GenericIf> const& value = nullptr);

   // Iterators. An attribute that is no collection raises the not-supported exception.

   /// Stands on the collection's first member.
   virtual AttributeIteratorConst attributeIteratorConst(AttributeId id) const;
   /// Stands on exactly that key, or on nothing.
   virtual AttributeIteratorConst attributeIteratorKeyConst(AttributeId id,
                                                            Ptr<GenericIf const> const& key) const;
   /// The steps behind the iterator's own operations. iterInc and iterDel return null; after iterDel the
   /// iterator stands on nothing.
   bool attributeIterator_nonNull(AttributeIteratorConst const& at) const;
   Ptr<GenericIf> attributeIterator_iterKey(AttributeIteratorConst const& at) const;
   Ptr<GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& at) const;
   Ptr<GenericIf> attributeIterator_iterInc(AttributeIteratorConst const& at) const;
   std::unique_ptr<CollectionIterator> attributeIterator_iterClone(AttributeIteratorConst const& at) const;
   Ptr<GenericIf> attributeIterator_iterDel(AttributeIteratorConst const& at) const;

   // Hearing an entity's changes.

   /// `key` is null for a scalar, when any member of a collection may have changed, and for a null entity.
   using Listener = std::function<void(AttributeId id, Ptr<GenericIf const> const& key)>;
   /// Replaces the listener; a listener may call this too. One that holds its wrapper keeps it alive for good.
   /// It runs inside the mutator, which drops its exceptions as it does any observer's.
   void listenerIs(Listener listener);
   /// With an activity, changes wait for its run() (vek/generic/ActivityConfig.h). Null ends that, and delivers
   /// what was waiting. What a listener's exception cuts off then comes with the next change that the wrapper
   /// hears, or with the next run() of an activity that it is given first.
   void activityIs(Ptr<ActivityConfig> const& activity);
   /// A wrapper that is switched off hears nothing, and forgets what was waiting: no change made before it was
   /// switched off reaches the listener later, even when it is switched on again during a delivery.
   void hasNotificationActiveIs(bool active) override;
   /// Whether the change that a notification pass tells now may reach the wrapper: it is switched on, and was
   /// not switched on again after the pass began. So inside a pass a host's call reaches a wrapper made during
   /// that pass (the pass itself does not call it: it was not in the list when the pass began), but not one
   /// switched off and on during it, which would hear of a change from before. Outside any pass the call is a
   /// host's own, and a wrapper that is on hears it.
   bool hearsThisPass() const {
      return hasNotificationActive() && (switchedOnAt_ == 0 || NotificationPass::beganSince(switchedOnAt_));
   }
   virtual void vekDoZombieReactors(bool zombie) { vekMarkedForDeletionIs(zombie); }

   // Between an entity wrapper and the framework.

   /// What pendingAttrId() can be besides the one attribute that is waiting.
   struct Pending {
      static constexpr AttributeId none = 0;
      static constexpr AttributeId several = -1;
      /// Every collection is to be reported as a whole, changed or not.
      static constexpr AttributeId everything = -2;
   };
   /// Offers a change for later delivery. True: it is noted, in a collection's `pendingCount` too, and
   /// handleNotification() will follow, at once when the wrapper has no activity but still owes changes from
   /// before. False: the caller is to deliver it now.
   bool vekOnAttribute(AttributeId id, std::uint8_t* pendingCount) {
      // A wrapper that has never had an activity and owes nothing of the collection delivers now: the common
      // case, which every change of a watched entity goes through, costs no call.
      if (!actsm_ && (!pendingCount || *pendingCount == 0))
         return false;
      return offerForLater(id, pendingCount);
   }
   /// Delivers what is pending. The framework's own handling only forgets it: its attributes report nothing.
   virtual void handleNotification(ActivityConfig* activity);
   /// These call the listener.
   void onAttribute(AttributeId id) { onAttribute(id, nullptr); }
   void onAttribute(AttributeId id, Ptr<GenericIf const> const& key);

   [[noreturn]] static void throwTypeException(String8 const& text);
   [[noreturn]] static void throwConstException(String8 const& text);
   [[noreturn]] static void throwBadIndexAttrException(String8 const& text);
   [[noreturn]] static void throwOpNotSupportedException(String8 const& text, AttributeOp::OpId op,
                                                         bool iterating);
   [[noreturn]] static void throwUnknownArgException(String8 const& text);
   [[noreturn]] static void throwUnknownAttrException(String8 const& text);

   /// What a scalar refuses: first any index, then any operation but get and, if it is writable, set.
   static void checkScalarOp(std::string_view name, AttributeOp::OpId op, GenericIf const* index,
                             bool writable) {
      if (index)
         throwBadIndexAttrException(name);
      if (op != AttributeOp::get && !(op == AttributeOp::set && writable))
         throwOpNotSupportedException(name, op, false);
   }

 protected:
   explicit GenericIf(bool isConst) noexcept;

   /// The first check of every operation.
   void checkConst(AttributeOp::OpId op) const {
      if (isConst_ && op >= AttributeOp::set && op <= AttributeOp::lastModifying)
         throwConstException("attempting to modify a const instance");
   }

   AttributeId pendingAttrId() const { return pendingAttrId_; }
   void pendingAttrIdIs(AttributeId id) { pendingAttrId_ = id; }
   /// What is pending is owed since the wrapper was last switched on. Switching it off forgets all of it, here
   /// and nowhere else: the pending id, and in this hook what a derived wrapper keeps besides, such as its
   /// collections' counts. An override calls its base's.
   virtual void vekForgetPending() { pendingAttrId_ = Pending::none; }
   /// Null until the wrapper is first given an activity.
   ActivitySm* actsm() const { return actsm_.get(); }
   /// Asked before each attribute when several are pending: whether the delivery goes on. It does not once a
   /// listener has switched the wrapper off, even if it has switched it on again.
   static bool redispatch(ActivitySm* sm);

 private:
   friend ActivitySm;

   [[noreturn]] void refuse(AttributeOp const& op, bool iterating) const;
   bool offerForLater(AttributeId id, std::uint8_t* pendingCount);

   // Most wrappers are short-lived results, so what only a watching wrapper needs is kept out of line.
   std::shared_ptr<Listener const> listener_;
   std::unique_ptr<ActivitySm> actsm_;
   AttributeId pendingAttrId_ = Pending::none;
   /// Rises each time the wrapper is switched off. A delivery takes it when it begins: once it has changed, all
   /// that the delivery has left is from before a switch-off, and neither delivered nor owed again.
   std::uint32_t switchOffs_ = 0;
   /// The first notification pass that began after the wrapper was last switched on; 0 while it has been on
   /// since it was made, when any pass that calls it began later.
   std::uint64_t switchedOnAt_ = 0;
   bool const isConst_;
};

} // namespace Vek
