// An element of a keyed collection that is not an entity itself: a key and a value.
#pragma once

#include <vek/core/HashMap.h>
#include <vek/core/PtrInterface.h>

namespace Vek {

/// Self is the entry class that derives from this one. It may declare `void requireValue(Value const&) const`,
/// which raises for a value that it must not hold; this one takes any.
template <class Self, class Key, class Value>
class VEK_EXPORT MapEntry : public PtrInterface, public HashMapLink<Self> {
 public:
   MapEntry(Key key, Value value) : key_(std::move(key)), value_(std::move(value)) {}

   Key const& fwkKey() const { return key_; }
   Value const& value() const { return value_; }
   /// Tells nobody: a change that observers are to hear goes through the owner of the collection. A value that
   /// Self refuses raises and leaves the entry as it was.
   void valueIs(Value value) {
      static_cast<Self const&>(*this).requireValue(value);
      value_ = std::move(value);
   }
   void requireValue(Value const&) const {}

 private:
   Key key_;
   Value value_;
};

} // namespace Vek
