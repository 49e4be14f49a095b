// Entities as text: a path "/a/b" names entries of Vek::Dir::root() and of the directories in it.
//
//    Vek::strepToValue<Vek::Ptr<Topology>>("/system")
#pragma once

#include <vek/core/Text.h>
#include <vek/types/Builtin.h>

namespace Vek {

/// A path leads to an entity of another type than the one asked for.
class VEK_EXPORT ConversionException : public RangeException {
 public:
   using RangeException::RangeException;
};

[[noreturn]] VEK_EXPORT void cannotConvert(String8 const& path, VekType const* type);

/// Reads a path to an entity of `type`. One that leads nowhere gives null, and so does the word "null"; any
/// other word that does not begin with "/" raises the range exception.
VEK_EXPORT Ptr<Entity> sequenceToValueOfPtr(TextIterator& it, TextIterator const& end, VekType const* type);

template <class X>
Ptr<X> sequenceToValue(TextIterator& it, TextIterator const& end, Ptr<X>*) {
   return narrow<X>(sequenceToValueOfPtr(it, end, typeOf<Ptr<X>>()));
}

} // namespace Vek
