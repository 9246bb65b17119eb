// The narrated pages, the word button and the timed clips: first on small libraries that put a page in
// clips whose frames the test sets, then in the stand-in book through the real pagers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pages/auto_rewind_clip.h"
#include "pages/narrated_page.h"
#include "pages/narrated_word.h"
#include "pages/page_components.h"
#include "pages/page_table.h"
#include "platform/headless.h"
#include "shell/feedback_panel.h"
#include "shell/lesson_pager.h"
#include "shell/narration.h"
#include "standin/builder.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"

using book::KeyForm;
using book::PageRow;
using platform::Clip;
using platform::Headless;
using platform::Library;
using standin::rgb;
using standin::SymbolBuilder;
using Kind = platform::RecordingAudioBackend::Kind;

namespace book {
// Drives the narrated controls through a headless runtime and checks what a click leaves behind:
// the frame each control shows, the sound log, the trace and the timer count. The table tests come
// first, since page rows decide how many controls the later fixtures build and which files they
// expect. Each fixture then fills a library, registers the page components and starts a Headless
// on it, and the test moves frames or the pointer by instance path. The last suites open the whole
// book through BookTest and walk its pagers. There, sounds caused by navigation must be drained
// with newlyPlayed before a click is judged, or they would count as its own.
void PrintTo(const AutoRewindRow& row, std::ostream* os) {
  *os << row.symbol;
}
}  // namespace book

namespace {

// ------------------------------------------------------------------------------------ Naming rule

struct KeyCase {
  // Which of the two frame numbers enter the key. The number that a form leaves out is still set
  // in the cases, to a different value, so a mix-up shows.
  KeyForm form;
  int outer, holder;
  const char* key;
};

// The joined digits are not unique: outer 1 with holder 12 and outer 11 with holder 2 both give
// "112". The file names inherit this, so a separator or zero padding would break the match with
// the sound files.
TEST(NarrationKeyTest, JoinsTheFramesOfItsFormInDecimalWithoutSeparator) {
  const KeyCase cases[] = {
      {KeyForm::OuterThenHolder, 5, 2, "52"},
      {KeyForm::OuterThenHolder, 1, 1, "11"},
      {KeyForm::OuterThenHolder, 1, 12, "112"},
      {KeyForm::OuterThenHolder, 11, 2, "112"},
      {KeyForm::OuterThenHolder, 11, 3, "113"},
      {KeyForm::OuterThenHolder, 12, 10, "1210"},
      {KeyForm::Outer, 3, 7, "3"},
      {KeyForm::Outer, 12, 1, "12"},
      {KeyForm::Holder, 2, 3, "3"},
      {KeyForm::Holder, 3, 14, "14"},
  };
  for (const KeyCase& c : cases) {
    // The string on the right is written by hand, so the function is held to literal results and
    // not to a second copy of its rule.
    EXPECT_EQ(book::narrationKey(c.form, c.outer, c.holder), c.key)
        << "form " << static_cast<int>(c.form) << " outer " << c.outer << " holder " << c.holder;
  }
  // The control number follows the key directly: "read" + "52" + "10" gives read5210. The folder
  // brings its own trailing slash.
  EXPECT_EQ(book::narrationFile("AllUn/un3/soundsb/", "read", "52", 10), "AllUn/un3/soundsb/read5210.mp3");
  EXPECT_EQ(book::narrationFile("AllUn/un3/soundsb/", "par", "52", 1), "AllUn/un3/soundsb/par521.mp3");
}

// ----------------------------------------------------------------------------------- Page table

struct PartTotals {
  // Sums over the rows of one unit part. The last three numbers count pages by key form and add up
  // to `pages`, for instance 3 + 5 + 0 = 8 for part 3b.
  const char* code;
  int pages, reads, pars, outerThenHolder, outer, holder;
};

// Rows are added up per unit part and compared with fixed totals, so a row that is lost, doubled
// or moved to another part changes at least one sum.
TEST(PageTableTest, HoldsTheCountsAndKeyFormsOfEveryUnitPart) {
  const PartTotals expected[] = {
      {"3b", 8, 17, 7, 3, 5, 0},    {"3a", 8, 54, 4, 6, 0, 2},   {"1b", 12, 57, 6, 11, 0, 1},
      {"1a", 16, 79, 29, 10, 5, 1}, {"2a", 14, 40, 12, 9, 3, 2}, {"4a", 8, 47, 13, 0, 7, 1},
  };
  std::map<std::string, PartTotals> got;
  std::set<std::string> classes;
  for (const PageRow& row : book::pageTable()) {
    SCOPED_TRACE(row.symbol);
    // insert() reports false in `second` when the symbol is already in the set, which is how a
    // duplicate row is caught.
    EXPECT_TRUE(classes.insert(std::string(row.symbol)).second) << "a page class stands twice in the table";
    EXPECT_GE(row.voicesNum, 0);
    EXPECT_LE(row.voicesNum, 15);
    EXPECT_GE(row.parNum, 0);
    EXPECT_LE(row.parNum, 5);
    // A page may lack read buttons or paragraphs, but not both.
    EXPECT_GT(row.voicesNum + row.parNum, 0);
    EXPECT_EQ(row.oneTrack, row.symbol == "Unit1_A01_9");
    // Compares addresses, so the lookup must hand out the table's own row and not a copy. The loop
    // takes rows by reference for the same reason.
    EXPECT_EQ(book::findPage(row.symbol), &row);
    // The first access for a part creates a total with all counts at zero. The conditional below
    // then picks one of three counters and increments it in place.
    PartTotals& t = got[row.unitPart.code()];
    ++t.pages;
    t.reads += row.voicesNum;
    t.pars += row.parNum;
    (row.keyForm == KeyForm::OuterThenHolder ? t.outerThenHolder
     : row.keyForm == KeyForm::Outer         ? t.outer
                                             : t.holder)++;
  }
  // The expected page counts, 8 + 8 + 12 + 16 + 14 + 8, make 66. A row filed under a part that the
  // list does not name would therefore push the size past this number.
  EXPECT_EQ(book::pageTable().size(), 66u);
  for (const PartTotals& e : expected) {
    SCOPED_TRACE(e.code);
    // A part without any rows yields zero totals here and fails against the expected ones, so no
    // separate check for its presence is needed.
    const PartTotals& t = got[e.code];
    EXPECT_EQ(t.pages, e.pages);
    EXPECT_EQ(t.reads, e.reads);
    EXPECT_EQ(t.pars, e.pars);
    EXPECT_EQ(t.outerThenHolder, e.outerThenHolder);
    EXPECT_EQ(t.outer, e.outer);
    EXPECT_EQ(t.holder, e.holder);
  }
  const PageRow* oneTrack = book::findPage("Unit1_A01_9");
  ASSERT_NE(oneTrack, nullptr);
  EXPECT_EQ(oneTrack->voicesNum, 12);
  EXPECT_EQ(oneTrack->parNum, 0);
  EXPECT_EQ(oneTrack->keyForm, KeyForm::Outer);
  EXPECT_EQ(book::findPage("Symbol3copy4_39"), nullptr) << "a sub-pager is no page";
}

// Checks both directions: each symbol is found, and the total shows that nothing else is
// registered and that no two of these names share one entry.
TEST(PageTableTest, EveryPageWordAndTimedClipIsBound) {
  platform::ComponentRegistry registry;
  book::registerPages(registry);
  for (const PageRow& row : book::pageTable())
    EXPECT_NE(registry.find(std::string(row.symbol)), nullptr) << row.symbol;
  for (const char* s : {"Symbol3copy_6", "Unit3_B03_16", "Symbol3_17", "Symbol25_69"})
    EXPECT_NE(registry.find(s), nullptr) << s;
  // The pages of the table, the word button and the timed clips.
  EXPECT_EQ(registry.symbols().size(), 66u + 1 + 3);
}

// ------------------------------------------------------------------- Pages in clips set by the test

// A library of a page of the table standing on frames of `holder`, which stands on every frame of
// `outer`, in a root of one frame: the test sets the two frames that the page reads.
class PageLibTest : public ::testing::Test {
 protected:
  // By default the page stands on all twelve holder frames and has each control that its row
  // counts.
  struct Options {
    int pageLast = 12;               // the last holder frame that carries the page
    std::set<std::string> leaveOut;  // children the page's artwork lacks
  };

