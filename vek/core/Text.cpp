/*
 * Writes numbers, strings and entities as text and reads them back. The number readers skip white
 * space without moving `it`, parse, and hand the outcome to accept(), which moves `it` on or
 * throws. The bool reader builds on the word reader, which moves `it` itself.
 */
#include <vek/core/Text.h>

#include <vek/core/ScopeExit.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace Vek {
namespace {

bool isWhiteSpace(char c) {
   return c == ' ' || (c >= '\t' && c <= '\r');
}

TextIterator skipWhiteSpace(TextIterator it, TextIterator end) {
   return std::find_if_not(it, end, isWhiteSpace);
}

/// Moves `it` past the number that from_chars has read, or says why there was none.
void accept(std::from_chars_result result, TextIterator& it, TextIterator end) {
   // On failure `it` is still where the reader began, so the message quotes everything from there
   // to the end, leading white space included.
   if (result.ec != std::errc()) {
      String8 const reason =
            result.ec == std::errc::result_out_of_range ? "number out of range" : "not a number";
      throwRangeException(reason + ": " + valueToStrep(String8(std::string_view(it, end))));
   }
   it = result.ptr;
}

std::from_chars_result readDigits(TextIterator from, TextIterator end, unsigned long long& value) {
   // A bare "0x" is too short to count as hexadecimal: it reads as the decimal 0 and leaves the
   // "x" behind.
   bool const hexadecimal = end - from > 2 && from[0] == '0' && (from[1] == 'x' || from[1] == 'X');
   return hexadecimal ? std::from_chars(from + 2, end, value, 16) : std::from_chars(from, end, value);
}

template <class Number>
String8 textOf(Number value) {
   char digits[32];
   return std::string_view(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

} // namespace

String8 format(char const* pattern, ...) {
   // Measuring uses up its argument list, so printing needs a copy, made before the first pass.
   std::va_list measured, printed;
   va_start(measured, pattern);
   va_copy(printed, measured);
   ScopeExit const done([&] {
      va_end(printed);
      va_end(measured);
   });
   // A failed measurement is negative and gives an empty text. The final zero lands on the
   // string's own terminator, hence size() + 1 below.
   std::string text(static_cast<std::size_t>(std::max(std::vsnprintf(nullptr, 0, pattern, measured), 0)), '\0');
   std::vsnprintf(text.data(), text.size() + 1, pattern, printed);
   return text;
}

String8 valueToStrep(unsigned long long value) {
   return textOf(value);
}

String8 valueToStrep(long long value) {
   return textOf(value);
}

String8 valueToStrep(double value) {
   return textOf(value);
}

String8 valueToStrep(String8 const& value) {
   return "'" + value + "'";
}

String8 valueToStrepOfRawPtr(Entity const* entity) {
   return entity ? entity->fullName() : "null";
}

String8 sequenceToValue(TextIterator& it, TextIterator const& end, String8*) {
   TextIterator const start = skipWhiteSpace(it, end);
   // When only white space is left, the word is empty and `it` ends at `end`.
   it = std::find_if(start, end, isWhiteSpace);
   return std::string_view(start, it);
}

unsigned long long sequenceToValue(TextIterator& it, TextIterator const& end, unsigned long long*) {
   unsigned long long value = 0;
   accept(readDigits(skipWhiteSpace(it, end), end, value), it, end);
   return value;
}

long long sequenceToValue(TextIterator& it, TextIterator const& end, long long*) {
   TextIterator const start = skipWhiteSpace(it, end);
   bool const negative = start != end && *start == '-';
   unsigned long long magnitude = 0;
   std::from_chars_result result = readDigits(start + negative, end, magnitude);
   // A minus sign allows one more: 9223372036854775808 is accepted only as a negative number.
   if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + negative)
      result.ec = std::errc::result_out_of_range;
   accept(result, it, end);
   // Negating while still unsigned avoids signed overflow for the smallest long long, whose
   // magnitude long long can't hold.
   return static_cast<long long>(negative ? 0 - magnitude : magnitude);
}

double sequenceToValue(TextIterator& it, TextIterator const& end, double*) {
   double value = 0;
   // The "0x" prefix is for integers only: "0x1f" gives 0 here and leaves "x1f".
   accept(std::from_chars(skipWhiteSpace(it, end), end, value), it, end);
   return value;
}

bool sequenceToValue(TextIterator& it, TextIterator const& end, bool*) {
   String8 const word = readValue<String8>(it, end);
   if (word != "true" && word != "false")
      throwRangeException("neither true nor false: " + valueToStrep(word));
   return word == "true";
}

void rethrowFromDeserializeAttr(char const* attribute, RangeException const& cause) {
   throwRangeException(format("%s deserializing attribute %s", cause.what(), attribute));
}

void requireEndOfText(String8 const& text, TextIterator it) {
   // Columns count from 0, and trailing white space is junk too: "12 " read as a number fails at
   // column 2.
   if (it != text.end())
      throwRangeException(format("junk at column %lld deserializing %s",
                                 static_cast<long long>(it - text.begin()), text.c_str()));
}

} // namespace Vek
