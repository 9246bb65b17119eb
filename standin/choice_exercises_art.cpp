// The stand-in of the choice exercises.
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

void addChoiceExerciseArt(Library& library, SoundList& sounds) {}

}  // namespace standin
