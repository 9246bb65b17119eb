// The stand-in of the line exercises.
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

void addLineExerciseArt(Library& library, SoundList& sounds) {}

}  // namespace standin
