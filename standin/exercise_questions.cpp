#include "standin/exercise_questions.h"

#include <cmath>
#include <string>

namespace standin {

namespace {

// Rows in the order of the choice table; each row's right answer stands where the table says.
const std::vector<ChoiceSheet> kChoice = {
    {"InputExecopy14_142",
     "Does it float or sink in water?",
     {{"A piece of wood", "floats", {"sinks"}},
      {"A stone", "sinks", {"floats"}},
      {"A dry leaf", "floats", {"sinks"}},
      {"A coin", "sinks", {"floats"}},
      {"An iron nail", "sinks", {"floats"}},
      {"A cork", "floats", {"sinks"}}}},
    {"InputExecopy13_511",
     "Is it a push or a pull?",
     {{"Kicking a ball", "push", {"pull"}},
      {"Pressing a button", "push", {"pull"}},
      {"Throwing a stone", "push", {"pull"}},
      {"Opening a drawer", "pull", {"push"}},
      {"Lifting a bag by its handle", "pull", {"push"}},
      {"Shutting a door", "push", {"pull"}},
      {"Pedalling a bike", "push", {"pull"}},
      {"Hitting a ball with a bat", "push", {"pull"}},
      {"Towing a car with a rope", "pull", {"push"}}}},
    {"InputExecopy4_260",
     "Choose the right answer.",
     {{"Which animal has six legs?", "an ant", {"a cat", "a spider"}},
      {"What do we breathe with?", "our lungs", {"our ears", "our bones"}},
      {"What does a caterpillar turn into?", "a butterfly", {"a bird", "a frog"}}}},
    {"InputExecopy4_614",
     "Is it a plant or an animal?",
     {{"An owl", "animal", {"plant"}},
      {"A fern", "plant", {"animal"}},
      {"Grass", "plant", {"animal"}},
      {"A duck", "animal", {"plant"}},
      {"An oak tree", "plant", {"animal"}},
      {"A frog", "animal", {"plant"}}}},
    {"InputExecopy4_296",
     "Is it a tool or a material?",
     {{"Wood", "material", {"tool"}},
      {"A hammer", "tool", {"material"}},
      {"Glass", "material", {"tool"}},
      {"A saw", "tool", {"material"}},
      {"Rubber", "material", {"tool"}}}},
    {"InputExecopy23_136",
     "Does it help the Earth or harm it?",
     {{"Planting a tree", "helps", {"harms"}},
      {"Dropping litter", "harms", {"helps"}},
      {"Turning off the tap", "helps", {"harms"}},
      {"Cycling to school", "helps", {"harms"}},
      {"Leaving the lights on", "harms", {"helps"}}}},
    {"InputExecopy5_139",
     "Is the place wet or dry?",
     {{"A desert", "dry", {"wet"}}, {"A rain forest", "wet", {"dry"}}}},
    {"InputExecopy28_246",
     "Did nature make it, or people?",
     {{"A river", "nature", {"people"}},
      {"A cloud", "nature", {"people"}},
      {"A plastic bag", "people", {"nature"}},
      {"A road", "people", {"nature"}}}},
    {"Symbol54copy9_434",
     "Does it make its own light?",
     {{"The Sun", "yes", {"no"}},
      {"A lamp that is on", "yes", {"no"}},
      {"A mirror", "no", {"yes"}},
      {"A candle flame", "yes", {"no"}},
      {"A book", "no", {"yes"}},
      {"A torch that is on", "yes", {"no"}}}},
    {"Symbol54copy9_173",
     "How does it move?",
     {{"A fish", "swims", {"flies", "walks"}},
      {"A horse", "walks", {"swims", "flies"}},
      {"A bee", "flies", {"swims", "walks"}},
      {"An owl", "flies", {"swims", "walks"}}}},
    {"Symbol54copy10_199",
     "What does it eat?",
     {{"A cow", "plants", {"meat", "both"}},
      {"A rabbit", "plants", {"meat", "both"}},
      {"A sheep", "plants", {"meat", "both"}},
      {"A lion", "meat", {"plants", "both"}}}},
    {"Symbol54copy9_208",
     "Is it living or not living?",
     {{"A rock", "not living", {"living"}},
      {"A cloud", "not living", {"living"}},
      {"A chair", "not living", {"living"}},
      {"A spoon", "not living", {"living"}},
      {"A ball", "not living", {"living"}},
      {"A car", "not living", {"living"}},
      {"A cup", "not living", {"living"}},
      {"A book", "not living", {"living"}},
      {"A shoe", "not living", {"living"}},
      {"A coin", "not living", {"living"}},
      {"A kite", "not living", {"living"}},
      {"A clock", "not living", {"living"}},
      {"A tree", "living", {"not living"}},
      {"A cat", "living", {"not living"}},
      {"A bee", "living", {"not living"}},
      {"A fish", "living", {"not living"}},
      {"A rose", "living", {"not living"}},
      {"A horse", "living", {"not living"}}}},
    {"Symbol54copy21_378",
     "Choose the right answer.",
     {{"What does a seed need to sprout?", "water", {"a stone", "music"}},
      {"Which part of a plant takes in water?", "the roots", {"the flower", "the fruit"}},
      {"What is a baby cow called?", "a calf", {"a foal", "a lamb"}}}},
    {"Symbol54copy42_243",
     "Does it need electricity to work?",
     {{"A bicycle", "no", {"yes"}},
      {"A computer", "yes", {"no"}},
      {"A hammer", "no", {"yes"}},
      {"A lamp", "yes", {"no"}},
      {"A telephone", "yes", {"no"}},
      {"A ruler", "no", {"yes"}},
      {"A fridge", "yes", {"no"}},
      {"A ladder", "no", {"yes"}}}},
};

const std::vector<PickSheet> kPick = {
    {"InputExecopy5_171",
     "Which of these does a magnet pull?",
     {"an iron nail", "a paper clip", "a steel key"},
     {"a wooden spoon", "a rubber ball", "a glass cup"}},
    {"InputExecopy2_470",
     "Which of these are liquids?",
     {"water", "milk", "oil", "juice"},
     {"a stone", "ice", "air", "a spoon", "steam", "sand", "a brick", "wood"}},
    {"InputExecopy7_474",
     "Which of these give off light?",
     {"the Sun", "a candle flame", "a torch that is on"},
     {"a book", "a spoon", "a shoe", "a chair", "a pillow", "a cup"}},
    {"InputExecopy8_477",
     "Which of these are forces?",
     {"a push", "a pull", "gravity"},
     {"a cup", "a stone", "a song"}},
    {"InputExecopy11_489",
     "Which of these let electricity pass?",
     {"a copper wire", "an iron nail", "a steel spoon"},
     {"a rubber band", "a plastic ruler", "a wooden stick"}},
    {"InputExecopy18_525",
     "Which of these float on water?",
     {"a cork", "a leaf", "a wooden block"},
     {"a stone", "a coin", "a nail", "a key", "a marble", "a brick"}},
    {"InputExecopy22_606",
     "Which of these are solids?",
     {"a brick", "ice", "a coin"},
     {"water", "steam", "juice"},
     "For example: a rock is a solid."},
    {"InputExecopy3_654",
     "Which of these give off heat?",
     {"the Sun", "a fire", "an oven", "a candle flame", "a heater", "a hot kettle"},
     {"ice", "snow", "a fridge", "cold water", "an ice cream", "a snowman"}},
    {"InputExecopy5_681",
     "Which of these are made of metal?",
     {"a steel fork", "a copper coin", "an iron gate", "a tin can"},
     {"a glass jar", "a wool hat"}},
    {"InputExecopy4_279",
     "Which of these tools help us measure?",
     {"a ruler", "a scale", "a clock"},
     {"a hammer", "a saw", "a brush", "a screwdriver", "a spoon"}},
};

const std::vector<TypingSheet> kTyping = {
    {"InputExecopy15_242",
     "Type the missing letter of each word.",
     {{"It sinks in water:", "stone"},
      {"It pulls iron:", "magnet"},
      {"Everything is made of it:", "matter"},
      {"It shows your face:", "mirror"},
      {"Iron is one:", "metal"},
      {"It shines at night:", "moon"}}},
    {"InputExecopy17_268",
     "Type what is missing in each word.",
     {{"It helps a car roll:", "wheel"},
      {"A tool that cuts wood:", "saw"},
      {"It measures length:", "ruler"},
      {"It holds wood together:", "screw"},
      {"A telephone brings voices to our:", "ears"}}},
    {"InputExecopy29_231",
     "Type the missing letter of each word.",
     {{"It moves the clouds:", "wind"},
      {"It gives us light and heat:", "sun"},
      {"Rain is made of it:", "water"},
      {"Worms live in it:", "soil"}}},
    {"InputExecopy27_299",
     "Type the missing letters of each season.",
     {{"The coldest season:", "winter"},
      {"Flowers come out:", "spring"},
      {"The hottest season:", "summer"},
      {"Leaves fall from trees:", "autumn"}}},
    {"Symbol54copy10_296",
     "Type the missing letter of each word.",
     {{"A plant makes food in it:", "leaf"},
      {"Birds lay eggs in it:", "nest"},
      {"We smell with it:", "nose"},
      {"A giraffe's is long:", "neck"},
      {"We breathe with them:", "lungs"},
      {"A big wild cat:", "lion"}}},
    {"Symbol54copy20_195",
     "Type the missing letter of each word.",
     {{"It lifts a heavy load:", "lever"},
      {"Light passes through it:", "glass"},
      {"It hits nails:", "hammer"},
      {"Metal carries it well:", "heat"},
      {"A door swings on it:", "hinge"},
      {"It keeps your head safe:", "helmet"}}},
};

const std::vector<WordSheet> kWords = {
    // One target per card: card k belongs on box k.
    {"InputExecopy16_227",
     "Put each baby animal on its mother.",
     {"calf", "kitten", "puppy", "lamb", "chick"},
     {"cow", "cat", "dog", "sheep", "hen"}},
    {"InputExecopy9_277",
     "What do we do with each part of the body?",
     {"eyes", "ears", "nose", "tongue", "skin"},
     {"we see", "we hear", "we smell", "we taste", "we feel"}},
    {"InputExecopy_315",
     "Where does each animal live?",
     {"bird", "bee", "fish", "rabbit"},
     {"nest", "hive", "pond", "burrow"}},
    {"InputExecopy4_496",
     "What does each part of a plant do?",
     {"roots", "leaves", "flower", "stem"},
     {"take in water", "make food", "makes seeds", "holds it up"}},
    {"InputExecopy8_515",
     "What covers each animal's body?",
     {"fish", "bird", "cat", "frog", "turtle"},
     {"scales", "feathers", "fur", "wet skin", "a shell"}},
    {"InputExecopy9_533",
     "What does each animal eat?",
     {"cow", "bee", "owl", "panda", "squirrel", "spider"},
     {"grass", "nectar", "mice", "bamboo", "nuts", "flies"}},
    {"InputExecopy13_589",
     "What does each one grow into?",
     {"tadpole", "caterpillar", "seed", "chick", "foal"},
     {"frog", "butterfly", "plant", "hen", "horse"}},
    {"InputExecopy15_607",
     "How does each animal move?",
     {"fish", "bird", "snake", "kangaroo", "horse", "duck"},
     {"swims", "flies", "slides", "hops", "gallops", "waddles"}},
    {"InputExecopy10_643",
     "What does each part of the body do?",
     {"heart", "lungs", "bones"},
     {"pumps blood", "take in air", "hold us up"}},
    {"InputExecopy9_281",
     "What job does each tool do?",
     {"scissors", "ruler", "clock", "scale"},
     {"cuts paper", "measures length", "tells the time", "weighs things"}},
    {"InputExecopy9_322",
     "Where does each animal live?",
     {"camel", "polar bear", "monkey", "whale", "frog", "worm", "eagle", "cow"},
     {"desert", "ice", "rain forest", "sea", "pond", "soil", "mountain", "farm"}},
    {"Symbol54copy32_392",
     "What does each thing give us?",
     {"bulb", "heater", "bell", "magnet"},
     {"light", "heat", "sound", "a pull on iron"}},
    {"Symbol54copy3_131",
     "Which part of a plant do we eat?",
     {"carrot", "lettuce", "apple", "pea"},
     {"a root", "a leaf", "a fruit", "a seed"}},
    {"Symbol54copy20_345",
     "What does each good habit do?",
     {"washing hands", "sleep", "healthy food", "exercise"},
     {"keeps germs away", "helps us grow", "gives us energy", "makes us strong"}},
    {"Symbol54copy32_435",
     "What sound does each animal make?",
     {"cow", "dog", "cat", "duck", "sheep", "lion", "owl", "snake"},
     {"moo", "woof", "meow", "quack", "baa", "roar", "hoot", "hiss"}},
    {"Symbol54copy12_75",
     "Where should each thing go?",
     {"newspaper", "glass jar", "banana peel", "plastic bottle"},
     {"paper bin", "glass bin", "compost", "plastic bin"}},
    // Line matching: item k and target t by number.
    {"InputExecopy19_217",
     "Match each material with what it does.",
     {"glass", "rubber", "wood", "metal", "stone"},
     {"lets light through", "stretches", "floats", "carries heat", "sinks"}},
    {"InputExecopy19_490",
     "Match each word with what happens.",
     {"freezing", "melting", "boiling", "a shadow"},
     {"water turns to ice", "ice turns to water", "water turns to steam", "light is blocked"}},
    {"InputExecopy_649",
     "Match each thing with what it does.",
     {"bell", "bulb", "heater", "magnet", "battery", "switch", "mirror", "fan"},
     {"makes sound", "gives light", "gives heat", "pulls iron", "stores energy", "opens a circuit",
      "reflects light", "moves air"}},
    {"InputExecopy17_249",
     "Match each part of the body with its job.",
     {"eyes", "ears", "nose", "tongue", "skin", "heart", "lungs", "teeth", "legs", "brain"},
     {"see", "hear", "smell", "taste", "feel", "pumps blood", "breathe", "chew", "walk", "think"}},
    {"InputExecopy11_302",
     "Match each animal with its group.",
     {"bee", "shark", "eagle", "whale"},
     {"insect", "fish", "bird", "mammal"}},
    {"InputExecopy2_248",
     "Put each card in its group. Some groups get no card.",
     {"wood", "hammer", "saw", "spanner", "glass"},
     {"tools", "materials", "foods", "colours", "weather"}},
    {"InputExecopy22_129",
     "Does it help the Earth or harm it?",
     {"litter", "planting", "wasting", "recycling", "smoke", "cycling"},
     {"helps the Earth", "harms the Earth"}},
    {"InputExecopy25_176",
     "What do we wear in each weather?",
     {"rainy", "sunny", "snowy"},
     {"a raincoat", "a sun hat", "warm gloves"}},
    {"InputExecopy26_213",
     "Is it living or not living?",
     {"tree", "worm", "bird", "grass", "rock", "cloud", "river", "sand"},
     {"living", "not living"}},
    {"Symbol54copy32_103",
     "Match each force with what it does.",
     {"gravity", "friction", "a magnet", "a push", "a pull"},
     {"pulls things down", "slows things down", "pulls iron", "moves a swing", "opens a drawer"}},
    {"Symbol53_343",
     "Match each thing with what it does.",
     {"the Sun", "a mirror", "a wall", "a bell", "a switch", "a battery", "ice", "a kettle"},
     {"gives light", "reflects light", "makes a shadow", "rings", "opens a circuit", "stores energy", "melts",
      "boils water"}},
    {"InputExecopy_262",
     "Match each card with what it helps.",
     {"wind", "sunlight", "rain", "trees", "bees", "worms", "free card"},
     {"wind turbine", "solar panel", "rivers", "clean air", "flowers", "rich soil", "any card"}},
};

template <class Sheet>
const Sheet* find(const std::vector<Sheet>& sheets, std::string_view symbol) {
  for (const Sheet& s : sheets) {
    if (s.symbol == symbol) return &s;
  }
  return nullptr;
}

}  // namespace

const ChoiceSheet* choiceSheet(std::string_view symbol) {
  return find(kChoice, symbol);
}
const PickSheet* pickSheet(std::string_view symbol) {
  return find(kPick, symbol);
}
const TypingSheet* typingSheet(std::string_view symbol) {
  return find(kTyping, symbol);
}
const WordSheet* wordSheet(std::string_view symbol) {
  return find(kWords, symbol);
}
const std::vector<ChoiceSheet>& choiceSheets() {
  return kChoice;
}
const std::vector<PickSheet>& pickSheets() {
  return kPick;
}
const std::vector<TypingSheet>& typingSheets() {
  return kTyping;
}
const std::vector<WordSheet>& wordSheets() {
  return kWords;
}

std::string gappedWord(const TypingClue& clue, std::string_view accepted) {
  std::string word = clue.word;
  std::size_t at = accepted.empty() ? std::string::npos : word.find(accepted);
  if (at != std::string::npos) word.replace(at, accepted.size(), std::string(accepted.size(), '_'));
  return word;
}

const std::vector<Look>& looks() {
  static const std::vector<Look> kLooks = {
      {Shape::Circle, 0x1f5fbf, "blue circle"},       {Shape::Square, 0xe06a00, "orange square"},
      {Shape::Triangle, 0x7b3fa8, "purple triangle"}, {Shape::Diamond, 0xc0392b, "red diamond"},
      {Shape::Star, 0x8a5a2b, "brown star"},          {Shape::Hexagon, 0xd0408a, "pink hexagon"},
      {Shape::Cross, 0x1d2b53, "dark blue cross"},    {Shape::Pentagon, 0xa08000, "yellow pentagon"},
  };
  return kLooks;
}

void drawLook(SymbolBuilder& b, const Look& look, double x, double y, double size, int first, int last) {
  const Color c = rgb(look.colour);
  const double s = size, cx = x + s / 2, cy = y + s / 2;
  auto ring = [&](int corners, double turn, double inner) {
    std::vector<platform::Point> pts;
    const int n = inner > 0 ? corners * 2 : corners;
    for (int k = 0; k < n; ++k) {
      double r = (inner > 0 && k % 2) ? inner * s / 2 : s / 2;
      double a = turn + 2 * M_PI * k / n;
      pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    b.polygon(pts, c, first, last);
  };
  switch (look.shape) {
    case Shape::Circle:
      b.ellipse(x, y, s, s, c, first, last);
      break;
    case Shape::Square:
      b.rect(x + s * 0.08, y + s * 0.08, s * 0.84, s * 0.84, c, first, last);
      break;
    case Shape::Triangle:
      ring(3, 0, 0);
      break;
    case Shape::Diamond:
      ring(4, 0, 0);
      break;
    case Shape::Star:
      ring(5, 0, 0.45);
      break;
    case Shape::Hexagon:
      ring(6, M_PI / 6, 0);
      break;
    case Shape::Cross:
      b.rect(x + s * 0.34, y, s * 0.32, s, c, first, last);
      b.rect(x, y + s * 0.34, s, s * 0.32, c, first, last);
      break;
    case Shape::Pentagon:
      ring(5, 0, 0);
      break;
  }
}

}  // namespace standin
