// Text files through the DOS services on the fake machine.
#include "dos/dos.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "fakes/fake_machine.h"

TEST(DosFiles, RefusedFileNumbersOpenNothing) {
  FakeMachine fake;
  fake.files.Put("IN.TXT", "line\r\n");
  Dos dos(fake.machine());
  for (int bad : {0, 16, -1}) {
    try {
      dos.files.OpenForReading("IN.TXT", bad);
      ADD_FAILURE() << bad;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, kBadFileNameOrNumber);
    }
  }
  dos.files.OpenForReading("IN.TXT", 1);
  try {
    dos.files.OpenForWriting("OTHER.TXT", 1);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, kFileAlreadyOpen);
  }
  // Only the one good opening reached the file system (listing the folder
  // for the name's spelling opens nothing).
  std::vector<std::string> opened = fake.files.log;
  std::erase_if(opened, [](const std::string& op) { return op.rfind("list ", 0) == 0; });
  EXPECT_EQ(opened, std::vector<std::string>{"open IN.TXT"});
  EXPECT_FALSE(fake.files.Has("OTHER.TXT"));
}

TEST(DosFiles, DeleteFileTakesWildcards) {
  FakeMachine fake;
  for (const char* name : {"A1.BAK", "a2.bak", "B.BAK", "A3.BAS"}) fake.files.Put(name, "x");
  Dos dos(fake.machine());
  dos.files.Delete("A?.BAK");
  EXPECT_FALSE(fake.files.Has("A1.BAK"));
  EXPECT_FALSE(fake.files.Has("a2.bak"));
  EXPECT_TRUE(fake.files.Has("B.BAK"));
  EXPECT_TRUE(fake.files.Has("A3.BAS"));
  fake.files.Put("R.BAK", "x", /*writable=*/false);
  for (auto [pattern, error] : {std::pair<const char*, int>{"Z*", kFileNotFound},
                                {"R.*", kPathFileAccessError},
                                {"NODIR\\X.BAK", kPathNotFound}}) {
    try {
      dos.files.Delete(pattern);
      ADD_FAILURE() << pattern;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, error) << pattern;
    }
  }
  EXPECT_TRUE(fake.files.Has("R.BAK"));
}

TEST(Dos, GoingKeepsWhatWasWrittenAndNeitherWaitsNorDraws) {
  FakeMachine fake;
  fake.terminal.keep_frames = true;
  // A print queue that would hold the job for as long as it is asked.
  fake.printer.job_states = {PrintJobState::kPending};
  size_t frames = 0;
  {
    Dos dos(fake.machine());
    dos.console.ClearScreen();
    dos.console.WriteLine("on the screen");
    dos.files.OpenForWriting("OUT.TXT", 1);
    dos.files.WriteLine(1, "kept");
    dos.printer.WriteLine("a job under way");
    dos.printer.Flush();
    frames = fake.terminal.settled_frames.size();
  }
  EXPECT_EQ(fake.files.Data("OUT.TXT"), "kept\r\n");
  EXPECT_EQ(fake.printer.job_questions, 0);
  EXPECT_EQ(fake.terminal.settled_frames.size(), frames);
  EXPECT_EQ(fake.terminal.paused_ms, 0);
}