  // A separate overload, because a default argument Options{} would need the member initializers
  // of the nested struct before the enclosing class is complete, which C++ does not allow.
  Headless& boot(const std::string& pageClass) { return boot(pageClass, Options{}); }
  // Can be called repeatedly within one test: the old runtime goes first, then library and
  // registry start empty, so symbols and sounds of an earlier page cannot leak into the next.
  // `pageClass` must be a symbol of the page table, because its row decides how many controls are
  // built.
  Headless& boot(const std::string& pageClass, const Options& options) {
    h_.reset();
    lib_ = Library();
    registry_ = platform::ComponentRegistry();
    const PageRow* row = book::findPage(pageClass);
    EXPECT_NE(row, nullptr) << pageClass;
    lib_.root = "Root";
    standin::makeButton(lib_, "TestRead", "read", 50, 30);
    SymbolBuilder par(lib_, "TestPar", 2);
    par.stopOnAll();
    par.rect(0, 0, 100, 60, rgb(0xeeeeee));
    SymbolBuilder box(lib_, "TestBox", 1);
    box.stopOnAll();
    box.frameRect(0, 0, 108, 68, rgb(0xff8800), 2);

    // The page symbol gets the class name itself, since that name is what binds the page component
    // to the clip. Children are named read0, read1, par0, box0 and so on, counted from 0 up to the
    // numbers in the row.
    SymbolBuilder page(lib_, pageClass, 1);
    page.rect(0, 0, 1000, 400, rgb(0xffffff));
    for (int i = 0; i < row->voicesNum; ++i) {
      std::string n = "read" + std::to_string(i);
      if (!options.leaveOut.count(n)) page.clip(n, "TestRead", 40 + 60 * i, 30);
    }
    for (int i = 0; i < row->parNum; ++i) {
      std::string b = "box" + std::to_string(i), p = "par" + std::to_string(i);
      // The box is 108 by 68 and starts 4 units left of and above its paragraph, so it frames the
      // 100 by 60 paragraph with an even margin.
      if (!options.leaveOut.count(b)) page.clip(b, "TestBox", 6 + 120 * i, 96);
      if (!options.leaveOut.count(p)) page.clip(p, "TestPar", 10 + 120 * i, 100);
    }
    // Twelve frames each for holder and outer clip, so a test can ask for one-digit and two-digit
    // frame numbers in both places.
    SymbolBuilder holder(lib_, "TestHolder", 12);
    holder.stopOnAll();
    // The page stands on holder frames 1 to pageLast. Moving beyond pageLast takes the page away,
    // and moving within the range keeps the same instance.
    holder.clip("page", pageClass, 100, 100, 1, options.pageLast);
    SymbolBuilder outer(lib_, "TestOuter", 12);
    outer.stopOnAll();
    outer.clip("holder", "TestHolder", 0, 0);
    SymbolBuilder root(lib_, "Root", 1);
    root.stopOnAll();
    root.clip("outer", "TestOuter", 0, 0);

    book::registerPages(registry_);
    h_ = std::make_unique<Headless>(std::make_shared<Library>(lib_), registry_);
    h_->start();
    return *h_;
  }

  Clip& outer() { return *h_->clip("outer"); }
  Clip& holder() { return *h_->clip("outer/holder"); }
  // Returns a pointer, unlike the two accessors above, because the page can be absent on a holder
  // frame after pageLast.
  Clip* page() { return h_->clip("outer/holder/page"); }
  // The holder is looked up only after the outer clip has moved. It stands on each outer frame, so
  // the first move does not lose it.
  void setFrames(int outerFrame, int holderFrame) {
    outer().showAndStop(outerFrame);
    holder().showAndStop(holderFrame);
  }
  bool click(const std::string& control) { return h_->click("outer/holder/page/" + control); }
  // An empty string stands for silence so far, so a comparison with a file name fails cleanly
  // instead of reading the back of an empty list.
  std::string lastPlayed() const {
    auto played = h_->sound().played();
    return played.empty() ? std::string() : played.back();
  }

  // The look of every control, e.g. "read 121 par 12 box -+" (frames, and + for a shown box).
  std::string looks() {
    // Needs the page on display with each control of its row in place. Tests that leave children
    // out read single frames instead.
    const PageRow& row = *book::findPage(page()->symbolName());
    std::string out = "read ";
    for (int i = 0; i < row.voicesNum; ++i)
      out += std::to_string(page()->clipByName("read" + std::to_string(i))->currentFrame());
    out += " par ";
    for (int i = 0; i < row.parNum; ++i)
      out += std::to_string(page()->clipByName("par" + std::to_string(i))->currentFrame());
    out += " box ";
    // A box is judged by visibility and not by frame, since it has a single frame and is only
    // shown or hidden.
    for (int i = 0; i < row.parNum; ++i)
      out += page()->childByName("box" + std::to_string(i))->visible() ? '+' : '-';
    return out;
  }

