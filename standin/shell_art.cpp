// The stand-in of the shell: the main screen, the intro, the exit button and dialog, the publisher link
// and the effect sounds.
#include "standin/builder.h"

namespace standin {

namespace {

using platform::Keyframe;
using platform::Placing;
using platform::TextDef;

// Where the exit button stands above everything, on both frames of the main screen: the top right
// corner of the stage, its plate clear of the edges. The exit dialog's backdrop leaves this corner free,
// so that the button can be clicked while the dialog is open.
constexpr double kExitX = 1238, kExitY = 32;
constexpr double kExitCornerX = 1200, kExitCornerH = 64;

// Moves a placement evenly from its first key to a key on `frame`.
void tweenTo(Placement& p, int frame, Placing to) {
  p.keys.back().placing.tween = true;
  p.keys.push_back(Keyframe{frame, to});
}

Placing at(double x, double y, double alpha = 1, double scale = 1) {
  Placing p;
  p.x = x;
  p.y = y;
  p.alpha = alpha;
  p.scaleX = p.scaleY = scale;
  return p;
}

// About four seconds at 24 frames per second: a title that slides and fades in, the units' names, three
// circles rising in turn, and the play button from frame 80. It stops on its last frame, 95.
void addIntro(Library& library) {
  constexpr int kFrames = 95;
  makeButton(library, "IntroPlay", "Play", 200, 70, rgb(0x2e9e5b), rgb(0xf0a020));

  // skip0 has nothing to do, so it shows nothing that a pupil would try.
  SymbolBuilder skip(library, "IntroSkip", 1);
  skip.stopOnAll();

  SymbolBuilder b(library, "Pellory1Vk43_1", kFrames);
  b.stopOn(kFrames);
  b.rect(0, 0, 1280, 800, rgb(0x1d2b53));
  b.rect(0, 600, 1280, 200, rgb(0x24386b));

  Placement& sun = b.ellipse(-220, 90, 180, 180, rgb(0xf6c945));
  tweenTo(sun, 40, at(140, 90));

  const unsigned colours[] = {0x4caf50, 0x42a5f5, 0xff8a3d};
  for (int i = 0; i < 3; ++i) {
    int from = 20 + 10 * i;
    Placement& dot = b.ellipse(460 + 140 * i, 700, 80, 80, rgb(colours[i]), from);
    dot.keys.front().placing.alpha = 0;
    tweenTo(dot, from + 25, at(460 + 140 * i, 620));
  }

  Placement& title =
      b.text("Science Book", 0, 170, 1280, 80, 64, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
  title.text->bold = true;
  title.keys.front().placing.alpha = 0;
  tweenTo(title, 36, at(0, 240));

  Placement& units = b.text(
      "Life Science  \xc2\xb7  Science and Technology  \xc2\xb7  Physical Science  \xc2\xb7  "
      "Environmental Science",
      0, 350, 1280, 36, 24, rgb(0xd8e0f0), 30, 0, {}, TextDef::Align::Center);
  units.keys.front().placing.alpha = 0;
  tweenTo(units, 60, at(0, 350));

  // Drawn from frame 80 on; it only works once the intro has stopped on its last frame.
  Placement& play = b.clip("play_btn", "IntroPlay", 640, 500, 80);
  play.keys.front().placing.alpha = 0;
  play.keys.front().placing.scaleX = play.keys.front().placing.scaleY = 0.6;
  tweenTo(play, 90, at(640, 500));

  b.clip("skip0", "IntroSkip", 24, 770);
}

// A panel over a dimmed stage, with the question and its two answers.
void addExitDialog(Library& library) {
  makeButton(library, "ExitYes", "Yes", 150, 56, rgb(0xc0392b), rgb(0xf0a020));
  makeButton(library, "ExitNo", "No", 150, 56, rgb(0x2e9e5b), rgb(0xf0a020));

  SymbolBuilder b(library, "Exit_mov", 1);
  b.stopOnAll();
  Color dim = rgb(0x000000, 0.55);
  b.rect(0, 0, kExitCornerX, 800, dim);
  b.rect(kExitCornerX, kExitCornerH, 1280 - kExitCornerX, 800 - kExitCornerH, dim);
  // The card leaves a wide margin around the question.
  Placement& card = b.roundRect(330, 240, 620, 320, 18, rgb(0xffffff));
  card.shape->stroke = rgb(0x3b4a6b);
  card.shape->strokeWidth = 3;
  Placement& question = b.text("Do you want to leave the book?", 390, 320, 500, 40, 26, rgb(0x202020), 1, 0,
                               {}, TextDef::Align::Center);
  question.text->bold = true;
  b.clip("yes_mc", "ExitYes", 540, 470);
  b.clip("no_mc", "ExitNo", 740, 470);
}

// The publisher's name on a light plate, underlined like a link.
void addPublisherLink(Library& library) {
  SymbolBuilder b(library, "Pellory1Vk29_4", 1);
  b.stopOnAll();
  b.roundRect(0, 0, 130, 42, 10, rgb(0xffffff, 0.9));
  b.text("Pellory", 0, 6, 130, 28, 22, rgb(0x1f5fbf), 1, 0, {}, TextDef::Align::Center);
  b.line({{28, 36}, {102, 36}}, rgb(0x1f5fbf), 2);
}

}  // namespace

void addShellArt(Library& library, SoundList& sounds) {
  addIntro(library);
  addExitDialog(library);
  addPublisherLink(library);

  makeButton(library, "ExitButton", "Exit", 52, 40, rgb(0xc0392b), rgb(0xf0a020));
  // The plate the exit button sits on (no behaviour of its own).
  SymbolBuilder plate(library, "ExitPlate", 1);
  plate.stopOnAll();
  plate.roundRect(-32, -26, 64, 52, 12, rgb(0x3b4a6b, 0.6));

  // Stands in for the book container only until the navigation area makes the real one.
  SymbolBuilder book(library, "Pellory1Vk45_7", 1);
  book.stopOnAll();
  book.text("Book", 0, 380, 1280, 40, 32, rgb(0x202020), 1, 0, {}, TextDef::Align::Center);

  SymbolBuilder main(library, "AppShell", 2);
  main.stopOnAll();
  main.clip("intro", "Pellory1Vk43_1", 0, 0, 1, 1);
  main.clip("book", "Pellory1Vk45_7", 0, 0, 2, 2);
  main.clip("exitBtn", "ExitPlate", kExitX, kExitY);
  main.clip("exit_btn", "ExitButton", kExitX, kExitY);
  // Large at the foot of the intro, smaller in the bottom right corner over the book, right of the Next
  // arrow; still large enough to read on a 1024 x 768 screen (the stage drawn at 0.8).
  Placement& publisher = main.clip("publisher", "Pellory1Vk29_4", 1110, 730);
  publisher.keys.push_back(Keyframe{2, at(1180, 768, 1, 0.72)});

  sounds.add("AllUn/effect/pop.mp3", "tone:880:120");
  sounds.add("AllUn/effect/button.mp3", "tone:660:90");
  sounds.add("AllUn/effect/true.mp3", "tone:660+990:300");
  sounds.add("AllUn/effect/false.mp3", "tone:110:350:square");
}

}  // namespace standin
