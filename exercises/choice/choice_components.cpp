/*
 * Walks the three exercise tables and binds each row's symbol to a factory that builds the
 * matching exercise on a given clip. The factories capture their row by reference, so they rely on
 * the tables being static constants that outlive the registry.
 */
#include "exercises/choice/choice_components.h"

#include <memory>

#include "exercises/choice/choice_exercise.h"
#include "exercises/choice/multi_select_exercise.h"
#include "exercises/choice/typing_exercise.h"

namespace book {

void registerChoiceExercises(platform::ComponentRegistry& registry) {
  for (const ChoiceRow& row : choiceTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<ChoiceExercise>(c, row); });
  }
  for (const MultiSelectRow& row : multiSelectTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<MultiSelectExercise>(c, row); });
  }
  for (const TypingRow& row : typingTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<TypingExercise>(c, row); });
  }
}

}  // namespace book