  Library lib_;
  platform::ComponentRegistry registry_;
  std::unique_ptr<Headless> h_;
};

// The steps run on one page without a new boot, so each row starts from the state the previous one
// left. The order covers read to paragraph, paragraph to paragraph, paragraph to read, and the
// active control clicked again.
TEST_F(PageLibTest, AClickLeadsFromAnyStateToTheStateOfTheClickedControl) {
  Headless& h = boot("Symbol54copy4_78");  // unit 1 part A: 3 read buttons, 2 paragraphs
  // Outer frame 2 and holder frame 5 give the key "25", so control read1 asks for read251 and par0
  // for par250.
  setFrames(2, 5);
  EXPECT_EQ(looks(), "read 111 par 11 box --") << "at start no control is active and every box is hidden";
  for (const char* c : {"read0", "read2", "par0", "par1"}) {
    EXPECT_TRUE(page()->clipByName(c)->handCursor()) << c;
    EXPECT_FALSE(page()->clipByName(c)->childrenTakePointer()) << c << " takes the click as a whole";
  }
  EXPECT_TRUE(h.sound().log().empty());

  struct Step {
    const char* control;
    const char* looks;
    const char* file;
  };
  const Step steps[] = {
      {"read1", "read 121 par 11 box --", "AllUn/un1/sounds/read251.mp3"},
      {"par1", "read 111 par 12 box -+", "AllUn/un1/sounds/par251.mp3"},
      {"par0", "read 111 par 21 box +-", "AllUn/un1/sounds/par250.mp3"},
      {"read2", "read 112 par 11 box --", "AllUn/un1/sounds/read252.mp3"},
      {"read2", "read 112 par 11 box --", "AllUn/un1/sounds/read252.mp3"},
  };
  forEachRow(steps, &Step::control, [&](const Step& s) {
    // The log only grows, so its length before the click marks where the entries of this click
    // begin.
    std::size_t before = h.sound().log().size();
    ASSERT_TRUE(click(s.control));
    EXPECT_EQ(looks(), s.looks);
    const auto& log = h.sound().log();
    // At least two entries are needed, the general stop and the start. Only the first and the last
    // are checked here, because a stop of the page's previous channel may stand between them.
    ASSERT_GT(log.size(), before + 1);
    EXPECT_EQ(log[before].kind, Kind::StopAll) << "every sound stops first";
    EXPECT_EQ(log.back().kind, Kind::Play);
    EXPECT_EQ(log.back().path, s.file);
    // Compares the sounds still running, not the history, so an earlier narration left playing
    // would show up as a second element.
    EXPECT_EQ(h.sound().heard(), std::vector<std::string>{s.file}) << "one narration at a time";
    auto* component = page()->componentAs<book::NarratedPage>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->currentClicked(), page()->clipByName(s.control));
    EXPECT_EQ(component->mySound().path(), s.file);
  });
}

// Clicking the active control is a restart and not a toggle. It takes exactly three log entries:
// stop everything, stop the page's own old channel, play the file.
TEST_F(PageLibTest, ASecondClickStopsItsOwnChannelAndStartsTheFileAgain) {
  Headless& h = boot("Symbol54copy2_132");  // unit 3 part B, keyed by both frames
  setFrames(4, 2);
  ASSERT_TRUE(click("read0"));
  // Taken before the second click, because that click gives the page a new channel and the old id
  // would be gone.
  platform::Channel first = page()->componentAs<book::NarratedPage>()->myChannel();
  std::size_t before = h.sound().log().size();
  ASSERT_TRUE(click("read0"));
  const auto& log = h.sound().log();
  ASSERT_EQ(log.size(), before + 3);
  EXPECT_EQ(log[before].kind, Kind::StopAll);
  EXPECT_EQ(log[before + 1].kind, Kind::Stop);
  EXPECT_EQ(log[before + 1].channel, first.id) << "the page's previous channel is stopped and dropped";
  EXPECT_EQ(log[before + 2].path, "AllUn/un3/soundsb/read420.mp3");
  EXPECT_NE(log[before + 2].channel, first.id) << "started again from its beginning";
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/read420.mp3"});
}

// One click to make: the page to boot, the two frames to set, the control to click and the file
// that must be asked for.
struct NameCase {
  const char* pageClass;
  int outer, holder;
  const char* control;
  const char* file;
};

// The file names of the three key forms, with one- and two-digit frames and control numbers, and the
// names that coincide across pages because the numbers run together.
TEST_F(PageLibTest, EachKeyFormNamesTheFileFromTheFramesShownAtTheClick) {
  // Reading an entry: frames 3 and 4 with read13 give "34" + "13", hence read3413. In the
  // coinciding pairs the digits split differently: outer frame 1 with read10 and frames 1 and 1
  // with read0 both end in read110.
  const NameCase cases[] = {
      // Both frames.
      {"Symbol54copy6_72", 3, 4, "read13", "AllUn/un1/soundsb/read3413.mp3"},
      {"Symbol54copy2_57", 11, 3, "read0", "AllUn/un1/sounds/read1130.mp3"},
      {"Symbol54copy2_57", 5, 2, "read3", "AllUn/un1/sounds/read523.mp3"},
      {"Symbol54copy3_31", 2, 4, "read9", "AllUn/un3/sounds/read249.mp3"},
      {"Symbol54copy3_31", 2, 4, "par0", "AllUn/un3/sounds/par240.mp3"},
      {"Symbol54copy2_25", 4, 1, "read2", "AllUn/un2/sounds/read412.mp3"},
      {"Symbol54copy28_104", 12, 10, "par0", "AllUn/un2/sounds/par12100.mp3"},
      // The outer frame alone.
      {"Unit1_A01_9", 2, 7, "read11", "AllUn/un1/sounds/read211.mp3"},
      {"Unit1_A01_9", 2, 9, "read0", "AllUn/un1/sounds/read20.mp3"},
      {"Symbol54copy48_93", 6, 1, "par4", "AllUn/un4/sounds/par64.mp3"},
      {"Symbol54copy38_26", 7, 1, "par0", "AllUn/un3/soundsb/par70.mp3"},
      // The holding frame alone.
      {"Unit3_A01_14", 9, 2, "read1", "AllUn/un3/sounds/read21.mp3"},
      {"Symbol4copy6copy19_22", 1, 3, "read13", "AllUn/un1/sounds/read313.mp3"},
      {"Unit2_A01_14", 1, 12, "read8", "AllUn/un2/sounds/read128.mp3"},
      // Names that coincide: each pair asks for one file.
      {"Symbol54copy37_15", 12, 5, "read1", "AllUn/un3/soundsb/read121.mp3"},
      {"Symbol54copy4_45", 1, 2, "read1", "AllUn/un3/soundsb/read121.mp3"},
      {"Symbol54copy12_97", 1, 12, "read3", "AllUn/un1/soundsb/read1123.mp3"},
      {"Symbol54copy12_97", 11, 2, "read3", "AllUn/un1/soundsb/read1123.mp3"},
      {"Unit1_B01_9", 5, 3, "read10", "AllUn/un1/soundsb/read310.mp3"},
      {"Symbol54copy4_54", 3, 1, "read0", "AllUn/un1/soundsb/read310.mp3"},
      {"Unit1_A01_9", 1, 4, "read10", "AllUn/un1/sounds/read110.mp3"},
      {"Symbol54copy4_78", 1, 1, "read0", "AllUn/un1/sounds/read110.mp3"},
      {"Unit3_A01_14", 9, 2, "read14", "AllUn/un3/sounds/read214.mp3"},
      {"Symbol54copy13_457", 2, 1, "read4", "AllUn/un3/sounds/read214.mp3"},
  };
  auto named = [](const NameCase& c) { return std::string(c.pageClass) + " " + c.control; };
  forEachRow(cases, named, [&](const NameCase& c) {
    // A fresh boot for each row empties the play history, which lets the check below demand
    // exactly one played file.
    Headless& h = boot(c.pageClass);
    setFrames(c.outer, c.holder);
    ASSERT_TRUE(click(c.control));
    EXPECT_EQ(lastPlayed(), c.file);
    EXPECT_EQ(h.sound().played().size(), 1u);
  });
}

