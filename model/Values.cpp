/*
 * Turns a Clause into text and back, with one switch supplying the names for both directions.
 */
#include <model/Values.h>

namespace Hardware::Mdio {

Vek::String8 stringValue(Clause clause) {
   switch (clause) {
   case clause22:
      return "clause22";
   case clause45:
      return "clause45";
   }
   return Vek::format("Clause(%d)", static_cast<int>(clause));
}

Vek::String8 valueToStrep(Clause const& clause) {
   return Vek::valueToStrep(stringValue(clause));
}

std::ostream& operator<<(std::ostream& stream, Clause const& clause) {
   return stream << stringValue(clause);
}

Clause ClauseInstance(unsigned number) {
   // The number is unsigned, so one bound suffices: -1 arrives as 4294967295 and is refused.
   if (number > static_cast<unsigned>(clause45))
      Vek::throwRangeException("Clause");
   return static_cast<Clause>(number);
}

Clause ClauseInstance(Vek::String8 name) {
   // An enumerator missing from this list would print but could not be read back, just as
   // "Clause(7)" can't.
   for (Clause const clause : {clause22, clause45})
      if (name == stringValue(clause))
         return clause;
   Vek::throwRangeException("Clause");
}

// The unnamed pointer is never read; only its type matters, in choosing the overload.
Clause sequenceToValue(Vek::String8::IteratorConst& it, Vek::String8::IteratorConst const& end, Clause*) {
   return ClauseInstance(Vek::readValue<Vek::String8>(it, end));
}

} // namespace Hardware::Mdio
