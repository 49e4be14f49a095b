/*
 * Holds what wrappers have in common: finding attributes, refusing operations, calling the
 * listener and putting changes off. offerForLater() records a change in pendingAttrId_ and lets
 * the ActivitySm queue or serve the wrapper; when it returns false, nothing has been put off.
 * Serving comes back through handleNotification(), which clears the record.
 */
#include <vek/generic/GenericIf.h>

#include <vek/core/Text.h>
#include <vek/generic/ActivitySm.h>
#include <vek/generic/AttributeIterator.h>

#include <limits>

namespace Vek {

GenericIf::GenericIf(bool isConst) noexcept : isConst_(isConst) {}

void GenericIf::zeroReferencesIs(bool) {
   // Destroying the ActivitySm takes the wrapper out of its activity's queue, which holds plain
   // pointers.
   actsm_.reset();
}

GenericIf::~GenericIf() = default;

AttributeId GenericIf::attributeId(String8 name) const {
   auto const attr = std::as_const(*type()).type_Attr()->attr(name);
   if (!attr)
      throwUnknownAttrException(name);
   return attr->id();
}

String8 GenericIf::attributeString(AttributeId id) const {
   VekAttr const* const attr = type()->attribute(id);
   return attr ? attr->name() : format("attribute(%d)", id);
}

Ptr<GenericIf> GenericIf::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const&,
                                      Ptr<GenericIf> const&) {
   checkConst(op.op);
   refuse(op, false);
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorConst(AttributeId id) const {
   refuse({id, AttributeOp::get}, true);
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorKeyConst(AttributeId id,
                                                                       Ptr<GenericIf const> const&) const {
   refuse({id, AttributeOp::get}, true);
}

// Throws on every path, and its callers rely on that: they have no return statement of their own.
void GenericIf::refuse(AttributeOp const& op, bool iterating) const {
   if (op.id == AttributeOp::wholeValue && type()->isValue())
      throwOpNotSupportedException(type()->name(), op.op, iterating);
   if (type()->attribute(op.id))
      throwOpNotSupportedException(attributeString(op.id), op.op, iterating);
   throwUnknownAttrException(attributeString(op.id));
}

void GenericIf::listenerIs(Listener listener) {
   // An empty function is stored as null, which is what onAttribute() tests for.
   listener_ = listener ? std::make_shared<Listener const>(std::move(listener)) : nullptr;
}

void GenericIf::onAttribute(AttributeId id, Ptr<GenericIf const> const& key) {
   if (auto const listener = listener_) // a copy, since it may replace itself
      (*listener)(id, key);
}

void GenericIf::activityIs(Ptr<ActivityConfig> const& activity) {
   if (!actsm_)
      actsm_ = std::make_unique<ActivitySm>(*this);
   actsm_->activityIs(activity);
}

void GenericIf::hasNotificationActiveIs(bool active) {
   // Both are worked out before the base class changes the state that they compare with.
   bool const off = hasNotificationActive() && !active;
   bool const on = !hasNotificationActive() && active;
   NotifieeConst::hasNotificationActiveIs(active);
   if (on)
      switchedOnAt_ = NotificationPass::next();
   if (off) {
      // A count, not a flag, so that a delivery notices being switched off and on again: begun at
      // 3, it finds 4.
      ++switchOffs_;
      vekForgetPending();
   }
   if (actsm_)
      actsm_->updateQueue();
}

bool GenericIf::offerForLater(AttributeId id, std::uint8_t* pendingCount) {
   // Asked before anything is recorded, because without an activity the answer depends on what is
   // already pending.
   bool const taken = actsm_ && actsm_->takes();
   // A change that is delivered now has still overwritten the key of one that is waiting. Counting it has that
   // one reported as a change of the whole collection.
   if (pendingCount && (taken || *pendingCount > 0) && *pendingCount < std::numeric_limits<std::uint8_t>::max())
      ++*pendingCount;
   if (!taken)
      return false;
   // Merges changes: 3 and 3 again stay 3, 3 and then 5 become `several`, and `everything`
   // replaces any of these and stays.
   if (pendingAttrId_ == Pending::none || id == Pending::everything)
      pendingAttrId_ = id;
   else if (pendingAttrId_ != id && pendingAttrId_ != Pending::everything)
      pendingAttrId_ = Pending::several;
   // Comes after the recording, since without an activity it delivers at once.
   actsm_->taken();
   return true;
}

void GenericIf::handleNotification(ActivityConfig*) {
   // serve() has read the value before this call and can restore it after an exception.
   pendingAttrId_ = Pending::none;
}

bool GenericIf::redispatch(ActivitySm* sm) {
   // Without an ActivitySm there is no switch-off count to compare, so the delivery goes on.
   return !sm || sm->mayDeliver();
}

void GenericIf::throwTypeException(String8 const& text) {
   throw TypeException(text);
}

void GenericIf::throwConstException(String8 const& text) {
   throw ConstException(text);
}

void GenericIf::throwBadIndexAttrException(String8 const& text) {
   throw BadIndexAttrException(text);
}

void GenericIf::throwOpNotSupportedException(String8 const& text, AttributeOp::OpId op, bool iterating) {
   throw OpNotSupportedException(text, op, iterating);
}

void GenericIf::throwUnknownArgException(String8 const& text) {
   throw UnknownArgException(text);
}

void GenericIf::throwUnknownAttrException(String8 const& text) {
   throw UnknownAttrException(text);
}

} // namespace Vek