// The same page instance must give new names as the frames around it change, so the key has to be
// read at the click and cannot be kept from the page's creation.
TEST_F(PageLibTest, APageOnSeveralFramesNamesItsFilesAfterTheFrameShownNow) {
  boot("Symbol54copy2_57");  // unit 1 part A, keyed by both frames
  setFrames(2, 4);
  Clip* shown = page();
  ASSERT_TRUE(click("read0"));
  EXPECT_EQ(lastPlayed(), "AllUn/un1/sounds/read240.mp3");
  holder().showAndStop(5);
  // Same address, hence the same instance: without this the next file name could come from a newly
  // made page and would prove nothing.
  ASSERT_EQ(page(), shown) << "one page across the holder's frames";
  ASSERT_TRUE(click("read0"));
  EXPECT_EQ(lastPlayed(), "AllUn/un1/sounds/read250.mp3");
  // The holder keeps frame 5 while the outer clip moves to 10, so par2 gives "10" + "5" + "2",
  // which is par1052.
  outer().showAndStop(10);
  ASSERT_TRUE(click("par2"));
  EXPECT_EQ(lastPlayed(), "AllUn/un1/sounds/par1052.mp3");
}

// Silence and ownership are separate: a page's click ends the sound of another NarrationChannel
// but leaves the channel that object remembers untouched.
TEST_F(PageLibTest, AClickCutsAnotherComponentsNarrationWhoseChannelStaysItsOwn) {
  Headless& h = boot("Symbol54copy42_57");  // unit 3 part B, keyed by the outer frame
  setFrames(6, 1);
  book::NarrationChannel title(h.runtime().audio());
  // Stands in for a second component that speaks through the same audio backend as the page.
  title.play("AllUn/un3/soundsb/menu_b5.mp3");
  platform::Channel titleChannel = title.channel();
  ASSERT_TRUE(click("par0"));
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/par60.mp3"});
  EXPECT_EQ(title.channel(), titleChannel);
}

TEST_F(PageLibTest, PagesWithoutReadButtonsOrParagraphsLookOnlyForWhatTheyHave) {
  {
    Headless& h = boot("Symbol54copy40_127");  // unit 2 part A: one paragraph, no read buttons
    setFrames(3, 1);
    ASSERT_TRUE(click("par0"));
    // No digit follows "read", since the row has no read buttons, which leaves two spaces in a
    // row.
    EXPECT_EQ(looks(), "read  par 2 box +");
    EXPECT_EQ(lastPlayed(), "AllUn/un2/sounds/par30.mp3");
    // A lookup that fails leaves a trace line with the child's name. The absence of such a line
    // shows that the page goes by the counts of its row and does not probe for children.
    EXPECT_FALSE(h.traced("read")) << "no read button is looked for";
  }
  // Covers one page of each kind without paragraphs, the second of them being the table's
  // one-track page.
  forEachRow({"Symbol54copy18_207", "Unit1_A01_9"}, [&](const char* readOnly) {
    Headless& h = boot(readOnly);
    setFrames(2, 11);
    ASSERT_TRUE(click("read0"));
    EXPECT_EQ(page()->clipByName("read0")->currentFrame(), 2);
    EXPECT_FALSE(h.traced("par")) << "no paragraph is looked for";
    EXPECT_FALSE(h.traced("box"));
  });
}

// Lacking children must not stop the page from binding the rest. Read button 1 and box 0 are left
// out, and the controls on either side of the gap still have to work.
TEST_F(PageLibTest, MissingChildrenAreTracedAndTheOtherControlsWork) {
  Headless& h = boot("Symbol54copy4_78", {.leaveOut = {"read1", "box0"}});
  setFrames(2, 6);
  EXPECT_TRUE(h.traced("symbol \"Symbol54copy4_78\" has no child clip \"read1\""));
  EXPECT_TRUE(h.traced("symbol \"Symbol54copy4_78\" has no child \"box0\""));
  // Paragraph 0 has lost its box, yet it must still be highlighted and play its file.
  ASSERT_TRUE(click("par0"));
  EXPECT_EQ(page()->clipByName("par0")->currentFrame(), 2);
  EXPECT_EQ(lastPlayed(), "AllUn/un1/sounds/par260.mp3");
  // Clicking another control must also rest the paragraph without a box, so the reset has to pass
  // over the gap.
  ASSERT_TRUE(click("read2"));
  EXPECT_EQ(page()->clipByName("par0")->currentFrame(), 1);
  EXPECT_EQ(lastPlayed(), "AllUn/un1/sounds/read262.mp3");
}

// This page is keyed by two frames but hangs directly under the root, so there is no second clip
// above it. The highlight does not depend on the key and still appears, while no file name can be
// formed.
TEST_F(PageLibTest, APageOutsideTheClipsItsKeyReadsHighlightsButPlaysNothing) {
  Headless& h = boot("Symbol54copy4_78");
  platform::Owned<Clip> loose = h.runtime().create("Symbol54copy4_78");
  ASSERT_TRUE(loose);
  loose->setName("loose");
  // The booted page covers y from 100 to 500, so at 500 the loose page lies below it and the click
  // reaches the loose one.
  loose->setPosition(0, 500);
  // Ownership passes to the root here. `loose` is empty afterwards, so the clip is reached by its
  // path.
  h.runtime().root()->add(std::move(loose));
  ASSERT_TRUE(h.click("loose/read0"));
  EXPECT_EQ(h.clip("loose/read0")->currentFrame(), 2);
  EXPECT_TRUE(h.sound().played().empty());
  EXPECT_TRUE(h.traced("narrated page \"Symbol54copy4_78\" does not stand in the clips"));
}

// The page stands on holder frames 1 to 3 only. Leaving that range destroys it, and coming back
// builds another one without the earlier highlight.
TEST_F(PageLibTest, ADiscardedPageLeavesItsNarrationAndComesBackFresh) {
  Headless& h = boot("Symbol54copy24_162",
                     {.pageLast = 3, .leaveOut = {}});  // unit 1 part B: one read button, one paragraph
  setFrames(3, 3);
  ASSERT_TRUE(click("par0"));
  // A weak reference watches the page without keeping it alive, so it turns false when the page is
  // destroyed.
  platform::Weak<Clip> first = page()->weak<Clip>();
  holder().showAndStop(4);
  EXPECT_FALSE(first) << "the page goes with the frame that carried it";
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{"AllUn/un1/soundsb/par330.mp3"})
      << "the page does not stop its narration when it goes";
  holder().showAndStop(2);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(looks(), "read 1 par 1 box -") << "shown again, it is a new page with nothing active";
  ASSERT_TRUE(click("read0"));
  EXPECT_EQ(lastPlayed(), "AllUn/un1/soundsb/read320.mp3");
}

// ----------------------------------------------------------------------------------- Word button

