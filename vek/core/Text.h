// Values as text and back.
//
//    Vek::valueToStrep(31u)                       // "31"
//    Vek::strepToValue<unsigned>("0x1f")          // 31
//
// A type takes part with an overload of valueToStrep, and with an overload of sequenceToValue or a constructor
// from the two iterators. A reader skips leading white space, advances `it` past what it read, and raises the
// range exception for what it can't read.
#pragma once

#include <vek/core/Entity.h>

#include <utility>

namespace Vek {

VEK_EXPORT String8 format(char const* pattern, ...) __attribute__((format(printf, 1, 2)));

VEK_EXPORT String8 valueToStrep(unsigned long long value);
VEK_EXPORT String8 valueToStrep(long long value);
/// The shortest text that reads back as the same number.
VEK_EXPORT String8 valueToStrep(double value);
/// Between single quotes.
VEK_EXPORT String8 valueToStrep(String8 const& value);
/// The entity's full name, or "null".
VEK_EXPORT String8 valueToStrepOfRawPtr(Entity const* entity);

template <std::integral T>
String8 valueToStrep(T value) {
   if constexpr (std::same_as<T, bool>)
      return value ? "true" : "false";
   else
      return valueToStrep(std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>{value});
}

template <class T>
String8 valueToStrep(Ptr<T> const& entity) {
   return valueToStrepOfRawPtr(entity.ptr());
}

// The last argument only selects the overload.
using TextIterator = String8::IteratorConst;
/// A word, which ends at white space.
VEK_EXPORT String8 sequenceToValue(TextIterator& it, TextIterator const& end, String8*);
/// Decimal, or hexadecimal after "0x".
VEK_EXPORT unsigned long long sequenceToValue(TextIterator& it, TextIterator const& end, unsigned long long*);
VEK_EXPORT long long sequenceToValue(TextIterator& it, TextIterator const& end, long long*);
VEK_EXPORT double sequenceToValue(TextIterator& it, TextIterator const& end, double*);
VEK_EXPORT bool sequenceToValue(TextIterator& it, TextIterator const& end, bool*);
/// Refuses a number that T can't hold.
template <std::integral T>
T sequenceToValue(TextIterator& it, TextIterator const& end, T*);

template <class T>
T readValue(TextIterator& it, TextIterator const& end) {
   if constexpr (std::constructible_from<T, TextIterator&, TextIterator const&>)
      return T(it, end);
   else
      return sequenceToValue(it, end, static_cast<T*>(nullptr));
}

template <std::integral T>
T sequenceToValue(TextIterator& it, TextIterator const& end, T*) {
   auto const wide = readValue<std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>>(it, end);
   if (!std::in_range<T>(wide))
      throwRangeException("number out of range: " + valueToStrep(wide));
   return static_cast<T>(wide);
}

/// Raises the range exception again, naming the attribute that was being read.
[[noreturn]] VEK_EXPORT void rethrowFromDeserializeAttr(char const* attribute, RangeException const& cause);

/// Reads the number of a value type's attribute and keeps as many of its low bits as T has.
template <std::unsigned_integral T>
T deserializeAttr(char const* attribute, TextIterator& it, TextIterator const& end) {
   try {
      return static_cast<T>(readValue<unsigned long long>(it, end));
   } catch (RangeException const& cause) {
      rethrowFromDeserializeAttr(attribute, cause);
   }
}

/// Raises the range exception "junk at column %lld deserializing %s" unless `it` is the end of `text`.
VEK_EXPORT void requireEndOfText(String8 const& text, TextIterator it);

/// Reads a whole text as one value.
template <class T>
T strepToValue(String8 const& text) {
   TextIterator it = text.begin();
   T value = readValue<T>(it, text.end());
   requireEndOfText(text, it);
   return value;
}

} // namespace Vek
