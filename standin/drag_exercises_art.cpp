// The stand-in of the drag exercises.
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

void addDragExerciseArt(Library& library, SoundList& sounds) {}

}  // namespace standin