class WordTest : public ::testing::Test {
 protected:
  // The button has six frames and stops on frame 1 alone. Once set playing it runs through 2 to 6,
  // wraps round to 1 and rests there.
  void SetUp() override {
    lib_.root = "Root";
    SymbolBuilder read0(lib_, "TestWordRead", 6);
    read0.stopOn(1);
    read0.rect(0, 0, 120, 40, rgb(0x2e9e5b));
    SymbolBuilder word(lib_, book::NarratedWord::kSymbol, 1);
    word.stopOnAll();
    word.clip("read0", "TestWordRead", 0, 0);
    SymbolBuilder root(lib_, "Root", 1);
    root.stopOnAll();
    root.clip("word", book::NarratedWord::kSymbol, 100, 100);
    book::registerPages(registry_);
    h_ = std::make_unique<Headless>(std::make_shared<Library>(lib_), registry_);
    h_->start();
  }
  Clip& read0() { return *h_->clip("word/read0"); }
  // A point well outside the button, which covers 100 to 220 across and 100 to 140 down, so the
  // pointer leaves it without entering another control.
  void away() { h_->moveToPoint({900, 600}); }

  Library lib_;
  platform::ComponentRegistry registry_;
  std::unique_ptr<Headless> h_;
};

// The word has one fixed file: no frame number enters its name, and it stays the same wherever the
// word button stands.
constexpr const char* kWord = "AllUn/un1/sounds/word0.mp3";

// The word button reacts to the press and to the pointer leaving, while the release in between has
// no effect. Leaving resets the animation but not the sound.
TEST_F(WordTest, APressPlaysTheAnimationAndTheWordAndLeavingRewindsOnlyTheButton) {
  Headless& h = *h_;
  EXPECT_TRUE(read0().handCursor());
  EXPECT_FALSE(read0().childrenTakePointer());
  book::NarrationChannel other(h.runtime().audio());
  // A sound of someone else is already running, so that the press has something to cut.
  other.play("AllUn/un3/soundsb/read30.mp3");

  ASSERT_TRUE(h.press("word/read0"));
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{kWord}) << "a press cuts every other sound";
  // The press itself sets frame 1 and starts playing. The frame advances only with the next step,
  // so two steps lead to frame 3.
  EXPECT_EQ(read0().currentFrame(), 1);
  EXPECT_TRUE(read0().playing());
  h.step(2);
  EXPECT_EQ(read0().currentFrame(), 3);
  h.release();
  h.step();
  EXPECT_EQ(read0().currentFrame(), 4) << "releasing does nothing";

  away();
  EXPECT_EQ(read0().currentFrame(), 1);
  EXPECT_FALSE(read0().playing());
  // Further steps show that the rewind also stopped the animation and did not merely jump back to
  // its start.
  h.step(3);
  EXPECT_EQ(read0().currentFrame(), 1);
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{kWord}) << "the word goes on";
}

// The second press comes while the animation is on frame 4 and the word still sounds, so both have
// to go back to their beginning.
TEST_F(WordTest, ASecondPressRestartsTheWordAndTheAnimationFromFrame1) {
  Headless& h = *h_;
  ASSERT_TRUE(h.press("word/read0"));
  h.release();
  h.step(3);
  ASSERT_EQ(read0().currentFrame(), 4);
  // The channel of the first press, kept to check that this very channel is the one stopped.
  platform::Channel first = h.clip("word")->componentAs<book::NarratedWord>()->myChannel();
  std::size_t before = h.sound().log().size();
  ASSERT_TRUE(h.press("word/read0"));
  const auto& log = h.sound().log();
  ASSERT_EQ(log.size(), before + 3);
  EXPECT_EQ(log[before].kind, Kind::StopAll);
  EXPECT_EQ(log[before + 1].kind, Kind::Stop);
  EXPECT_EQ(log[before + 1].channel, first.id);
  EXPECT_EQ(log[before + 2].path, kWord);
  // Back from 4 to 1 and still playing, so the next step shows frame 2 and not frame 5.
  EXPECT_EQ(read0().currentFrame(), 1);
  EXPECT_TRUE(read0().playing());
  h.step();
  EXPECT_EQ(read0().currentFrame(), 2);
}

TEST_F(WordTest, AnAnimationLeftAloneEndsOnTheButtonsRestingFrame) {
  Headless& h = *h_;
  ASSERT_TRUE(h.press("word/read0"));
  h.release();
  // Five steps lead from frame 1 to 6. The sixth wraps to frame 1, whose stop ends the animation
  // without any move of the pointer.
  h.step(6);
  EXPECT_EQ(read0().currentFrame(), 1);
  EXPECT_FALSE(read0().playing());
  EXPECT_EQ(h.sound().heard(), std::vector<std::string>{kWord});
}

// ----------------------------------------------------------------------------------- Timed clips

class AutoRewindTest : public ::testing::TestWithParam<book::AutoRewindRow> {
 protected:
  // The clip on frame 1 of a root of two frames; `frames` for the clip itself, stopping on each unless
  // `playsThrough`.
  Headless& boot(int frames = 2, bool playsThrough = false) {
    // With two frames in the root and the clip on the first only, turning the root to frame 2
    // discards the clip, which one test uses. The clip takes its symbol from the table row under
    // test, since that name binds the component.
    lib_.root = "Root";
    SymbolBuilder clip(lib_, std::string(GetParam().symbol), frames);
    if (!playsThrough) clip.stopOnAll();
    clip.rect(0, 0, 80, 30, rgb(0x6a4fb8));
    SymbolBuilder root(lib_, "Root", 2);
    root.stopOnAll();
    root.clip("timed", std::string(GetParam().symbol), 50, 50, 1, 1);
    book::registerPages(registry_);
    h_ = std::make_unique<Headless>(std::make_shared<Library>(lib_), registry_);
    h_->start();
    return *h_;
  }
  Clip& timed() { return *h_->clip("timed"); }
  book::AutoRewindClip& component() { return *timed().componentAs<book::AutoRewindClip>(); }
  // The time from reaching frame 2 to the return: a period of 5000 ms with a limit of 2 ticks
  // gives 10000 ms.
  double limitMs() const { return GetParam().periodMs * GetParam().tickLimit; }

  Library lib_;
  platform::ComponentRegistry registry_;
  std::unique_ptr<Headless> h_;
};

// Time is moved in three parts: to the last tick but one, to one frame before the last tick, and
// over it. This pins the return to a single frame.
TEST_P(AutoRewindTest, ShownAtFrame2ItReturnsToFrame1AtItsLastTick) {
  Headless& h = boot();
  EXPECT_EQ(h.runtime().timerCount(), 0u) << "at rest no timer runs";
  timed().showAndStop(2);
  EXPECT_TRUE(component().running());
  h.stepMs(GetParam().periodMs * (GetParam().tickLimit - 1));
  EXPECT_EQ(timed().currentFrame(), 2) << "still showing after all ticks but the last";
  // Despite its name, seconds() counts ticks: for a clip with a period of 5000 ms it stands at 1
  // after five seconds.
  EXPECT_EQ(component().seconds(), GetParam().tickLimit - 1);
  // One runtime frame short of the last tick, so the single step below is what crosses it.
  h.stepMs(GetParam().periodMs - h.runtime().frameMs());
  EXPECT_EQ(timed().currentFrame(), 2);
  h.step();
  EXPECT_EQ(timed().currentFrame(), 1);
  EXPECT_FALSE(timed().playing());
  EXPECT_FALSE(component().running());
  EXPECT_EQ(h.runtime().timerCount(), 0u);
}

// A count broken off must not carry over. The test checks this after a return from outside and
// again after one made by the timer.
TEST_P(AutoRewindTest, AReturnToFrame1StopsTheTimerAndFrame2CountsAfresh) {
  Headless& h = boot();
  timed().showAndStop(2);
  // One tick must not be the last, or the clip would already be back. This needs a tick limit of
  // at least 2 in each row.
  h.stepMs(GetParam().periodMs);
  EXPECT_EQ(component().seconds(), 1);
  timed().showAndStop(1);  // as a page does when another control is clicked
  EXPECT_EQ(h.runtime().timerCount(), 0u);
  // The whole time passes at rest, so a timer that survived the return would have had its chance
  // to fire.
  h.stepMs(limitMs());
  EXPECT_EQ(timed().currentFrame(), 1);

  timed().showAndStop(2);
  EXPECT_EQ(component().seconds(), 0);
  h.stepMs(limitMs() - h.runtime().frameMs());
  EXPECT_EQ(timed().currentFrame(), 2) << "the full time again, not what was left of the first";
  h.step();
  EXPECT_EQ(timed().currentFrame(), 1);

  timed().showAndStop(2);  // after a return by itself
  h.stepMs(limitMs() - h.runtime().frameMs());
  EXPECT_EQ(timed().currentFrame(), 2);
  h.step();
  EXPECT_EQ(timed().currentFrame(), 1);
  EXPECT_EQ(h.runtime().timerCount(), 0u) << "never two timers";
}

// Moving from frame 2 to 3 and back reaches frame 2 twice without a rest on frame 1. Two timers
// would double the count and end the time early, so the second arrival has to replace the first
// timer and start again from zero.
TEST_P(AutoRewindTest, ReachingFrame2AgainWithoutRestingReplacesItsTimer) {
  // Four frames, so there is a frame besides 1 and 2 to move to.
  Headless& h = boot(4);
  timed().showAndStop(2);
  h.stepMs(GetParam().periodMs);
  timed().showAndStop(3);
  timed().showAndStop(2);  // a holder shows frame 2 again before the time is up
  EXPECT_EQ(h.runtime().timerCount(), 1u) << "never two timers";
  EXPECT_EQ(component().seconds(), 0);
  h.stepMs(limitMs() - h.runtime().frameMs());
  EXPECT_EQ(timed().currentFrame(), 2) << "the full time from the second arrival";
  EXPECT_EQ(component().seconds(), GetParam().tickLimit - 1);
  h.step();
  EXPECT_EQ(timed().currentFrame(), 1);
  EXPECT_EQ(h.runtime().timerCount(), 0u);
}

// Frame 2 starts the timer even while the clip is merely passing through. Reaching frame 1 by
// playing must drop that timer just as a jump does.
TEST_P(AutoRewindTest, SetPlayingItsAnimationEndsOnFrame1AndStaysThere) {
  // No stops are built into the artwork here, so it is the bound component that holds the clip at
  // frame 1.
  Headless& h = boot(5, true);
  EXPECT_FALSE(timed().playing()) << "its frame 1 stops it";
  timed().play();
  h.step();
  ASSERT_EQ(timed().currentFrame(), 2);
  EXPECT_TRUE(component().running());
  EXPECT_TRUE(timed().playing()) << "frame 2 does not stop a playing clip";
  // From frame 2 of five, four steps pass 3, 4 and 5 and wrap to 1.
  h.step(4);
  EXPECT_EQ(timed().currentFrame(), 1);
  EXPECT_FALSE(timed().playing());
  EXPECT_EQ(h.runtime().timerCount(), 0u);
  h.stepMs(limitMs() + 1000);
  EXPECT_EQ(timed().currentFrame(), 1);
}

// The timer is already one tick in when the root's frame change destroys the clip, so ending the
// timer has to be part of the clip's own removal.
TEST_P(AutoRewindTest, ADiscardedClipLeavesNoTimer) {
  Headless& h = boot();
  timed().showAndStop(2);
  h.stepMs(GetParam().periodMs);
  h.runtime().root()->showAndStop(2);
  EXPECT_EQ(h.clip("timed"), nullptr);
  EXPECT_EQ(h.runtime().timerCount(), 0u);
  // Nothing is expected afterwards. Letting twice the limit pass gives a leftover timer the chance
  // to run on a clip that is gone.
  h.stepMs(limitMs() * 2);
}

// One run per table row, named after its symbol. Test names may hold only letters, digits and
// underscores, which these symbols satisfy.
INSTANTIATE_TEST_SUITE_P(Clips, AutoRewindTest,
                         ::testing::ValuesIn(book::autoRewindTable().begin(), book::autoRewindTable().end()),
                         [](const auto& info) { return std::string(info.param.symbol); });

// The suite above takes its times from the table and would accept any values there. This test ties
// them to fixed numbers.
TEST(AutoRewindTableTest, HoldsTheThreeTimes) {
  struct Expect {
    const char* symbol;
    double backAfterMs;
  };
  const Expect expected[] = {{"Unit3_B03_16", 8000}, {"Symbol3_17", 2000}, {"Symbol25_69", 10000}};
  forEachRow(expected, &Expect::symbol, [&](const Expect& e) {
    const book::AutoRewindRow* row = book::findAutoRewind(e.symbol);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->periodMs * row->tickLimit, e.backAfterMs);
  });
  // The product alone would not settle the period, since 10000 ms could also be ten ticks of 1000.
  // With 5000 ms the limit must be 2.
  EXPECT_DOUBLE_EQ(book::findAutoRewind("Symbol25_69")->periodMs, 5000);
  EXPECT_EQ(book::autoRewindTable().size(), 3u);
}

// ------------------------------------------------------------------------- The pages of the book

constexpr const char* kPager = "book/exer/loader/loader";

// Every sound file of the stand-in content.
const std::map<std::string, std::string>& standinSounds() {
  // Built once on first use and shared by the tests after that. The library itself is thrown away,
  // and only the list filled along the way is kept, from file path to the words spoken.
  static const std::map<std::string, std::string> sounds = [] {
    standin::SoundList list;
    standin::makeStandinLibrary(list);
    return list.entries();
  }();
  return sounds;
}

// The path of instance names below the root, as the pointer script takes it.
std::string pathOf(const platform::Item& item) {
  std::string out;
  // Walks upwards and puts each name in front. It stops at the item without a parent, so the
  // root's name is left out, and the root itself yields an empty path.
  for (const platform::Item* i = &item; i && i->parent(); i = i->parent()) {
    out = out.empty() ? i->name() : i->name() + "/" + out;
  }
  return out;
}

// Gathers the pages on display below `clip`, parents before their children. It searches inside
// found pages as well, so a nested page would be listed too.
void collectPages(Clip& clip, std::vector<Clip*>& out) {
  for (std::size_t i = 0; i < clip.childCount(); ++i) {
    platform::Item* child = clip.childAt(i);
    // The cast below is valid for clips only, so items of another kind are passed over here.
    if (child->kind() != platform::Item::Kind::Clip) continue;
    auto* c = static_cast<Clip*>(child);
    if (c->componentAs<book::NarratedPage>()) out.push_back(c);
    collectPages(*c, out);
  }
}

// A unit part and the way to it: the unit's number counted from 1 and its part button counted from
// 0, so {"3b", 3, 1} is the second part of unit 3.
struct PartCase {
  const char* code;
  int unit, partButton;
};
// Lets a failing parameter be printed as its code instead of as raw bytes.
void PrintTo(const PartCase& c, std::ostream* os) {
  *os << c.code;
}

class PageWalkTest : public BookTest, public ::testing::WithParamInterface<PartCase> {
 protected:
  // The last call throws away the sounds started on the way, so the first click on a page is
  // judged by its own sound alone.
  void open() {
    openBook();
    openUnit(GetParam().unit);
    openPart(GetParam().partButton);
    newlyPlayed();
  }

  // Clicks every control of the page and checks the file against the naming rule, with the frames
  // read from the clips the page stands in.
  void checkPage(Clip& page, Clip& pager, Clip* sub) {
    const PageRow* row = book::findPage(page.symbolName());
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(std::string(row->symbol) + " at " + pathOf(page));
    EXPECT_EQ(row->unitPart.code(), GetParam().code) << "a page of another unit part";
    Clip* holder = page.parent();
    Clip* outer = holder ? holder->parent() : nullptr;
    // On failure this leaves only checkPage, and the walk goes on with the next page.
    ASSERT_TRUE(holder && outer);
    // Each key form meets the frame numbers it is written for.
    switch (row->keyForm) {
      case KeyForm::Outer:
        // With the pager as grandparent, the outer frame is the page number of the lesson.
        EXPECT_EQ(outer, &pager) << "keyed by outerFrame alone, it stands in a clip on a pager frame";
        break;
      case KeyForm::Holder:
        EXPECT_TRUE(holder == &pager || (sub && holder == sub)) << "keyed by holderFrame alone, it stands on "
                                                                   "the frames of a pager or sub-pager";
        break;
      case KeyForm::OuterThenHolder:
        EXPECT_TRUE(holder == &pager || outer == &pager);
        break;
    }
    // A page placed directly on a pager frame has the part menu as its outer clip. Button 0 leads
    // to menu frame 2 and button 1 to frame 3, so that number becomes the first digit of the key.
    if (holder == &pager) {
      EXPECT_EQ(outer->currentFrame(), GetParam().partButton + 2) << "the part menu's frame";
    }
    // The key is put together here from the clips' own frames without calling narrationKey, so the
    // check does not depend on the function it tests.
    std::string outerDigits = std::to_string(outer->currentFrame());
    std::string holderDigits = std::to_string(holder->currentFrame());
    std::string key = row->keyForm == KeyForm::OuterThenHolder ? outerDigits + holderDigits
                      : row->keyForm == KeyForm::Outer         ? outerDigits
                                                               : holderDigits;
    std::string path = pathOf(page);
    // A failed assertion inside the lambda leaves only that call, so the remaining controls of the
    // page are still tried.
    auto check = [&](const char* stem, int k) {
      std::string control = stem + std::to_string(k);
      std::string expected = row->folder() + stem + key + std::to_string(k) + ".mp3";
      ASSERT_TRUE(book().click(path + "/" + control)) << control << " cannot be clicked";
      // newlyPlayed holds what has sounded since it was last called. Each call also clears the way
      // for the next control, so the list must contain exactly one file.
      EXPECT_EQ(newlyPlayed(), std::vector<std::string>{expected}) << control;
      auto sound = standinSounds().find(expected);
      ASSERT_TRUE(sound != standinSounds().end()) << expected << " is not among the stand-in sounds";
      // The pupil hears the very words the control shows, and a click on them is a click on it.
      Clip* clicked = book().clip(path + "/" + control);
      ASSERT_NE(clicked, nullptr);
      EXPECT_EQ(shownWords(*clicked), sound->second) << control;
      EXPECT_FALSE(showsInstanceName(shownWords(*clicked))) << control;
    };
    for (int k = 0; k < row->voicesNum; ++k)
      check("read", k);
    for (int k = 0; k < row->parNum; ++k)
      check("par", k);
  }
};

// Turns the pager page by page, and the sub-pager within it where there is one, checking the pages
// on display at each stop. The symbols met are collected and compared with the table at the end.
TEST_P(PageWalkTest, EveryControlOfEveryPageAsksForTheFileThatItsKeyNames) {
  open();
  Clip* pager = book().clip(kPager);
  ASSERT_NE(pager, nullptr);
  const book::LessonPagerRow* pagerRow = nullptr;
  for (const book::LessonPagerRow& r : book::lessonPagerTable()) {
    // The table row is found by the symbol of the pager actually opened, which also shows that the
    // part button led to the right pager.
    if (r.symbol == pager->symbolName()) pagerRow = &r;
  }
  ASSERT_NE(pagerRow, nullptr);
  ASSERT_EQ(pagerRow->part.code(), GetParam().code);

  std::set<std::string> seen;
  for (int f = 1; f <= pager->frameCount(); ++f) {
    if (f > 1) {
      ASSERT_TRUE(book().click(std::string(kPager) + "/next_mc"));
      book().step();
    }
    // Later checks use `f` as the page number, so the walk ends at once if an arrow did not turn
    // by exactly one frame.
    ASSERT_EQ(pager->currentFrame(), f);
    // A page turn can start a title narration, which must not be counted with the first control.
    newlyPlayed();
    // Looked up again on each pager frame, since only some of them carry a sub-pager. Without one,
    // the inner loop runs a single time.
    Clip* sub = pager->clipByName("sub");
    int subFrames = sub ? sub->frameCount() : 1;
    int pagesHere = 0;
    for (int s = 1; s <= subFrames; ++s) {
      if (s > 1) {
        ASSERT_TRUE(book().click(std::string(kPager) + "/sub/next_mc"));
        book().step();
        ASSERT_EQ(sub->currentFrame(), s);
        newlyPlayed();
      }
      // What the pupil reads on this screen (the exercises draw their own pages) names no item.
      for (const std::string& text : shownTexts(*book().clip("book/exer"), "exercise"))
        EXPECT_FALSE(showsInstanceName(text)) << "\"" << text << "\" on frame " << f << "." << s;
      std::vector<Clip*> pages;
      // The search starts at the pager and not at the sub-pager, so a page standing beside the
      // sub-pager is checked again on each of its frames.
      collectPages(*pager, pages);
      if (sub &&
          pages.end() == std::find_if(pages.begin(), pages.end(), [&](Clip* p) { return sub->contains(*p); }))
        ADD_FAILURE() << "no page on frame " << s << " of the sub-pager on page " << f;
      for (Clip* page : pages) {
        ++pagesHere;
        seen.insert(page->symbolName());
        checkPage(*page, *pager, sub);
      }
    }
    // Only frames that the pager's row marks as narrated must carry a page. The count covers all
    // frames of the sub-pager together.
    if (pagerRow->narrated(f)) {
      EXPECT_GT(pagesHere, 0) << "narrated frame " << f << " carries no page";
    }
  }

  // Equal sets work both ways: a page of this part that stands nowhere in the book fails, and so
  // does one that belongs elsewhere. A page shown on several frames counts once.
  std::set<std::string> expected;
  for (const PageRow& row : book::pageTable()) {
    if (row.unitPart.code() == GetParam().code) expected.insert(std::string(row.symbol));
  }
  EXPECT_EQ(seen, expected) << "every page of the unit part stands in the book";
}

// Units 2 and 4 are walked with part a only. The suffix turns a case into a test name such as
// unit1a.
INSTANTIATE_TEST_SUITE_P(UnitParts, PageWalkTest,
                         ::testing::Values(PartCase{"1a", 1, 0}, PartCase{"1b", 1, 1}, PartCase{"2a", 2, 0},
                                           PartCase{"3a", 3, 0}, PartCase{"3b", 3, 1}, PartCase{"4a", 4, 0}),
                         [](const auto& info) { return std::string("unit") + info.param.code; });

// Single scenes in the real book, where pager, page title, narration and timers act on each other,
// unlike in the small libraries above.
class BookPagesTest : public BookTest {
 protected:
  // Opens a unit part and turns its pager to `frame` with the next arrow.
  void openAt(int unit, int partButton, int frame) {
    openBook();
    openUnit(unit);
    openPart(partButton);
    // The pager opens on frame 1, so frame 2 takes one click on the arrow and frame 11 takes ten.
    for (int f = 1; f < frame; ++f) {
      ASSERT_TRUE(book().click(std::string(kPager) + "/next_mc"));
      book().step();
    }
    ASSERT_EQ(book().clip(kPager)->currentFrame(), frame);
    // Clears only the list of new sounds. The title of the page reached may still be playing, and
    // heard() still reports it.
    newlyPlayed();
  }
  std::string at(const std::string& child) { return std::string(kPager) + "/" + child; }
};

// Title and narration cut each other in both directions. The titles run one behind the frames
// here: frame 2 plays menu_b1 and frame 3 plays menu_b2.
TEST_F(BookPagesTest, AClickCutsThePageTitleAndAPageTurnCutsTheNarration) {
  openAt(3, 1, 2);
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/menu_b1.mp3"});
  // Pager frame 2 with read4 gives read24, and the same button on frame 3 gives read34.
  ASSERT_TRUE(book().click(at("holder/page/read4")));
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/read24.mp3"});
  // The page stands on frames 2 and 3: turned on, it names its files after the new page number.
  ASSERT_TRUE(book().click(at("next_mc")));
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/menu_b2.mp3"});
  EXPECT_EQ(book().clip(at("holder/page/read4"))->currentFrame(), 2) << "the same page keeps its highlight";
  ASSERT_TRUE(book().click(at("holder/page/read4")));
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/read34.mp3"});
}

// The page and the word button inside it each have a child called read0. The paths keep them
// apart, and the page's own button serves first as the sound to cut and later as the place to move
// to.
TEST_F(BookPagesTest, TheWordButtonOfUnit3PartBSpeaksOnPressAndRewindsWhenLeft) {
  openAt(3, 1, 7);
  std::string read0 = at("holder/page/word/read0");
  ASSERT_TRUE(book().click(at("holder/page/read0")));
  ASSERT_TRUE(book().press(read0));
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un1/sounds/word0.mp3"});
  EXPECT_TRUE(standinSounds().count("AllUn/un1/sounds/word0.mp3"));
  book().release();
  book().step(3);
  EXPECT_EQ(book().clip(read0)->currentFrame(), 4);
  // The pointer only moves on to a neighbouring control without pressing it, so the button rewinds
  // and the word goes on.
  ASSERT_TRUE(book().moveTo(at("holder/page/read0")));
  EXPECT_EQ(book().clip(read0)->currentFrame(), 1);
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un1/sounds/word0.mp3"});
}

// Two timed clips serve as read buttons on one page, one returning after 8 s and one after 2 s, so
// page clicks and timers act on the same frames.
TEST_F(BookPagesTest, TimedReadButtonsOfUnit3PartBGoBackToRestByThemselves) {
  openAt(3, 1, 11);
  Clip* eight = book().clip(at("holder/page/read0"));
  Clip* two = book().clip(at("holder/page/read1"));
  ASSERT_TRUE(eight && two);
  EXPECT_EQ(eight->symbolName(), "Unit3_B03_16");
  EXPECT_EQ(two->symbolName(), "Symbol3_17");
  ASSERT_TRUE(book().click(at("holder/page/read0")));
  // Checked 100 ms before and 100 ms after the 8 s mark, which leaves room for ticks that fall on
  // frame boundaries.
  book().stepMs(7900);
  EXPECT_EQ(eight->currentFrame(), 2);
  book().stepMs(200);
  EXPECT_EQ(eight->currentFrame(), 1) << "back after 8 s";
  // Pager frame 11 and button 0 give "11" + "0".
  EXPECT_EQ(sound().heard(), std::vector<std::string>{"AllUn/un3/soundsb/read110.mp3"})
      << "the narration goes on";

  ASSERT_TRUE(book().click(at("holder/page/read0")));
  // The first button is one second into its eight when the second is clicked. The page sets it
  // back to frame 1, and that return stops its timer.
  book().stepMs(1000);
  ASSERT_TRUE(book().click(at("holder/page/read1")));
  EXPECT_EQ(eight->currentFrame(), 1) << "the page's click rests the other button and stops its time";
  book().stepMs(2100);
  EXPECT_EQ(two->currentFrame(), 1) << "back after 2 s";
  // Zero timers show that the first button's broken-off time is gone as well, not only the
  // finished one of the second.
  EXPECT_EQ(book().runtime().timerCount(), 0u);
}

// The page stands directly on the pager, so the outer frame is the part menu's frame 2 and the
// holder frame is pager page 4. With button 1 this gives read241.
TEST_F(BookPagesTest, TheTimedReadButtonOfUnit1PartAGoesBackAfterTenSecondsAndDiesWithItsPage) {
  openAt(1, 0, 4);
  Clip* timed = book().clip(at("page/read1"));
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(timed->symbolName(), "Symbol25_69");
  ASSERT_TRUE(book().click(at("page/read1")));
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{"AllUn/un1/sounds/read241.mp3"});
  book().stepMs(9900);
  EXPECT_EQ(timed->currentFrame(), 2);
  book().stepMs(200);
  EXPECT_EQ(timed->currentFrame(), 1);

  // Starts the time once more so that a timer is running when the page is turned. After the turn
  // the clip is gone and `timed` must not be used.
  ASSERT_TRUE(book().click(at("page/read1")));
  ASSERT_TRUE(book().click(at("next_mc")));
  EXPECT_EQ(book().runtime().timerCount(), 0u) << "a page turn takes the clip and its timer away";
}

}  // namespace
